// The shared conversions and helpers: the gold display's short numbers in two cultures, the
// enum names that make store keys and animation parameters, headings, and the UI helpers.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "game/progress/Extensions.h"
#include "tests/support/CultureScope.h"

namespace island {
namespace {

using engine::test::CultureScope;

struct FormatCase {
  int value;
  // The expected text in a culture whose decimal separator is a point; the German test derives its
  // own expectation from it.
  const char* withPoint;
};

// Pins each edge of the short form. Below 1000 and for negatives the number is written out whole.
// From 1000 up it is divided by 1000 and keeps at most two decimals, or one from 100000, with
// trailing zeros dropped: 1500 gives 1.5K and 123456 gives 123.5K. The row is chosen before
// rounding, so 999999 stays in the K row and reads 1000K, while 1000000 reads 1M. The lowest int
// is written as a subtraction because 2147483648 does not fit an int.
const FormatCase kFormatCases[] = {
    {0, "0"},
    {999, "999"},
    {1000, "1K"},
    {1005, "1.01K"},  // halves round away from zero
    {1234, "1.23K"},
    {1500, "1.5K"},
    {10010, "10.01K"},
    {99994, "99.99K"},
    {99999, "100K"},  // rounds up to 100 before the next row starts
    {100000, "100K"},
    {123456, "123.5K"},
    {999949, "999.9K"},
    {999999, "1000K"},
    {1000000, "1M"},
    {1234567, "1.23M"},
    {99999999, "100M"},
    {100000000, "100M"},
    {123456789, "123.5M"},
    {2147483647, "2147.5M"},
    {-1, "-1"},
    {-2000, "-2000"},
    {-2147483647 - 1, "-2147483648"},
};

TEST(FormatNumber, ShortFormAtEveryThreshold) {
  CultureScope culture("en_US");
  for (const FormatCase& c : kFormatCases)
    EXPECT_EQ(Extensions::FormatNumber(c.value), c.withPoint) << c.value;
}

TEST(FormatNumber, DecimalSeparatorFollowsTheCulture) {
  {
    // The inner block ends this scope before the en_GB one below is created, so the two cultures
    // are never nested.
    CultureScope culture("de_DE");
    for (const FormatCase& c : kFormatCases) {
      std::string expected = c.withPoint;
      // Each entry has at most one point, so replacing the first is enough: "1.23K" becomes
      // "1,23K", and "100K" is expected unchanged.
      if (const size_t dot = expected.find('.'); dot != std::string::npos) expected[dot] = ',';
      EXPECT_EQ(Extensions::FormatNumber(c.value), expected) << c.value;
    }
  }
  // Back in a culture with a point, the point comes back too.
  CultureScope culture("en_GB");
  EXPECT_EQ(Extensions::FormatNumber(1234), "1.23K");
}

TEST(EnumNames, AnimationParameters) {
  // Held as plain ints so that values outside the named actions, 9 and -1 here, can be passed too;
  // these must give an empty name.
  const std::pair<int, const char*> cases[] = {
      {0, "idle"},    {1, "run"},     {2, "jump"}, {3, "shrug"}, {4, "present"}, {5, "dance"},
      {6, "victory"}, {7, "holding"}, {8, "work"}, {9, ""},      {-1, ""}};
  for (auto [value, name] : cases)
    EXPECT_EQ(Extensions::ToAnimationName(static_cast<CharacterAction>(value)), name) << value;
}

TEST(EnumNames, SpotNames) {
  const std::pair<int, const char*> cases[] = {
      {0, "coconut"}, {1, "factory"}, {2, "home"}, {3, "robinsons"}, {4, ""}, {5, ""}, {-3, ""}};
  for (auto [value, name] : cases)
    EXPECT_EQ(Extensions::ToSpotName(static_cast<SpotType>(value)), name) << value;
}

TEST(EnumNames, UpgradeLevelKeys) {
  // Unlike the two lookups above, an out-of-range value does not give an empty name here: 5 and -1
  // fall back to the key of value 0.
  const std::pair<int, const char*> cases[] = {
      {0, "player_capacity_level"}, {1, "worker_speed_level"}, {2, "helper_speed_level"},
      {3, "helper_capacity_level"}, {4, "helper_hire_level"},  {5, "player_capacity_level"},
      {-1, "player_capacity_level"}};
  for (auto [value, name] : cases)
    EXPECT_EQ(Extensions::ToUpgradeLevelName(static_cast<UpgradeType>(value)), name) << value;
}

TEST(RotateTo, SetsTheHeadingAbsolutelyAndKeepsPitchAndRoll) {
  engine::Scene scene;
  engine::Transform& t = scene.CreateObject("Turner")->transform();
  t.SetEulerAngles({20, 50, 10});
  // Two passes tell setting from adding: a relative turn would reach 140 on the first pass and 230
  // on the second, instead of staying at 90.
  for (int i = 0; i < 2; ++i) {
    Extensions::RotateTo(t, 90);
    const glm::vec3 e = t.eulerAngles();
    EXPECT_NEAR(e.x, 20, 1e-3);
    EXPECT_NEAR(e.y, 90, 1e-3);
    EXPECT_NEAR(e.z, 10, 1e-3);
  }
  Extensions::RotateTo(t, -90);
  // A heading of -90 is read back as 270, the same direction.
  EXPECT_NEAR(t.eulerAngles().y, 270, 1e-3);
  EXPECT_NEAR(t.eulerAngles().x, 20, 1e-3);
}

TEST(RotateTo, WorksInWorldSpaceUnderATurnedParent) {
  engine::Scene scene;
  engine::GameObject* parent = scene.CreateObject("Parent");
  parent->transform().SetEulerAngles({0, 45, 0});
  engine::Transform& child = scene.CreateObject("Child", &parent->transform())->transform();
  // With the parent turned by 45, a world heading of 180 needs a local one of 135. Writing 180 as
  // the local heading would end at 225 in the world, with a forward z of about -0.71 instead of
  // -1.
  Extensions::RotateTo(child, 180);
  EXPECT_NEAR(child.eulerAngles().y, 180, 1e-3);
  EXPECT_NEAR(child.forward().z, -1, 1e-5);
}

// A canvas at the reference size, so canvas units are screen pixels.
class UiHelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    canvas = scene.CreateObject("Canvas");
    canvas->AddComponent<engine::RectTransform>();
    canvas->AddComponent<engine::Canvas>();
  }
  // A rect whose bottom-left corner is at (x, y) on screen, `w` x `h` pixels.
  engine::RectTransform* Rect(const char* name, float x, float y, float w, float h,
                              engine::GameObject* parent = nullptr) {
    // Without a parent argument the rect hangs directly under the canvas.
    engine::GameObject* go = scene.CreateObject(name, &(parent ? parent : canvas)->transform());
    auto* rt = go->AddComponent<engine::RectTransform>();
    // With both anchors and the pivot at the bottom-left corner, the anchored position is the
    // offset from the parent's corner to this rect's corner. As the anchors coincide, sizeDelta is
    // the full size and not a difference from the parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
    rt->anchoredPosition = {x, y};
    rt->sizeDelta = {w, h};
    return rt;
  }
  engine::Scene scene;
  engine::GameObject* canvas = nullptr;
};

