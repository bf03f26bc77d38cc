#pragma once

namespace engine {
class Resources;
}

namespace island {

/// Draws the game's UI pictures in code and registers them as resources: the buy buttons
/// ("Buttons/button_yellow", "Buttons/button_gray"), the coin ("Icons/coin"), a soft
/// panel background ("Icons/panel"), the settings gear ("Icons/gear") and the settings
/// switches ("Icons/switch_on", "Icons/switch_off").
void RegisterButtonImages(engine::Resources& resources);

}  // namespace island
