// The settings popup on the island: opened by the gear, three switches kept in the store and
// applied at once, closed by the scene.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/progress/AudioManager.h"
#include "game/progress/GameSettings.h"
#include "game/progress/Utility.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/SettingsUIController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

// Runs the island with its settings popup and checks each switch in three places: the sprite it
// shows, the value in the preference store, and the effect on music, sounds or haptics. Some tests
// send pointer presses at screen positions to prove that touches reach the right object; the
// others submit the buttons directly. A switch never touched has no key and counts as on;
// afterwards 0 means off and 1 means on. Restart followed by Start shows that the stored values
// outlive the running game.
constexpr const char* kPopup = "Canvas/InGame/Settings";
// The panel carries the SettingsUIController and the switch rows. The popup object around it is
// the backdrop and has a button of its own.
constexpr const char* kPanel = "Canvas/InGame/Settings/Panel";

class SettingsPopupTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  // Separate from SetUp so that a test can load the island again after world.Restart().
  void Start() {
    world.LoadIsland();
    world.Step();
  }
  // Submits the button without any pointer, so the start overlay cannot swallow the tap and no
  // screen position is needed.
  void Tap(const std::string& path) { world.Get<engine::Button>(path).Submit(); }
  std::string SwitchSprite(const std::string& row) {
    return world.Get<engine::Image>(std::string(kPanel) + "/" + row + "/Switch").sprite();
  }
  bool PopupShown() { return world.Find(kPopup).activeInHierarchy(); }
  engine::AudioMixer& mixer() { return world.scene().Service<engine::AudioSystem>().mixer(); }

  testing::GameWorld world;
};

TEST_F(SettingsPopupTest, TheGearOpensThePopupWithEverySwitchOnForANewPlayer) {
  EXPECT_FALSE(PopupShown());
  // The start overlay takes the first touch; then a real tap on the gear (top right of the
  // 1080 x 1920 screen) reaches it, not the game behind.
  world.Press({540, 900});
  world.Step();
  world.Release({540, 900});
  world.Step();
  world.Press({980, 1810});
  world.Step();
  world.Release({980, 1810});
  world.Step();
  ASSERT_TRUE(PopupShown());
  for (const char* row : {"SoundEffects", "Music", "Haptics"})
    EXPECT_EQ(SwitchSprite(row), SettingsUIController::kOnSprite) << row;
  for (GameSettings::Setting s : GameSettings::kAll) {
    EXPECT_FALSE(world.preferences().HasKey(GameSettings::Key(s))) << "absent means on";
    EXPECT_TRUE(GameSettings::IsOn(world.scene(), s));
  }
  const AudioManager& audio = *AudioManager::Instance();
  // The gear's tap, and nothing else but the ambience that plays from the start.
  for (size_t i = 0; i < audio.sounds.size(); ++i) {
    const bool heard = audio.sounds[i].name == "tap" || audio.sounds[i].loop;
    EXPECT_EQ(audio.playCounts()[i], heard ? 1 : 0) << audio.sounds[i].name;
  }
}

TEST_F(SettingsPopupTest, FingersReachTheSwitchesAndATapOnThePanelKeepsItOpen) {
  auto tapAt = [&](glm::vec2 at) {
    world.Press(at);
    world.Step();
    world.Release(at);
    world.Step();
  };
  tapAt({540, 900});   // the start overlay
  tapAt({980, 1810});  // the gear
  tapAt({300, 1300});  // the panel, between its rows
  ASSERT_TRUE(PopupShown());
  tapAt({780, 995});  // the music switch
  // The default of -1 tells a stored 0 from a key that was never written.
  EXPECT_EQ(world.preferences().GetInt("settings_music", -1), 0);
  EXPECT_TRUE(PopupShown());
  tapAt({540, 200});  // the dimmed backdrop below the panel
  EXPECT_FALSE(PopupShown());
}