TEST_F(UiHelpersTest, RectOverlapsIsStrict) {
  // A covers x 100 to 300 and y 100 to 200; the cases below are placed against these edges.
  engine::RectTransform* a = Rect("A", 100, 100, 200, 100);
  struct Case {
    const char* what;
    float x, y, w, h;
    bool overlaps;
  };
  const Case cases[] = {
      {"crossing", 250, 150, 100, 100, true},
      {"inside", 150, 120, 10, 10, true},
      {"around", 0, 0, 1000, 1000, true},
      {"right edge shared", 300, 100, 50, 100, false},
      {"left edge shared", 50, 100, 50, 100, false},
      {"top edge shared", 100, 200, 200, 50, false},
      {"bottom edge shared", 100, 50, 200, 50, false},
      {"corner shared", 300, 200, 10, 10, false},
      {"apart", 500, 500, 10, 10, false},
      {"one pixel in", 299, 199, 10, 10, true},
      // Drawn over 250..350, across A's right part; taken as laid out it starts at 350, right
      // of A, and its end lies left of its start, so it is not counted as overlapping.
      {"negative width is not normalised", 350, 120, -100, 10, false},
  };
  for (const Case& c : cases) {
    engine::RectTransform* b = Rect(c.what, c.x, c.y, c.w, c.h);
    EXPECT_EQ(Extensions::rectOverlaps(*a, *b), c.overlaps) << c.what;
    // The answer must not depend on argument order, also for the rect with negative width.
    EXPECT_EQ(Extensions::rectOverlaps(*b, *a), c.overlaps) << c.what << " (swapped)";
  }
}

