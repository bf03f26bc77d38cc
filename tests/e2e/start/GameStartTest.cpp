// The game from its start, through the real island program and scene: the welcome gold, the
// start event, steering by touch scripts with the tutorial taking the first touch, and the
// upgrade rows bought by tapping their buttons, kept across restarts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "app/IslandOptions.h"
#include "engine/core/TreeWalk.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Label.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UpgradeUIController.h"

namespace island {
namespace {

namespace fs = std::filesystem;

// A data directory of the test's own, removed afterwards.
class DataDir {
 public:
  // mkdtemp creates the directory and writes its name over the XXXXXX in place, so the pattern
  // must be a mutable string and path_ is set after the call. A failure throws, which keeps a test
  // from running with an empty path.
  DataDir() {
    std::string pattern = (fs::temp_directory_path() / "island-e2e-XXXXXX").string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a data directory");
    path_ = pattern;
  }
  ~DataDir() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// Runs the island program headless for `seconds` with an optional touch script; the report.
nlohmann::json RunIsland(const DataDir& data, double seconds, const std::string& script = "") {
  const fs::path report = data.path() / "report.json";
  // The single quotes keep a path with spaces together as one shell argument.
  std::string command = std::string(ISLAND_BIN) + " --headless --seconds " +
                        std::to_string(seconds) + " --data-dir '" + data.path().string() +
                        "' --report '" + report.string() + "'";
  if (!script.empty()) {
    const fs::path input = data.path() / "touches.txt";
    // The temporary stream closes at the end of this statement, so the script is flushed to disk
    // before the program is launched to read it.
    std::ofstream(input) << script;
    command += " --input '" + input.string() + "'";
  }
  command += " > '" + (data.path() / "out.txt").string() + "' 2>&1";
  // std::system blocks until the program exits, so the report below is read after the run is over.
  const int rc = std::system(command.c_str());
  // This is an EXPECT because the ASSERT macros of GoogleTest need a function that returns void.
  EXPECT_EQ(rc, 0) << command;
  std::ifstream in(report);
  // With no report file the result is a JSON null, which callers can test for with is_null().
  if (!in) return {};
  return nlohmann::json::parse(in);
}

// Counts the lines that hold the event's exact text, without spaces around the colon. The program
// adds to the file across runs on one data directory, so the count covers every start so far; an
// absent file counts as 0.
int EventLines(const DataDir& data, const std::string& event) {
  std::ifstream in(data.path() / "events.jsonl");
  int n = 0;
  for (std::string line; std::getline(in, line);)
    n += line.find("\"event\":\"" + event + "\"") != std::string::npos;
  return n;
}

// The tutorial overlay is shown at start: one tap makes it go away.
constexpr const char* kTutorialTap =
    "0.10 press 540 960\n0.15 drag 700 960\n0.20 release 700 960\n";

// at() throws on a null report or an absent key, so a failed run ends the test here and does not
// pass for a position.
glm::vec3 PlayerPosition(const nlohmann::json& report) {
  const auto& p = report.at("player").at("position");
  return {p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
}

TEST(GameStart, AFreshDeviceGetsTwentyGoldOncePerDevice) {
  DataDir data;
  const nlohmann::json first = RunIsland(data, 2);
  ASSERT_FALSE(first.is_null());
  EXPECT_EQ(first["gold"], 20);
  EXPECT_EQ(first["haptic_pulses"], 1);
  EXPECT_EQ(first["analytics_events"], 1);
  EXPECT_EQ(EventLines(data, "game_started"), 1);
  for (const auto& [key, level] : first["levels"].items()) EXPECT_EQ(level, 1) << key;

  // The second run reuses the data directory and so finds the gold the first one stored. The
  // analytics count in the report starts again with each run, while the event file keeps growing:
  // 1 in the report, 2 lines in the file.
  const nlohmann::json second = RunIsland(data, 2);
  EXPECT_EQ(second["gold"], 20);
  EXPECT_EQ(second["haptic_pulses"], 0) << "no second welcome gift";
  EXPECT_EQ(second["analytics_events"], 1);
  EXPECT_EQ(EventLines(data, "game_started"), 2) << "every start is reported once";
}

TEST(GameStart, TheTutorialTakesTheFirstTouch) {
  DataDir data;
  // The finger is held 260 pixels off its press point for a full second, which would carry the
  // player about 5 units if it steered. Staying at the start point (0, 6) shows that the tutorial
  // took the whole gesture.
  const nlohmann::json report =
      RunIsland(data, 1.5, "0.10 press 540 960\n0.20 drag 800 960\n1.20 release 800 960\n");
  const glm::vec3 p = PlayerPosition(report);
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.z, 6, 1e-3);
  EXPECT_FALSE(report["player"]["moving"]);
}

TEST(GameStart, APressDragReleaseRunsAlongTheHeadingAtFiveUnitsASecond) {
  struct Case {
    const char* finger;
    int dx, dy;  // screen pixels
    float heading;
    glm::vec2 step;  // x, z per second of running
  };
  // A heading h runs along (sin h, cos h) in x and z, so a drag to the right gives 270 degrees and
  // -5 in x, and a drag up gives 180 degrees and -5 in z.
  const Case cases[] = {
      {"right", 150, 0, 270, {-5, 0}},
      {"left", -150, 0, 90, {5, 0}},
      {"up", 0, 150, 180, {0, -5}},
      {"down", 0, -150, 0, {0, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.finger);
    // Each direction gets a new directory, so no run starts from what another one stored.
    DataDir data;
    // The tutorial's touch ends at 0.20, before the steering press at 0.50. Running lasts from the
    // drag at 0.60 to the release at 1.60, and the run goes on to 2.5 so that the player is seen
    // at rest.
    const std::string script = std::string(kTutorialTap) + "0.50 press 540 960\n0.60 drag " +
                               std::to_string(540 + c.dx) + " " + std::to_string(960 + c.dy) +
                               "\n1.60 release " + std::to_string(540 + c.dx) + " " +
                               std::to_string(960 + c.dy) + "\n";
    const nlohmann::json report = RunIsland(data, 2.5, script);
    const glm::vec3 p = PlayerPosition(report);
    // One second of running, give or take the frame in which the drag and release land.
    EXPECT_NEAR(p.x - 0, c.step.x, 0.1);
    // The player starts at z = 6, so the start is taken off before comparing. At 5 units a second,
    // one frame of 1/60 second is about 0.083 units, which fits the tolerance of 0.1.
    EXPECT_NEAR(p.z - 6, c.step.y, 0.1);
    // Adding 360 before fmod brings a negative angle into the range from 0 to 360: -90 becomes
    // 270.
    EXPECT_NEAR(std::fmod(report["player"]["heading"].get<float>() + 360.0f, 360.0f), c.heading,
                0.01);
    EXPECT_FALSE(report["player"]["moving"]);
  }
}

TEST(GameStart, APressWithoutADragNeverMoves) {
  DataDir data;
  const nlohmann::json report = RunIsland(
      data, 2.5, std::string(kTutorialTap) + "0.50 press 540 960\n2.00 release 540 960\n");
  const glm::vec3 p = PlayerPosition(report);
  EXPECT_NEAR(p.x, 0, 1e-3);
  EXPECT_NEAR(p.z, 6, 1e-3);
  // 180 is the heading the player starts with, so a press alone does not turn the player either.
  EXPECT_NEAR(report["player"]["heading"].get<float>(), 180, 1e-3);
}

// The game in this process, to tap the upgrade rows through the event system.
class UpgradeRowsEndToEnd : public ::testing::Test {
 protected:
  // Can be called again after Stop() to play a restart, as the data directory outlives the
  // session. Stop() has to come first: make_unique builds the new game before the assignment
  // releases an old one, and two games would then exist at once.
  void Start() {
    IslandOptions options;
    options.headless = true;
    options.dataDir = data.path().string();
    session = std::make_unique<GameSession>(options, true);
    Step(5);
  }
  void Stop() { session.reset(); }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) session->Step(1.0f / 60.0f);
  }
  // Steps one frame after each event, so a press and its release land in different frames.
  void Touch(engine::PointerEvent::Type type, glm::vec2 at) {
    session->scene().input().PushPointer({type, at, 0});
    Step();
  }
  // Walks the player from the start into a zone by dragging towards it (screen pixels).
  void WalkInto(bool manager) {
    // The tutorial must have been tapped away before this, or it takes the touch. The finger stays
    // down while the player runs, for at most 240 frames (4 seconds), until the zone opens its
    // panel. Running out of frames raises no failure here, so callers assert that the panel is
    // shown.
    Touch(engine::PointerEvent::Type::Down, {540, 960});
    Touch(engine::PointerEvent::Type::Move, {540.0f + (manager ? 80.0f : -80.0f), 930});
    InGameUIController& hud = *InGameUIController::Instance();
    for (int i = 0; i < 240 && !(manager ? hud.managerShown() : hud.hrShown()); ++i) Step();
    Touch(engine::PointerEvent::Type::Up, {540.0f + (manager ? 80.0f : -80.0f), 930});
  }
  engine::GameObject& Find(const std::string& path) {
    engine::GameObject* go = session->scene().Find(path);
    // The exception carries the path, so a renamed or absent object fails the test by name.
    if (!go) throw std::out_of_range(path);
    return *go;
  }
  void TapBuy(const std::string& row) {
    engine::GameObject& button = Find("Canvas/InGame/" + row + "/Button");
    glm::vec2 at;
    // A failed ASSERT leaves this helper but not the calling test, which goes on to its own
    // checks.
    ASSERT_TRUE(session->scene().Service<engine::EventSystem>().FindTapPoint(button, at)) << row;
    Touch(engine::PointerEvent::Type::Down, at);
    Touch(engine::PointerEvent::Type::Up, at);
  }
  // Call it before Start(), so that the game loads this amount. With gold already stored no
  // welcome gift is added: 2000 shows as 2K after the start.
  void SetGold(int gold) {
    engine::PreferenceStore store(data.path() / engine::PreferenceStore::kFileName);
    store.SetInt("gold_nuggets", gold);
  }
  // Live helper characters in the scene.
  int Helpers() {
    int n = 0;
    std::vector<engine::Transform*> stack;
    engine::WalkTrees(session->scene().roots(), stack, [&](engine::Transform& t) {
      auto* pc = t.gameObject().GetComponent<PlayerController>();
      // The player's own character has a PlayerController too, so isHelper is needed to leave it
      // out, and isLive() leaves out objects that are not live.
      if (pc && pc->isLive() && pc->isHelper) ++n;
    });
    return n;
  }
  std::string GoldLabel() {
    return Find("Canvas/InGame/Gold/Value").GetComponent<engine::Label>()->text();
  }

