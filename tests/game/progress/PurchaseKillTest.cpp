// A purchase is one commit: the game is killed (SIGKILL, as a phone's system ends an app) at
// every write of a run of purchases and at random moments, and the store it leaves holds the
// state before or after each purchase, never one in between: the gold, the spots and the
// upgrade levels never out of step, no purchase lost, no gold made from nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/FaultPoint.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/progress/Extensions.h"
#include "game/progress/UserManager.h"
#include "game/ui/UpgradeUIController.h"
#include "game/world/FactoryController.h"
#include "game/world/GoldNuggetController.h"
#include "game/world/SpotController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/game/fixture/SceneText.h"
#include "tests/game/ui/UiSceneText.h"

namespace island {
namespace {

namespace fs = std::filesystem;
using engine::FaultPoint;
using engine::PreferenceStore;

constexpr int kStartGold = 2000;
struct Spot {
  const char* name;
  SpotType type;
  int price;
};
// Sibling indices 0, 1, 2 under "Spots".
constexpr Spot kSpots[] = {{"Factory", SpotType::Factory, 300},
                           {"Palm", SpotType::Coconut, 500},
                           {"Home", SpotType::Home, 1500}};
constexpr UpgradeType kRows[] = {UpgradeType::PlayerCapacity, UpgradeType::WorkerSpeed,
                                 UpgradeType::HelperCapacity};

std::string SpotText(const Spot& spot, float x) {
  return R"({"template": "Spot", "name": ")" + std::string(spot.name) + R"(", "position": [)" +
         std::to_string(x) + R"(, 0, 0], "components": [{"type": "SpotController", "spotType": )" +
         std::to_string(static_cast<int>(spot.type)) + R"(, "price": )" +
         std::to_string(spot.price) + "}]}";
}

// Everything a purchase touches, as one line.
std::string Snapshot(PreferenceStore& store) {
  std::ostringstream out;
  out << "gold=" << store.GetInt("gold_nuggets", -1);
  for (int i = 0; i < 3; ++i) {
    const std::string key = UserManager::SpotKey(kSpots[i].type, i);
    out << " " << key << "=" << (store.HasKey(key) ? "bought" : "open") << "/"
        << store.GetInt(key + "-paid", 0);
  }
  for (UpgradeType type : kRows) {
    out << " " << Extensions::ToUpgradeLevelName(type) << "="
        << store.GetInt(Extensions::ToUpgradeLevelName(type), 1);
  }
  return out.str();
}

// What the purchases cost so far, from what the store says was bought.
int Spent(PreferenceStore& store) {
  int spent = 0;
  for (int i = 0; i < 3; ++i) {
    const std::string key = UserManager::SpotKey(kSpots[i].type, i);
    spent += store.HasKey(key) ? kSpots[i].price : store.GetInt(key + "-paid", 0);
  }
  for (UpgradeType type : kRows) {
    const int level = store.GetInt(Extensions::ToUpgradeLevelName(type), 1);
    for (int l = 1; l < level; ++l) spent += UpgradeUIController::PriceAt(l);
  }
  return spent;
}

void Say(int fd, const std::string& line) {
  const std::string text = line + "\n";
  if (write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(4);
}

// The game: a fresh device with 2000 gold, three spots and three upgrade rows; the player buys
// in turn, as a finger would (a release on a spot, a tap on a row). Killed by the fault point
// armed at `killAt` (0: not armed); otherwise tells the parent what it saw and waits.
[[noreturn]] void Play(int fd, long killAt, bool report) {
  try {
    testing::GameWorld world;
    Say(fd, "dir " + world.dataDir().string());
    world.preferences().SetInt("gold_nuggets", kStartGold);
    world.Load(testing::SceneText::Scene(
        {testing::SceneText::Managers(), testing::SceneText::Ground(),
         testing::SceneText::Player("Player", {0, 0, 20}),
         R"({"name": "Spots", "children": [)" + SpotText(kSpots[0], -8) + "," +
             SpotText(kSpots[1], 0) + "," + SpotText(kSpots[2], 8) + "]}",
         R"({"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
            {"name": "Rows", "components": [{"type": "RectTransform"}], "children": [)" +
             testing::UpgradeRow("Capacity", 0, "Canvas/Rows", -20) + "," +
             testing::UpgradeRow("Workers", 1, "Canvas/Rows", -240) + "," +
             testing::UpgradeRow("HelperCapacity", 3, "Canvas/Rows", -460) + "]}]}"}));
    world.Step();
    auto row = [&](const char* name) {
      world.Get<UpgradeUIController>(std::string("Canvas/Rows/") + name).DidTapBuyButton();
    };
    auto pay = [&](const char* name) {
      world.Get<SpotController>(std::string("Spots/") + name).OnTouchUp();
    };
    const std::vector<std::function<void()>> purchases = {
        [&] { row("Capacity"); },      [&] { pay("Factory"); },  [&] { row("Workers"); },
        [&] { pay("Palm"); },          [&] { row("Capacity"); }, [&] { pay("Home"); },
        [&] { row("HelperCapacity"); }};
    if (report) Say(fd, "snap " + Snapshot(world.preferences()));
    Say(fd, "ready");
    const auto start = std::chrono::steady_clock::now();
    FaultPoint::ArmKill(killAt);
    for (const auto& purchase : purchases) {
      purchase();
      if (report) Say(fd, "snap " + Snapshot(world.preferences()));
    }
    const long points = FaultPoint::reached();
    FaultPoint::ArmKill(0);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
    Say(fd, "points " + std::to_string(points));
    Say(fd, "micros " + std::to_string(micros));
    Say(fd, "done");
    // The data directory is left for the parent; waiting here lets a random kill also land
    // after the last purchase.
    if (report) _exit(0);
    pause();
    _exit(0);
  } catch (const std::exception& e) {
    Say(fd, std::string("error ") + e.what());
    _exit(2);
  }
}

struct GameRun {
  std::vector<std::string> lines;
  bool killed = false;
  int exitCode = -1;
  std::string value(const std::string& what) const {
    for (const std::string& line : lines) {
      if (line.rfind(what + " ", 0) == 0) return line.substr(what.size() + 1);
    }
    return {};
  }
};

// Starts the game (`play`) in a child; `killAfterReadyUs` >= 0 kills it that long after it is
// ready.
GameRun Start(long killAt, bool report, long killAfterReadyUs = -1,
              void (*play)(int, long, bool) = Play) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork");
  if (child == 0) {
    close(fds[0]);
    play(fds[1], killAt, report);
  }
  close(fds[1]);
  GameRun run;
  std::string pending;
  char buffer[4096];
  bool killSent = false;
  for (;;) {
    const ssize_t got = read(fds[0], buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, static_cast<size_t>(got));
    size_t newline;
    while ((newline = pending.find('\n')) != std::string::npos) {
      run.lines.push_back(pending.substr(0, newline));
      pending.erase(0, newline + 1);
      const std::string& line = run.lines.back();
      if (line == "ready" && killAfterReadyUs >= 0 && !killSent) {
        std::this_thread::sleep_for(std::chrono::microseconds(killAfterReadyUs));
        kill(child, SIGKILL);
        killSent = true;
      }
      if (line == "done" && killAt == 0 && !report && !killSent) {
        kill(child, SIGKILL);  // it waits for this
        killSent = true;
      }
    }
  }
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  run.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &s, nullptr) == SQLITE_OK &&
        sqlite3_step(s) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return result;
}

// Opens what a killed game left and checks it; returns its snapshot.
std::string Inspect(const GameRun& run, std::string& failure) {
  const fs::path dir = run.value("dir");
  if (dir.empty()) {
    failure = "the game died before it had a data directory";
    return {};
  }
  const fs::path file = dir / PreferenceStore::kFileName;
  std::string snapshot;
  if (fs::exists(file)) {
    if (const std::string check = IntegrityCheck(file); check != "ok") {
      failure = "integrity check: " + check;
    } else {
      PreferenceStore store(file);
      if (store.recoveryNotice()) failure = "store was moved aside: " + *store.recoveryNotice();
      snapshot = Snapshot(store);
      if (store.HasKey("gold_nuggets")) {
        const int total = store.GetInt("gold_nuggets", 0) + Spent(store);
        if (total != kStartGold) {
          failure = "gold and purchases add up to " + std::to_string(total) + " instead of " +
                    std::to_string(kStartGold) + ": " + snapshot;
        }
      }
    }
  }
  std::error_code ec;
  fs::remove_all(dir, ec);
  return snapshot;
}

long EnvCount(const char* name, long fallback) {
  const char* v = std::getenv(name);
  return v != nullptr && *v != '\0' ? std::atol(v) : fallback;
}

TEST(PurchaseKill, EveryKillLeavesTheStateBeforeOrAfterAWholePurchase) {
  // The unkilled run: the states a store may be found in, and how many writes there are.
  const GameRun reference = Start(0, true);
  ASSERT_EQ(reference.exitCode, 0) << reference.value("error");
  std::vector<std::string> states;
  for (const std::string& line : reference.lines) {
    if (line.rfind("snap ", 0) == 0) states.push_back(line.substr(5));
  }
  std::string failure;
  Inspect(reference, failure);
  ASSERT_EQ(failure, "");
  ASSERT_EQ(states.size(), 8u);
  ASSERT_NE(states[5], states[6]) << "the last spot takes part of the price";
  ASSERT_EQ(states[6], states[7]) << "the last row cannot be paid";
  const std::set<std::string> allowed(states.begin(), states.end());
  // Before the purchases start the store may also be the fresh one with the starting gold only.
  const long points = std::atol(reference.value("points").c_str());
  const long micros = std::atol(reference.value("micros").c_str());
  ASSERT_GT(points, 10) << "every purchase passes its fault points";

  std::set<std::string> seen;
  int failures = 0;
  auto check = [&](const GameRun& run, const std::string& what) {
    std::string problem;
    const std::string snapshot = Inspect(run, problem);
    if (!run.killed) problem = "not killed (exit " + std::to_string(run.exitCode) + ")";
    if (problem.empty() && !allowed.count(snapshot)) problem = "a state between two: " + snapshot;
    if (!problem.empty() && ++failures <= 5) ADD_FAILURE() << what << ": " << problem;
    seen.insert(snapshot);
  };

  // A kill at every fault point a purchase passes: each write, each commit, and between the
  // gold and what it buys.
  for (long at = 1; at <= points; ++at)
    check(Start(at, false), "kill at point " + std::to_string(at));
  const size_t seenAtPoints = seen.size();

  // Kills at random moments from the first purchase to a little after the last.
  const long randomKills = EnvCount("ISLAND_PURCHASE_KILLS", 300);
  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delay(0, std::max<long>(micros * 3 / 2, 200));
  for (long i = 0; i < randomKills; ++i) {
    check(Start(0, false, delay(random)), "random kill " + std::to_string(i));
  }
  EXPECT_EQ(failures, 0);
  EXPECT_GE(seenAtPoints, allowed.size() - 1) << "the point kills reach every state but the last";
  std::printf(
      "%ld point kills, %ld random kills over %ld us of purchases; %zu of %zu states "
      "seen\n",
      points, randomKills, micros, seen.size(), allowed.size());
}

// --- What lies in the world ----------------------------------------------------------------

// A game whose world changes every frame: a nugget put on a factory's pile, a coconut onto the
// player's stack or off it. After each frame it says the game time and what it holds; it runs
// until it is killed.
[[noreturn]] void PlayWorld(int fd, long, bool) {
  try {
    testing::GameWorld world;
    Say(fd, "dir " + world.dataDir().string());
    std::string player = testing::SceneText::Player("Player", {0, 0, 20});
    const std::string plain = R"("maxText": "Player/MaxText")";
    player.replace(player.find(plain), plain.size(),
                   plain + R"(, "keepsStack": true, "coconutPrefab": "Coconut")");
    world.Load(testing::SceneText::Scene(
        {testing::SceneText::Managers(), testing::SceneText::Ground(), player,
         R"({"template": "Factory", "name": "Factory", "position": [0, 0, 0],
             "components": [{"type": "FactoryController", "saveKey": "factory"}]})"}));
    world.Step();
    auto& factory = world.Get<FactoryController>("Factory");
    auto& carrier = world.Get<PlayerController>("Player");
    Say(fd, "ready");
    for (long frame = 0;; ++frame) {
      switch (frame % 3) {
        case 0:
          factory.GiveGoldNugget();
          break;
        case 1:
          if (!carrier.GrabCoconut(world.RestingCoconut({0, 1, 20}))) {
            while (carrier.ReleaseCoconut()) {
            }
          }
          break;
        default:
          break;
      }
      world.Step();
      Say(fd, "at " + std::to_string(world.scene().time().time) + " " +
                  std::to_string(factory.GetNumberOfNuggets()) + " " +
                  std::to_string(carrier.coconutStack().size()));
      if (factory.GetNumberOfNuggets() == FactoryController::kPileSize) {
        // Start the pile again (as if collected), so that it keeps changing.
        for (engine::Transform* c : factory.transform().children())
          if (auto* n = c->gameObject().GetComponent<GoldNuggetController>()) n->Collect();
      }
    }
  } catch (const std::exception& e) {
    Say(fd, std::string("error ") + e.what());
    _exit(2);
  }
}

TEST(WorldKill, AKillLosesAtMostTheLastSecondOfWhatLiesInTheWorld) {
  std::mt19937 random(20261231);
  std::uniform_int_distribution<long> delay(200000, 900000);
  const long kills = std::max(3L, EnvCount("ISLAND_PURCHASE_KILLS", 300) / 20);
  int checked = 0;
  for (long k = 0; k < kills; ++k) {
    const GameRun run = Start(0, false, delay(random), PlayWorld);
    ASSERT_TRUE(run.killed) << run.value("error");
    // What the game held after each frame, and when.
    struct State {
      double time;
      int nuggets;
      int stack;
    };
    std::vector<State> states;
    for (const std::string& line : run.lines) {
      State st{};
      if (std::sscanf(line.c_str(), "at %lf %d %d", &st.time, &st.nuggets, &st.stack) == 3)
        states.push_back(st);
    }
    const fs::path dir = run.value("dir");
    ASSERT_FALSE(dir.empty());
    if (states.empty() || states.back().time < 2.0) {
      fs::remove_all(dir);
      continue;  // killed before the game got going
    }
    int nuggets = -1, stack = -1;
    {
      PreferenceStore store(dir / PreferenceStore::kFileName);
      EXPECT_FALSE(store.recoveryNotice());
      nuggets = store.GetInt("factory-nuggets", 0);
      stack = store.GetInt(PlayerController::kStackKey, 0);
    }
    fs::remove_all(dir);
    // The last frame it finished may not have been said in full: allow one more.
    const double newest = states.back().time + 1.0 / 30.0;
    bool recent = false;
    for (const State& st : states) {
      if (st.time >= newest - UserManager::kWorldSaveSeconds - 1.0 / 30.0 &&
          st.nuggets == nuggets && st.stack == stack)
        recent = true;
    }
    EXPECT_TRUE(recent) << "kill " << k << ": the store holds " << nuggets << " nuggets and "
                        << stack << " coconuts, not a state of the last second before "
                        << states.back().time << " s";
    ++checked;
  }
  EXPECT_GT(checked, 0);
  std::printf("%d of %ld kills landed in play and were checked\n", checked, kills);
}

}  // namespace
}  // namespace island
