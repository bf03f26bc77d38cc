/*
 * Keeps the scene-file names of the event types in one table and delivers events to a scene's
 * listeners. Name, FromName and AllNames each scan that table from the top, so a new row reaches
 * all three. Tell finds the scene's hook and runs the listeners synchronously, so the code that
 * told the event resumes only after the last one returns.
 */
#include "game/core/GameEvents.h"

#include <array>
#include <utility>

#include "engine/core/Scene.h"

namespace island {
namespace {

using Type = GameEvent::Type;
// The size is written out and must grow with each new type. Set larger than the number of rows, it
// would add GoldEarned pairs with empty names, and FromName would then accept an empty string.
constexpr std::array<std::pair<Type, std::string_view>, 26> kNames{{
    {Type::GoldEarned, "gold_earned"},
    {Type::SpotBought, "spot_bought"},
    {Type::UpgradeBought, "upgrade_bought"},
    {Type::CoconutDelivered, "coconut_delivered"},
    {Type::NuggetCollected, "nugget_collected"},
    {Type::CoconutPicked, "coconut_picked"},
    {Type::StackFull, "stack_full"},
    {Type::SpotPaid, "spot_paid"},
    {Type::PanelOpened, "panel_opened"},
    {Type::HelperHired, "helper_hired"},
    {Type::CoconutGrown, "coconut_grown"},
    {Type::NuggetMade, "nugget_made"},
    {Type::GameStarted, "game_started"},
    {Type::GoldChanged, "gold_changed"},
    {Type::SteeringStarted, "steering_started"},
    {Type::ManagerReached, "manager_reached"},
    {Type::HrReached, "hr_reached"},
    {Type::ManagerLeft, "manager_left"},
    {Type::HrLeft, "hr_left"},
    {Type::Footstep, "footstep"},
    {Type::KeyTyped, "key_typed"},
    {Type::AnswerScored, "answer_scored"},
    {Type::CountdownTick, "countdown_tick"},
    {Type::RoundOver, "round_over"},
    {Type::ButtonPressed, "button_pressed"},
    {Type::PurchaseRefused, "purchase_refused"},
}};

}  // namespace

std::string_view GameEvent::Name(Type type) {
  for (const auto& [t, name] : kNames)
    if (t == type) return name;
  // Reached only by a type that has no row in kNames.
  return "";
}

std::optional<GameEvent::Type> GameEvent::FromName(std::string_view name) {
  for (const auto& [t, n] : kNames)
    if (n == name) return t;
  return std::nullopt;
}

std::string GameEvent::AllNames() {
  std::string out;
  for (const auto& [t, name] : kNames) {
    if (!out.empty()) out += ", ";
    out += name;
  }
  return out;
}

void GameEvents::Listen(Listener listener) {
  listeners_.push_back(std::make_unique<Listener>(std::move(listener)));
}

void GameEvents::Tell(engine::Scene& scene, const GameEvent& event) {
  GameEvents* events = scene.FindService<GameEvents>();
  if (!events) return;
  // By index: a listener may add another, which hears this event after those before it.
  for (size_t i = 0; i < events->listeners_.size(); ++i) (*events->listeners_[i])(event);
}

}  // namespace island