  // Declared before the session because members are destroyed in reverse order: the game is gone
  // before its directory is deleted.
  DataDir data;
  std::unique_ptr<GameSession> session;
};

TEST_F(UpgradeRowsEndToEnd, RowsBuyLevelByLevelAndEveryListenerReactsAtOnce) {
  SetGold(2000);
  Start();
  EXPECT_EQ(GoldLabel(), "2K");
  Touch(engine::PointerEvent::Type::Down, {540, 960});  // the tutorial's tap
  Touch(engine::PointerEvent::Type::Up, {540, 960});
  WalkInto(true);
  ASSERT_TRUE(InGameUIController::Instance()->managerShown());
  auto& player = dynamic_cast<PlayerController&>(*GameManager::Instance()->playerController);
  EXPECT_FALSE(player.moving()) << "the zone stops the player";

  struct Purchase {
    const char* row;
    int gold;
    const char* label;
    int capacity;
  };
  // Gold is what remains after each purchase. From 2000 the capacity row takes 100, 120 and 160,
  // and the speed row starts again at 100, then 120. Capacity stays at 9 during the speed
  // purchases, as that row does not touch it.
  const Purchase purchases[] = {
      {"ManagerPanel/PlayerCapacity", 1900, "1.9K", 7},
      {"ManagerPanel/PlayerCapacity", 1780, "1.78K", 8},
      {"ManagerPanel/PlayerCapacity", 1620, "1.62K", 9},
      {"ManagerPanel/WorkerSpeed", 1520, "1.52K", 9},
      {"ManagerPanel/WorkerSpeed", 1400, "1.4K", 9},
  };
  for (const Purchase& p : purchases) {
    SCOPED_TRACE(p.row);
    TapBuy(p.row);
    EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), p.gold);
    EXPECT_EQ(GoldLabel(), p.label);
    EXPECT_EQ(player.capacity(), p.capacity) << "the player hears the upgrade at once";
  }
  // Levels start at 1, so three purchases give level 4 and two give level 3.
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::PlayerCapacity), 4);
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::WorkerSpeed), 3);
  EXPECT_EQ(Find("Canvas/InGame/ManagerPanel/PlayerCapacity/Button/Price/Value/Text")
                .GetComponent<engine::Label>()
                ->text(),
            "200");
  EXPECT_EQ(session->hapticPulses(), 5) << "one per purchase, none for paying";

  // The next start keeps every level, and the rows read them when the panel opens.
  Stop();
  Start();
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::PlayerCapacity), 4);
  // The controller is fetched again because the player reference above belongs to the session that
  // was stopped.
  EXPECT_EQ(dynamic_cast<PlayerController&>(*GameManager::Instance()->playerController).capacity(),
            9);
  EXPECT_EQ(GoldLabel(), "1.4K");
  // Opens the panel directly, without a walk into the zone, since this part checks what the rows
  // load and not how the panel is reached.
  InGameUIController::Instance()->ShowManagerUI(true);
  EXPECT_EQ(
      Find("Canvas/InGame/ManagerPanel/WorkerSpeed").GetComponent<UpgradeUIController>()->level(),
      3);
  EXPECT_EQ(Find("Canvas/InGame/ManagerPanel/WorkerSpeed/Text_Info")
                .GetComponent<engine::Label>()
                ->text(),
            "Lvl 3<size=40>/10</size>");
}

