/*
 * Plays the real island with the autopilot and checks what comes of it: early progress, leaving
 * upgrade panels, repeatable runs and the handling of options. The first two tests step a
 * GameSession frame by frame through the fixture, so they can watch the interface as it changes.
 * The repeatability test goes through RunHeadless and compares the files it writes. Stored
 * progress lives in a temporary directory made for the test, and presets have to be written there
 * before Start, because the session loads its progress from it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "app/GameSession.h"
#include "app/HeadlessRun.h"
#include "app/IslandOptions.h"
#include "bot/Autopilot.h"
#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/UIController.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

namespace fs = std::filesystem;

// A larger frame time keeps these runs short under the sanitizers; the game steps its
// physics at its own fixed step whatever the frame time.
constexpr float kDt = 1.0f / 30.0f;

// The real island, loaded and stepped as the program does it, with the autopilot playing.
class AutopilotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string dir = (fs::temp_directory_path() / "island-bot-XXXXXX").string();
    // mkdtemp overwrites the XXXXXX in place with a unique suffix, which is why it gets the
    // string's own buffer and the path is copied only afterwards.
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    dataDir = dir;
  }
  void TearDown() override {
    // The bot was built on the session's scene, so it goes first; the directory goes last, when no
    // session is using it any more.
    bot.reset();
    session.reset();
    std::error_code ec;
    fs::remove_all(dataDir, ec);
  }
  void Preset(std::initializer_list<std::pair<const char*, int>> values) {
    // The store is local, so it is closed again before Start opens the same file through the
    // session.
    engine::PreferenceStore store(dataDir / engine::PreferenceStore::kFileName);
    for (const auto& [key, value] : values) store.SetInt(key, value);
  }
  // Marks every spot of the island as bought, as an earlier game would have left it.
  void PresetAllSpotsBought() {
    const nlohmann::json scene =
        nlohmann::json::parse(ReadText(GameSession::AssetDir() / "scenes/island.json"));
    engine::PreferenceStore store(dataDir / engine::PreferenceStore::kFileName);
    for (const auto& root : scene["objects"]) {
      if (root.value("name", "") != "Spots") continue;
      // Counts through the children in scene order to arrive at the sibling index that
      // SpotController uses in its key. The index runs over all types together, so a factory in
      // third place has index 2 even if it is the first factory.
      int index = 0;
      for (const auto& spot : root["children"]) {
        // Relies on the spot's controller being the first component listed in the scene file.
        const int type = spot["components"][0]["spotType"];
        store.SetInt(UserManager::SpotKey(static_cast<SpotType>(type), index++), 1);
      }
    }
  }
  static std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Start(unsigned long long seed = 1) {
    IslandOptions options;
    options.headless = true;
    options.autopilot = true;
    options.seed = seed;
    options.dt = kDt;
    options.dataDir = dataDir.string();
    session = std::make_unique<GameSession>(options, true);
    // The bot gets the same seed as the game, so one number fixes both.
    bot = std::make_unique<Autopilot>(session->scene(), seed);
  }
  // One frame: the bot touches the screen, then the game steps.
  void Frame() {
    bot->BeforeFrame();
    session->Step(kDt);
  }
  double now() { return session->scene().time().time; }
  RunStats& stats() { return session->scene().Service<RunStats>(); }

  fs::path dataDir;
  std::unique_ptr<GameSession> session;
  std::unique_ptr<Autopilot> bot;
};

TEST_F(AutopilotTest, AShortRunGetsPastTheTutorialToItsFirstPurchaseAndFirstNugget) {
  Start();
  ASSERT_NE(UIController::Instance()->tutoUI.get(), nullptr);
  EXPECT_TRUE(UIController::Instance()->tutoUI->activeSelf())
      << "the island starts with the tutorial overlay";
  // Runs until a purchase, a first nugget and a collected nugget have all been seen, or 60 game
  // seconds have passed. The time limit makes a stuck bot fail the checks below instead of hanging
  // the test.
  while (now() < 60 && (stats().spotsBought.empty() || bot->stats().firstNuggetTime < 0 ||
                        stats().nuggetsCollected == 0)) {
    Frame();
  }
  EXPECT_FALSE(UIController::Instance()->tutoUI->activeSelf())
      << "the bot's first touch took the overlay away";
  EXPECT_EQ(bot->stats().overlayTaps, 1);
  ASSERT_FALSE(stats().spotsBought.empty()) << "nothing bought in a minute";
  EXPECT_LT(stats().spotsBought.front().time, 10.0)
      << "the welcome gold buys the cheapest spot at once";
  EXPECT_GT(bot->stats().firstNuggetTime, 0.0);
  EXPECT_LT(bot->stats().firstNuggetTime, 60.0);
  EXPECT_GT(stats().nuggetsCollected, 0) << "the bot walks over the nuggets it made";
  EXPECT_GT(stats().goldEarned, 20) << "gold beyond the welcome gold";
  EXPECT_EQ(bot->stats().abandoned, 0);
}

TEST_F(AutopilotTest, TheBotAlwaysLeavesAPanelItOpened) {
  // Everything built already and gold to spend: what is left to buy are the upgrades.
  Preset({{"gold_nuggets", 2000}});
  PresetAllSpotsBought();
  Start(1);
  InGameUIController* hud = InGameUIController::Instance();
  ASSERT_NE(hud, nullptr);
  // A negative time means that no panel is open.
  double openedAt = -1;
  int openings = 0;
  double longestOpen = 0;
  // After the second opening the loop goes on until the panels are shut, so the last visit is
  // measured as well.
  while (now() < 150 && (openings < 2 || hud->managerShown() || hud->hrShown())) {
    Frame();
    const bool open = hud->managerShown() || hud->hrShown();
    // Only changes count: a panel first seen open at 40 s and seen shut at 43 s adds one opening
    // and a length of 3 s, however many frames lie between.
    if (open && openedAt < 0) {
      openedAt = now();
      ++openings;
    } else if (!open && openedAt >= 0) {
      longestOpen = std::max(longestOpen, now() - openedAt);
      openedAt = -1;
    }
  }
  EXPECT_GE(openings, 2) << "the bot walked into the zones to buy";
  EXPECT_GT(bot->stats().rowTaps, 0);
  // A panel still open at the time limit never reached longestOpen, which is updated on closing,
  // so these two checks are what would catch it.
  EXPECT_FALSE(hud->managerShown());
  EXPECT_FALSE(hud->hrShown());
  EXPECT_LT(longestOpen, 5.0) << "a panel stays open only while the bot taps its rows";
  EXPECT_FALSE(stats().upgradesBought.empty());
  // And it goes on playing: more tasks, none given up.
  const long tasks = bot->stats().tasks;
  // 300 frames of 1/30 s, or ten more game seconds.
  for (int i = 0; i < 10 * 30; ++i) Frame();
  EXPECT_GT(bot->stats().tasks, tasks);
  EXPECT_EQ(bot->stats().abandoned, 0);
}

using engine::test::ReadFile;

// Drops the figures that depend on how fast the machine ran, which differ even between equal runs.
// It works on its own copy, so the caller's report keeps them.
nlohmann::json WithoutWallFigures(nlohmann::json j) {
  for (auto it = j.begin(); it != j.end();) {
    // rfind with position 0 can match only at the start, which makes this a prefix test. erase
    // returns the next element, so the iterator is advanced by hand only when nothing was erased.
    if (it.key().rfind("wall_", 0) == 0)
      it = j.erase(it);
    else
      ++it;
  }
  return j;
}

TEST_F(AutopilotTest, TwoRunsWithTheSameSeedAndStepAreTheSame) {
  // Through the program's own headless run, as `island --headless --autopilot` does it.
  auto run = [&](const std::string& name, unsigned long long seed) {
    IslandOptions options;
    options.headless = true;
    options.autopilot = true;
    options.seed = seed;
    options.dt = kDt;
    options.seconds = 45;
    // Each run gets a directory under its own name; sharing one would let the second run start
    // from the progress saved by the first.
    options.dataDir = (dataDir / name).string();
    options.reportFile = (dataDir / (name + ".json")).string();
    options.timelineFile = (dataDir / (name + ".csv")).string();
    EXPECT_EQ(RunHeadless(options), 0);
    return std::make_pair(nlohmann::json::parse(ReadFile(options.reportFile)),
                          ReadFile(options.timelineFile));
  };
  const auto [reportA, timelineA] = run("a", 3);
  const auto [reportB, timelineB] = run("b", 3);
  EXPECT_EQ(WithoutWallFigures(reportA), WithoutWallFigures(reportB));
  EXPECT_EQ(timelineA, timelineB);
  EXPECT_TRUE(reportA.contains("wall_seconds"));
  EXPECT_TRUE(reportA.contains("wall_frames_per_second"));
  // One CSV line per game second after the header: seconds 0 to 45.
  EXPECT_EQ(std::count(timelineA.begin(), timelineA.end(), '\n'), 1 + 46);
  EXPECT_EQ(timelineA.substr(0, timelineA.find('\n')),
            "time,gold,gold_earned,spots_bought,player_capacity_level,worker_speed_level,helper_"
            "speed_level,"
            "helper_capacity_level,helper_hire_level,helpers,nuggets_collected,max_basket");
  // Two runs in which nothing happened would be equal too, so at least one purchase is required.
  EXPECT_FALSE(reportA["spots_bought"].empty());
}

TEST_F(AutopilotTest, TheProgramRefusesFlagsThatDoNotGoTogether) {
  EXPECT_THROW(IslandOptions::Parse({"--autopilot", "--input", (dataDir / "touches.txt").string()}),
               std::invalid_argument);
  IslandOptions chartWithoutBot;
  chartWithoutBot.chartFile = (dataDir / "gold.svg").string();
  chartWithoutBot.dataDir = dataDir.string();
  EXPECT_THROW(RunHeadless(chartWithoutBot), std::invalid_argument);
  // The refusal has to come before any output: neither the chart nor a progress store may be left
  // behind.
  EXPECT_FALSE(fs::exists(dataDir / "gold.svg"));
  EXPECT_FALSE(fs::exists(dataDir / "progress.db")) << "refused before anything was made";
}

TEST_F(AutopilotTest, WithoutADisplayTheBotPlaysTwoMinutesOnADataDirectoryOfItsOwn) {
  IslandOptions plain;
  const IslandOptions played = WithoutDisplayDefaults(plain);
  EXPECT_TRUE(played.autopilot);
  ASSERT_TRUE(played.seconds.has_value());
  EXPECT_DOUBLE_EQ(*played.seconds, 120.0);
  // Stops the test here if the path is empty, before it is used for the checks and the removal
  // below.
  ASSERT_FALSE(played.dataDir.empty());
  EXPECT_TRUE(fs::is_directory(played.dataDir)) << "a fresh directory, never the player's own";
  EXPECT_EQ(fs::path(played.reportFile).parent_path(), fs::path(played.dataDir));
  std::error_code ec;
  // TearDown removes only the fixture's own directory, so this one is cleared away here.
  fs::remove_all(played.dataDir, ec);

  IslandOptions scripted;
  scripted.inputFile = "touches.txt";
  EXPECT_FALSE(WithoutDisplayDefaults(scripted).autopilot) << "a touch script is played as given";
  IslandOptions timed;
  // A limit in frames counts as a chosen length, so the two minutes are not added, and a directory
  // that was given is kept.
  timed.frames = 10;
  timed.dataDir = dataDir.string();
  const IslandOptions kept = WithoutDisplayDefaults(timed);
  EXPECT_FALSE(kept.seconds.has_value());
  EXPECT_EQ(kept.dataDir, dataDir.string());
}

}  // namespace
}  // namespace island