TEST_F(SettingsPopupTest, EachSwitchIsStoredAndAppliedAtOnce) {
  Tap("Canvas/InGame/SettingsButton");
  // Gives the music time to start; the check that the switch stops it would otherwise prove
  // nothing.
  world.Step(60);
  EXPECT_TRUE(mixer().musicPlaying());

  Tap(std::string(kPanel) + "/Music/Switch");
  EXPECT_EQ(world.preferences().GetInt("settings_music", -1), 0);
  EXPECT_FALSE(mixer().musicPlaying());
  EXPECT_EQ(SwitchSprite("Music"), SettingsUIController::kOffSprite);

  Tap(std::string(kPanel) + "/Haptics/Switch");
  EXPECT_EQ(world.preferences().GetInt("settings_haptics", -1), 0);
  // Counted after the switch went off, so pulses given earlier do not matter.
  const int64_t pulses = world.haptics().pulses();
  Utility::HapticVibration(world.scene());
  EXPECT_EQ(world.haptics().pulses(), pulses) << "no pulse with haptics off";

  Tap(std::string(kPanel) + "/SoundEffects/Switch");
  EXPECT_EQ(world.preferences().GetInt("settings_sound_effects", -1), 0);
  // A muted sound must not even be counted as played, so the whole list of counts has to stay
  // equal.
  const std::vector<int> before = AudioManager::Instance()->playCounts();
  AudioManager::Instance()->Play("coin");
  EXPECT_EQ(AudioManager::Instance()->playCounts(), before);

  // Back on: stored as 1, heard and felt again.
  Tap(std::string(kPanel) + "/Haptics/Switch");
  Utility::HapticVibration(world.scene());
  // Exactly one more: the call above gives it, and the taps on the switches in between add none.
  EXPECT_EQ(world.haptics().pulses(), pulses + 1);
  Tap(std::string(kPanel) + "/Music/Switch");
  EXPECT_EQ(world.preferences().GetInt("settings_music", -1), 1);
  EXPECT_TRUE(mixer().musicPlaying());
}

TEST_F(SettingsPopupTest, TheSwitchesAreReadAtTheNextStart) {
  Tap("Canvas/InGame/SettingsButton");
  Tap(std::string(kPanel) + "/Music/Switch");
  Tap(std::string(kPanel) + "/SoundEffects/Switch");
  // The store is kept across the restart while the game objects are built anew, so the switches
  // must be read back from it.
  world.Restart();
  Start();
  // As long a wait as the one after which music is heard when it is on, so silence here comes from
  // the stored switch.
  world.Step(60);
  EXPECT_FALSE(mixer().musicPlaying());
  AudioManager::Instance()->Play("coin");
  EXPECT_EQ(mixer().playingVoices(), 0);
  Tap("Canvas/InGame/SettingsButton");
  EXPECT_EQ(SwitchSprite("Music"), SettingsUIController::kOffSprite);
  EXPECT_EQ(SwitchSprite("SoundEffects"), SettingsUIController::kOffSprite);
  // Never touched in this test, so it shows that the other two switches did not write over it.
  EXPECT_EQ(SwitchSprite("Haptics"), SettingsUIController::kOnSprite);
}

TEST_F(SettingsPopupTest, ClosePopupItselfDoesNothingTheSceneClosesThePopup) {
  Tap("Canvas/InGame/SettingsButton");
  ASSERT_TRUE(PopupShown());
  // Called on the controller alone it leaves the popup open; the close button and the backdrop
  // hide it through what the scene binds to their clicks.
  world.Get<SettingsUIController>(kPanel).ClosePopup();
  EXPECT_TRUE(PopupShown());
  Tap(std::string(kPanel) + "/Close");
  EXPECT_FALSE(PopupShown());
  // A tap on the dimmed backdrop closes it too.
  Tap("Canvas/InGame/SettingsButton");
  Tap(kPopup);
  EXPECT_FALSE(PopupShown());
}

// A phone's back key (Escape on a desktop) steps back out of what is open before it may leave
// the game: the popup first, then an upgrade panel under it.
TEST_F(SettingsPopupTest, TheBackKeyClosesThePopupThenAPanelBeforeTheGameMayLeave) {
  InGameUIController& ui = *InGameUIController::Instance();
  EXPECT_FALSE(ui.CloseOpenPanel()) << "nothing open: the key leaves the game";
  ui.ShowManagerUI();
  world.Find(kPopup).SetActive(true);
  world.Step();
  ASSERT_TRUE(ui.CloseOpenPanel());
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(ui.managerShown()) << "the panel under the popup stays for the next press";
  ASSERT_TRUE(ui.CloseOpenPanel());
  EXPECT_FALSE(ui.managerShown());
  ui.ShowHrUI();
  ASSERT_TRUE(ui.CloseOpenPanel());
  EXPECT_FALSE(ui.hrShown());
  EXPECT_FALSE(ui.CloseOpenPanel());
}

}  // namespace
}  // namespace island