// On the island the HR panel stays open after a hire (the helper rows go on sale with it).
TEST_F(UpgradeRowsEndToEnd, HiringAHelperKeepsTheHrPanelOpen) {
  // The hire costs 100, so 50 is left, too little for the HelperSpeed row checked at the end.
  SetGold(150);
  Start();
  Touch(engine::PointerEvent::Type::Down, {540, 960});
  Touch(engine::PointerEvent::Type::Up, {540, 960});
  WalkInto(false);
  ASSERT_TRUE(InGameUIController::Instance()->hrShown());
  EXPECT_EQ(Helpers(), 0);
  TapBuy("HRPanel/HelperHire");
  EXPECT_EQ(UserManager::Instance()->GetGoldNuggets(), 50);
  // Level 1 stands for no helper, so the first hire brings the row to level 2.
  EXPECT_EQ(UserManager::Instance()->GetUpgradeLevel(UpgradeType::HelperHire), 2);
  EXPECT_TRUE(InGameUIController::Instance()->hrShown());
  // Half a second of frames gives the hired helper time to appear in the scene before it is
  // counted.
  Step(30);
  EXPECT_EQ(Helpers(), 1);
  // The rows were still refreshed against the gold left: nothing else is affordable.
  EXPECT_FALSE(Find("Canvas/InGame/HRPanel/HelperSpeed/Button")
                   .GetComponent<engine::Button>()
                   ->interactable);
}

}  // namespace
}  // namespace island