TEST_F(UiHelpersTest, RectOverlapsUsesScreenPlacement) {
  engine::GameObject* left = &Rect("Left", 0, 0, 100, 100)->gameObject();
  engine::GameObject* right = &Rect("Right", 500, 0, 100, 100)->gameObject();
  engine::RectTransform* a = Rect("A", 50, 0, 20, 20, left);
  engine::RectTransform* b = Rect("B", 50, 0, 20, 20, right);
  EXPECT_FALSE(Extensions::rectOverlaps(*a, *b));
  // Both children sit at x 50 in their parents, so on screen they start at 50 and 550. Moving the
  // right parent to 0 puts B exactly on A, though B's own values have not changed.
  right->GetComponent<engine::RectTransform>()->anchoredPosition = {0, 0};
  EXPECT_TRUE(Extensions::rectOverlaps(*a, *b));
}

TEST_F(UiHelpersTest, ShowElementsSwitchesImagesAndPlainTextsOnly) {
  engine::GameObject* button = &Rect("Button", 0, 0, 100, 50)->gameObject();
  auto child = [&](const char* name, engine::GameObject* parent) {
    return scene.CreateObject(name, &parent->transform());
  };
  engine::GameObject* icon = child("Icon", button);
  icon->AddComponent<engine::Image>();
  engine::GameObject* caption = child("Caption", button);
  caption->AddComponent<engine::Text>();
  engine::GameObject* rich = child("Rich", button);
  rich->AddComponent<engine::Label>();
  engine::GameObject* empty = child("Empty", button);
  engine::GameObject* sleeping = child("Sleeping", button);
  // Inactive from the start, to show that the children visited include those already switched off.
  sleeping->AddComponent<engine::Image>();
  sleeping->SetActive(false);
  // One grandchild sits under a child that is switched and one under a child that is not, so a
  // descent along either path would be noticed.
  engine::GameObject* deep = child("Deep", icon);
  deep->AddComponent<engine::Image>();
  engine::GameObject* deepText = child("DeepText", empty);
  deepText->AddComponent<engine::Text>();

  Extensions::ShowElements(&button->transform(), false);
  EXPECT_FALSE(icon->activeSelf());
  EXPECT_FALSE(caption->activeSelf());
  EXPECT_FALSE(sleeping->activeSelf());
  EXPECT_TRUE(rich->activeSelf()) << "a rich-text label is not a plain text";
  EXPECT_TRUE(empty->activeSelf());
  // activeSelf reads the object's own flag, so it stays true here although the parent icon is now
  // off.
  EXPECT_TRUE(deep->activeSelf()) << "grandchildren are not visited";
  EXPECT_TRUE(deepText->activeSelf());
  EXPECT_TRUE(button->activeSelf());

  Extensions::ShowElements(&button->transform(), true);
  EXPECT_TRUE(icon->activeSelf());
  EXPECT_TRUE(caption->activeSelf());
  // Showing does not restore an earlier state: this child was off before the hide and is on now.
  EXPECT_TRUE(sleeping->activeSelf());
  // A null parent must be accepted; the test passes if the call simply returns.
  Extensions::ShowElements(nullptr, true);
}

TEST_F(UiHelpersTest, ScrollToLeftGoesToTheLeftAndBottomEnds) {
  engine::RectTransform* view = Rect("View", 0, 0, 300, 300);
  // Content of 900 in a view of 300 leaves 600 units to scroll on each axis.
  engine::RectTransform* content = Rect("Content", 0, 0, 900, 900, &view->gameObject());
  auto* scroll = view->gameObject().AddComponent<engine::ScrollRect>();
  scroll->content = content;
  // Starts at the right and top ends, so that zeros afterwards come from the call and not from the
  // initial position. The assertion stops the test if this start did not take effect.
  scroll->SetNormalizedPosition({1, 1});
  ASSERT_NEAR(scroll->normalizedPosition().x, 1, 1e-4);
  Extensions::ScrollToLeft(scroll);
  EXPECT_NEAR(scroll->normalizedPosition().x, 0, 1e-4);
  // The vertical position goes to 0 as well, which the helper's name does not tell.
  EXPECT_NEAR(scroll->normalizedPosition().y, 0, 1e-4);
  Extensions::ScrollToLeft(nullptr);
}

}  // namespace
}  // namespace island
