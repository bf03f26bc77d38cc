#include "game/progress/Extensions.h"

#include <algorithm>
#include <array>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Culture.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"

namespace island {
namespace {

// `units` counts 1/10^decimals of the suffix unit; trailing zero decimals are dropped.
std::string WithSuffix(long long units, int decimals, const char* suffix) {
  long long scale = decimals == 2 ? 100 : 10;
  std::string out = std::to_string(units / scale);
  long long frac = units % scale;
  if (frac != 0) {
    std::string digits = std::to_string(frac);
    digits.insert(0, static_cast<size_t>(decimals) - digits.size(), '0');
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
    out += engine::Culture::DecimalSeparator() + digits;
  }
  return out + suffix;
}

}  // namespace

std::string Extensions::FormatNumber(int value) {
  // Integer arithmetic rounds halves away from zero exactly, as the display wants.
  const long long v = value;
  // Adding half the divisor before dividing rounds: 123,456,789 becomes 1235 tenths and prints as
  // 123.5M. The addition could pass INT_MAX, hence long long. The largest limit must be tested
  // first, since a big value meets every lower one.
  if (v >= 100'000'000) return WithSuffix((v + 50'000) / 100'000, 1, "M");
  if (v >= 1'000'000) return WithSuffix((v + 5'000) / 10'000, 2, "M");
  if (v >= 100'000) return WithSuffix((v + 50) / 100, 1, "K");
  if (v >= 1'000) return WithSuffix((v + 5) / 10, 2, "K");
  return std::to_string(value);
}

std::string Extensions::ToAnimationName(CharacterAction action) {
  switch (action) {
    case CharacterAction::Idle:
      return "idle";
    case CharacterAction::Run:
      return "run";
    case CharacterAction::Jump:
      return "jump";
    case CharacterAction::Shrug:
      return "shrug";
    case CharacterAction::Present:
      return "present";
    case CharacterAction::Dance:
      return "dance";
    case CharacterAction::Victory:
      return "victory";
    case CharacterAction::Hold:
      return "holding";
    case CharacterAction::Work:
      return "work";
  }
  return "";
}

// UserManager adds "-" and the index to form a store key, such as "coconut-2"; a changed name
// would leave earlier purchases unfound.
std::string Extensions::ToSpotName(SpotType spotType) {
  switch (spotType) {
    case SpotType::Coconut:
      return "coconut";
    case SpotType::Factory:
      return "factory";
    case SpotType::Home:
      return "home";
    case SpotType::Robinsons:
      return "robinsons";
    case SpotType::Island:
      return "";
  }
  return "";
}

// These strings are keys of saved levels; after a rename GetUpgradeLevel would no longer find the
// old level and give 1.
std::string Extensions::ToUpgradeLevelName(UpgradeType upgradeType) {
  switch (upgradeType) {
    case UpgradeType::PlayerCapacity:
      return "player_capacity_level";
    case UpgradeType::WorkerSpeed:
      return "worker_speed_level";
    case UpgradeType::HelperSpeed:
      return "helper_speed_level";
    case UpgradeType::HelperCapacity:
      return "helper_capacity_level";
    case UpgradeType::HelperHire:
      return "helper_hire_level";
  }
  return "player_capacity_level";
}

void Extensions::RotateTo(engine::Transform& transform, float angle) {
  glm::vec3 euler = transform.eulerAngles();
  euler.y = angle;
  transform.SetEulerAngles(euler);
}

void Extensions::ShowElements(engine::Transform* button, bool enable) {
  if (!button) return;
  for (engine::Transform* child : button->children()) {
    engine::GameObject& go = child->gameObject();
    if (go.GetComponent<engine::Image>()) go.SetActive(enable);
    // Only the plain text kind: a rich-text label on a button is left to its owner.
    if (go.GetComponent<engine::Text>()) go.SetActive(enable);
  }
}

bool Extensions::rectOverlaps(const engine::RectTransform& rect1,
                              const engine::RectTransform& rect2) {
  // Each rect runs from its first corner (bottom-left) to its third (top-right). A rect
  // squeezed past zero keeps its negative size: it is compared as laid out, not normalised.
  std::array<glm::vec2, 4> a, b;
  rect1.GetWorldCorners(a);
  rect2.GetWorldCorners(b);
  // On each axis both rects must begin before the other ends: x ranges 0..10 and 10..20 fail
  // because 10 < 10 is false. Two opposite corners are enough only while the sides run along the
  // axes.
  return b[2].x > a[0].x && b[0].x < a[2].x && b[2].y > a[0].y && b[0].y < a[2].y;
}

void Extensions::ScrollToLeft(engine::ScrollRect* scrollView) {
  if (scrollView) scrollView->SetNormalizedPosition({0.0f, 0.0f});
}

std::optional<std::string> Extensions::ToUpperFirstLetter(const std::optional<std::string>& str) {
  if (!str) return std::nullopt;
  // The first character may take up to four bytes: its lead byte says how many.
  const std::string& s = *str;
  size_t first = 0;
  if (!s.empty()) {
    const auto lead = static_cast<unsigned char>(s[0]);
    first = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    first = std::min(first, s.size());
  }
  return engine::Culture::ToUpper(std::string_view(s).substr(0, first)) +
         engine::Culture::ToLower(std::string_view(s).substr(first));
}

}  // namespace island
