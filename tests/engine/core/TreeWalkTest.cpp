/*
 * Checks the order in which a tree walk visits transforms and how a visitor steers it by its
 * return value. The fixture builds a small scene of two trees, and the tests compare the names
 * visited with the expected order. The walk comes in two forms, one using a stack lent by the
 * caller and one without, and both are put through the same cases.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/TreeWalk.h"

namespace engine {
namespace {

// Two roots:  a (a1 (a11), a2)  and  b (b1)
class TreeWalkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameObject* a = scene.CreateObject("a");
    GameObject* a1 = scene.CreateObject("a1", &a->transform());
    scene.CreateObject("a11", &a1->transform());
    scene.CreateObject("a2", &a->transform());
    GameObject* b = scene.CreateObject("b");
    scene.CreateObject("b1", &b->transform());
  }
  // The names visited when `step` decides after each object, by the walk with a stack and by
  // the one without (they must agree).
  std::string Walk(TreeWalk (*step)(const std::string&)) {
    std::string seen[2];
    bool stopped[2];
    for (int form = 0; form < 2; ++form) {
      auto visit = [&](Transform& t) {
        const std::string& name = t.gameObject().name();
        seen[form] += (seen[form].empty() ? "" : " ") + name;
        return step(name);
      };
      stopped[form] =
          form == 0 ? WalkTrees(scene.roots(), stack, visit) : WalkTrees(scene.roots(), visit);
      // Puts the walk's return value into the string, so a comparison also covers whether a stop
      // was reported.
      if (stopped[form]) seen[form] += " |";
    }
    EXPECT_EQ(seen[0], seen[1]);
    return seen[0];
  }

  Scene scene;
  // Reused from walk to walk. The last case of the table follows one that stopped early, so
  // leftovers must not disturb a new walk.
  std::vector<Transform*> stack;
};

TEST_F(TreeWalkTest, VisitsParentsBeforeChildrenAndSiblingsInOrder) {
  struct Case {
    TreeWalk (*step)(const std::string&);
    const char* seen;  // " |" when the walk was stopped
  };
  const Case cases[] = {
      {[](const std::string&) { return TreeWalk::Continue; }, "a a1 a11 a2 b b1"},
      {[](const std::string& n) { return n == "a1" ? TreeWalk::SkipChildren : TreeWalk::Continue; },
       "a a1 a2 b b1"},
      {[](const std::string& n) { return n == "a11" ? TreeWalk::Stop : TreeWalk::Continue; },
       "a a1 a11 |"},
      {[](const std::string& n) {
         // Just the two roots have one-letter names. Skipping below a still leads on to its
         // sibling b.
         return n.size() == 1 ? TreeWalk::SkipChildren : TreeWalk::Continue;
       },
       "a b"},
  };
  for (const Case& c : cases) EXPECT_EQ(Walk(c.step), c.seen);
}

TEST_F(TreeWalkTest, ASubtreeAndAVisitThatReturnsNothing) {
  for (bool withStack : {true, false}) {
    SCOPED_TRACE(withStack ? "with a stack" : "recursing");
    std::vector<std::string> seen;
    auto record = [&](Transform& t) { seen.push_back(t.gameObject().name()); };
    Transform& a = scene.Find("a")->transform();
    // A visitor that returns nothing counts as going on, so the walk reports that it was not
    // stopped.
    EXPECT_FALSE(withStack ? WalkTree(a, stack, record) : WalkTree(a, record));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a1", "a11", "a2"}));
  }
  // Children added by a visit are walked too: they are read after their parent's visit.
  for (bool withStack : {true, false}) {
    std::vector<std::string> seen;
    auto grow = [&](Transform& t) {
      seen.push_back(t.gameObject().name());
      // Both passes share the scene, so the second finds the b11 made by the first; the count
      // check keeps it from adding another.
      if (t.gameObject().name() == "b1" && t.childCount() == 0) scene.CreateObject("b11", &t);
    };
    Transform& b = scene.Find("b")->transform();
    withStack ? WalkTree(b, stack, grow) : WalkTree(b, grow);
    EXPECT_EQ(seen, (std::vector<std::string>{"b", "b1", "b11"}));
  }
}

}  // namespace
}  // namespace engine
