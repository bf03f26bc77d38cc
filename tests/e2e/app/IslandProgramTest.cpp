#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <glm/vec2.hpp>
#include <nlohmann/json.hpp>
#include <string>

namespace {

namespace fs = std::filesystem;

struct Result {
  int code;
  std::string output;  // stdout and stderr together
};

// Runs `binary` (the program built, or a copy of it elsewhere) with `args`.
Result RunIsland(const std::string& args, const std::string& binary = ISLAND_BINARY) {
  // Without a display in the environment the program must say so and run headless.
  const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY " + binary + " " + args + " 2>&1";
  Result r{-1, ""};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.output.append(buf.data(), n);
  const int status = pclose(pipe);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

class IslandProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep tests that run at the same time apart. An old
    // process may have had the same id, so leftovers are removed before the directory is made.
    dir = fs::temp_directory_path() /
          ("island-program-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  // Parsing throws if the file is missing or incomplete, so tests check the exit code first to get
  // the program's output in the failure message.
  nlohmann::json Report(const fs::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in);
  }
  fs::path dir;
};

TEST_F(IslandProgramTest, HeadlessRunStepsTheFramesAndReports) {
  const fs::path report = dir / "r.json";
  const Result r = RunIsland("--headless --frames 120 --dt 0.0166667 --report " + report.string() +
                             " --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.code, 0) << r.output;
  const nlohmann::json j = Report(report);
  EXPECT_EQ(j["frames"], 120);
  // 120 frames of 0.0166667 seconds make 2.000004, hence the tolerance.
  EXPECT_NEAR(j["game_time"].get<double>(), 2.0, 1e-3);
  EXPECT_TRUE(j.contains("wall_seconds"));
  EXPECT_EQ(j["gold"], 20);
}

TEST_F(IslandProgramTest, AnAutopilotMinuteReportsTheSoundsItPlayedAndTheSettings) {
  const fs::path report = dir / "r.json";
  const Result r = RunIsland("--headless --autopilot --seconds 60 --report " + report.string() +
                             " --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.code, 0) << r.output;
  const nlohmann::json j = Report(report);
  ASSERT_TRUE(j.contains("sounds_played")) << j.dump();
  const nlohmann::json& played = j["sounds_played"];
  // A minute of play picks, carries and delivers coconuts and collects their nuggets; the
  // coin is limited in how often it restarts, so it sounds at most once per nugget.
  for (const char* name : {"coconut_pop", "coconut_drop", "coin", "stack_full"})
    EXPECT_GT(played.value(name, 0), 0) << name << " in " << played.dump();
  EXPECT_LE(played.value("coin", 0), j["nuggets_collected"].get<int>());
  // The data directory is new, so these are the settings of a player who has changed nothing.
  EXPECT_EQ(j["settings"],
            nlohmann::json({{"sound_effects", true}, {"music", true}, {"haptics", true}}));
  EXPECT_EQ(j["audio_output"], "silent");
}

TEST_F(IslandProgramTest, ATouchScriptTypesOnTheOnScreenKeyboard) {
  // Key centres of the typing scene at 1080 x 1920: the QWERTY row at y 533, the row below at
  // 387; the keys 95.2 wide with 12 between them, the shorter row centred. Then Space, erase
  // and Enter along the bottom row.
  const fs::path script = dir / "type.txt";
  // The unnamed stream is closed at the end of this statement, so the script is complete on disk
  // before the program starts. Each key is held for 0.05 seconds. The erase takes back the first K
  // and the last press types it again, which gives HI OK.
  std::ofstream(script) << "# h i, space, o k, erase, k, then enter\n"
                           "0.5 press 647 387\n0.55 release 647 387\n"
                           "0.8 press 808 533\n0.85 release 808 533\n"
                           "1.1 press 432 95\n1.15 release 432 95\n"
                           "1.4 press 915 533\n1.45 release 915 533\n"
                           "1.7 press 861 387\n1.75 release 861 387\n"
                           "2.0 press 785 95\n2.05 release 785 95\n"
                           "2.3 press 861 387\n2.35 release 861 387\n";
  const fs::path report = dir / "r.json";
  Result r = RunIsland("--headless --scene keyboard --seconds 3 --input " + script.string() +
                       " --report " + report.string() + " --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(Report(report)["text_fields"]["Answer"], "HI OK");

  // Adds the Enter key to the end of the same script. The second run types the whole line again
  // and then sends it, which empties the field.
  std::ofstream(script, std::ios::app) << "2.6 press 967 95\n2.65 release 967 95\n";
  r = RunIsland("--headless --scene keyboard --seconds 3 --input " + script.string() +
                " --report " + report.string() + " --data-dir " + (dir / "data").string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(Report(report)["text_fields"]["Answer"], "") << "Enter sent the line";
}

// Where a finger taps letter `c` on the on-screen keyboard of a 1080 x 1920 screen.
glm::vec2 KeyCentre(char c) {
  const char* rows[] = {"qwertyuiop", "asdfghjkl", "zxcvbnm"};
  for (int r = 0; r < 3; ++r) {
    const std::string row = rows[r];
    const size_t i = row.find(c);
    if (i == std::string::npos) continue;
    // The width of a row is its keys plus the gaps between them, and shorter rows are centred in
    // the 1060 units inside the margins. For h, the sixth of nine keys, the total is 952.8, the
    // first centre is at 111.2 and the result is x 647.2, y 387, the same point as in the typing
    // test above.
    const float n = float(row.size()), w = 95.2f, total = n * w + (n - 1) * 12;
    return {10 + (1060 - total) / 2 + w / 2 + float(i) * (w + 12), 744 - (r + 1) * 146 - 65.0f};
  }
  return {439, 95};  // space
}

TEST_F(IslandProgramTest, ATouchScriptPlaysAWordRoundAndTheReportHoldsIt) {
  const fs::path report = dir / "r.json";
  const std::string common = " --headless --scene words --seed 3 --report " + report.string() +
                             " --data-dir " + (dir / "data").string();
  // A first short run serves to learn which category seed 3 picks. The second run uses the same
  // seed, so a word from that category's list fits its round.
  Result r = RunIsland("--seconds 1" + common);
  ASSERT_EQ(r.code, 0) << r.output;
  const std::string key = Report(report)["words"]["category_key"];
  // The first regular word of the round's list, typed and sent.
  std::ifstream list(fs::path(ISLAND_ASSET_DIR) / "text" / "words" / (key + ".txt"));
  std::string line, word;
  // Stops at the first line made of a word, one space and a value starting with 1. Comments and
  // empty lines are passed over, and a line with a second space fails because its first and last
  // space differ. The word is the part before the space.
  while (std::getline(list, line) && word.empty())
    if (!line.empty() && line[0] != '#' && line.find(" 1") != std::string::npos &&
        line.find(' ') == line.rfind(' '))
      word = line.substr(0, line.find(' '));
  ASSERT_FALSE(word.empty());
  std::ofstream script(dir / "round.txt");
  // Typing starts 2.5 seconds into the run, with a quarter second from letter to letter. A word of
  // four letters is pressed at 2.5, 2.75, 3.0 and 3.25, and Enter follows at 3.5.
  double t = 2.5;
  for (char c : word) {
    const glm::vec2 p = KeyCentre(c);
    script << t << " press " << p.x << " " << p.y << "\n"
           << t + 0.05 << " release " << p.x << " " << p.y << "\n";
    t += 0.25;
  }
  script << t << " press 967 95\n" << t + 0.05 << " release 967 95\n";
  // Closing writes out what is still buffered. Without it the program could read a script that is
  // cut short.
  script.close();
  // The run must last beyond the end of the round, because the checks below expect the phase to be
  // over and the ranking to be there.
  r = RunIsland("--seconds 62 --input " + (dir / "round.txt").string() + common);
  ASSERT_EQ(r.code, 0) << r.output;
  const nlohmann::json words = Report(report)["words"];
  EXPECT_EQ(words["phase"], "over");
  EXPECT_EQ(words["category_key"], key) << "same seed, same round";
  const nlohmann::json& me = words["players"][0];
  EXPECT_TRUE(me["local"].get<bool>());
  // An assertion, since the next line reads the first answer. One word was sent, so one answer
  // worth one point is the whole score.
  ASSERT_EQ(me["answers"].size(), 1u);
  EXPECT_EQ(me["answers"][0]["points"], 1);
  EXPECT_EQ(me["score"], 1);
  EXPECT_GE(me["rank"].get<int>(), 1);
  EXPECT_GE(words["players"].size(), 3u);
  EXPECT_EQ(words["best_score"], 1);
}

TEST_F(IslandProgramTest, WithoutADisplayItSaysSoAndRunsHeadless) {
  const Result r = RunIsland("--frames 3 --data-dir " + (dir / "data").string());
  EXPECT_EQ(r.code, 0) << r.output;
  EXPECT_NE(r.output.find("no display found, running headless"), std::string::npos) << r.output;
}

TEST_F(IslandProgramTest, BadInputGetsOneLineAndExitCodeTwo) {
  std::ofstream(dir / "bad.txt") << "0.5 press 10 10\n1.0 tap 3 4\n";
  std::ofstream(dir / "broken.json") << "{";
  const std::string data = " --data-dir " + (dir / "data").string();
  struct Case {
    std::string args;
    const char* message;
  };
  const Case cases[] = {
      {"--frames x", "--frames expects a whole number"},
      {"--bogus", "unknown flag"},
      {"--frames 2 --input " + (dir / "bad.txt").string() + data, "line 2"},
      {"--frames 2 --input " + (dir / "missing.txt").string() + data, "missing.txt"},
      {"--frames 2 --scene nowhere" + data, "no scene named 'nowhere'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const Result r = RunIsland("--headless " + c.args);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    // One newline in all of the output, so neither the notice about the display nor a second error
    // may be printed beside the message.
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

// A headless run draws nothing, yet a scene whose animator plays a clip that is not there, or
// a clip file that cannot be read, is a load error as in a window: one line, exit code 2. The
// program runs from a folder of its own, beside assets that are the game's but for the scene
// and the clips made here.
TEST_F(IslandProgramTest, AMissingOrBrokenClipIsASceneLoadError) {
  const fs::path home = dir / "game";
  const fs::path assets = home / "assets";
  fs::create_directories(assets / "scenes");
  fs::create_directories(assets / "clips");
  std::error_code linked;
  fs::create_hard_link(ISLAND_BINARY, home / "island", linked);
  if (linked) fs::copy_file(ISLAND_BINARY, home / "island");
  for (const char* kept : {"animators", "images", "templates", "text"})
    fs::create_directory_symlink(fs::path(ISLAND_ASSET_DIR) / kept, assets / kept);
  for (const auto& clip : fs::directory_iterator(fs::path(ISLAND_ASSET_DIR) / "clips"))
    fs::create_symlink(clip.path(), assets / "clips" / clip.path().filename());
  struct Case {
    const char* what;
    const char* state;   // the runner's second state; its first plays no clip, as meant
    const char* sprint;  // the clip file sprint.json, or null for none
    int code;
    const char* message;
  };
  const Case cases[] = {
      {"no such clip", R"({ "name": "run", "clip": "sprint" })", nullptr, 2,
       "runner.json: object \"Runner\": component Animator: controller.states[1] \"run\".clip: "
       "no clip named \"sprint\""},
      {"no clip of the state's name", R"({ "name": "sprint" })", nullptr, 2,
       "runner.json: object \"Runner\": component Animator: controller.states[1] "
       "\"sprint\".clip: no clip named \"sprint\", the state's name"},
      {"a broken clip", R"({ "name": "run", "clip": "sprint" })",
       R"({"rig": "humanoid", "times": [0, 0.5, 0.5, 1]})", 2,
       "clips/sprint.json: times[2]: times must rise"},
      {"the clip is there", R"({ "name": "sprint" })", R"({"rig": "humanoid", "times": [0, 1]})", 0,
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(assets / "scenes" / "runner.json")
        << R"({ "objects": [ { "name": "Runner", "components": [ { "type": "Animator",
             "controller": { "states": [ { "name": "cheer", "clip": null }, )"
        << c.state << "] } } ] } ] }";
    fs::remove(assets / "clips" / "sprint.json");
    if (c.sprint) std::ofstream(assets / "clips" / "sprint.json") << c.sprint;
    const Result r =
        RunIsland("--headless --scene runner --frames 2 --data-dir " + (dir / "data").string(),
                  (home / "island").string());
    EXPECT_EQ(r.code, c.code) << r.output;
    if (!c.message) continue;
    EXPECT_NE(r.output.find(c.message), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace

namespace {

TEST_F(IslandProgramTest, ADamagedStoreIsKeptAsideAndTheGameStartsAfresh) {
  const fs::path data = dir / "data";
  fs::create_directories(data);
  // A text file in the place of the database. The stream is closed at the end of the statement, so
  // the program finds the whole line.
  std::ofstream(data / "progress.db") << "this is not a database, it is a shopping list\n";
  const fs::path report = dir / "r.json";
  const Result r = RunIsland("--headless --frames 5 --data-dir " + data.string() + " --report " +
                             report.string());
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_NE(r.output.find("moved it to"), std::string::npos) << r.output;
  int kept = 0;
  for (const auto& entry : fs::directory_iterator(data)) {
    // Only the start of the name is compared, as the rest is chosen by the program. Exactly one
    // such file must exist and it must still hold the old text, so the damaged store was moved and
    // not rewritten.
    if (entry.path().filename().string().rfind("progress.db.corrupt-", 0) == 0) {
      ++kept;
      std::ifstream in(entry.path());
      std::string line;
      std::getline(in, line);
      EXPECT_EQ(line, "this is not a database, it is a shopping list");
    }
  }
  EXPECT_EQ(kept, 1);
  EXPECT_EQ(Report(report)["gold"], 20);  // a fresh game
}

}  // namespace

namespace {

// Another program holds the store's write lock for the whole run: the game plays on, says once
// that progress is not being saved, and the run fails instead of ending as if all were well.
TEST_F(IslandProgramTest, ARunWhoseProgressCannotBeSavedSaysSoOnceAndFails) {
  const fs::path data = dir / "data";
  // A first run creates the database, so the lock below is taken on a store the game has already
  // set up.
  ASSERT_EQ(RunIsland("--headless --frames 2 --data-dir " + data.string()).code, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &other), SQLITE_OK);
  // BEGIN IMMEDIATE takes SQLite's write lock at once, while a plain BEGIN would wait for the
  // first write and lock nothing here. The connection stays open, and the lock held, until the
  // game has ended.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const fs::path report = dir / "r.json";
  const Result r = RunIsland("--headless --autopilot --seconds 30 --data-dir " + data.string() +
                             " --report " + report.string());
  // Gives the lock back and closes the file before the checks, so a failure there leaves nothing
  // open when TearDown deletes the directory.
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.code, 3) << r.output;
  size_t writeErrors = 0;
  // Counts how often the message occurs, starting each search one character after the last find.
  // The bot makes many changes in 30 seconds, but the complaint must appear once.
  for (size_t at = r.output.find("cannot write key"); at != std::string::npos;
       at = r.output.find("cannot write key", at + 1)) {
    ++writeErrors;
  }
  EXPECT_EQ(writeErrors, 1u) << r.output;
  EXPECT_NE(r.output.find("the progress of this run could not be saved"), std::string::npos)
      << r.output;
  const nlohmann::json j = Report(report);
  EXPECT_EQ(j["progress_saved"], false);
  // A new game reports 20 gold, so another amount shows that play changed it although nothing
  // could be written.
  EXPECT_NE(j["gold"].get<int>(), 20) << "the game went on from memory";
}

// Rebuilds the report without the figures measured in real time, which differ between equal games.
// It goes down into nested objects at any depth. Arrays and plain values are returned as they are,
// so a wall figure inside an array would stay.
nlohmann::json WithoutWallFigures(nlohmann::json j) {
  if (j.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (auto& [key, value] : j.items())
      if (key.rfind("wall_", 0) != 0) out[key] = WithoutWallFigures(value);
    return out;
  }
  return j;
}

// A player's session becomes a test: what was recorded (here the autopilot's touches on seed 5
// at a coarser step, so the header has something to carry) replays to the same game.
TEST_F(IslandProgramTest, ARecordedRunReplaysToTheSameReport) {
  const fs::path touches = dir / "touches.txt";
  const Result played = RunIsland("--headless --autopilot --seed 5 --dt 0.02 --seconds 60" +
                                  std::string(" --record ") + touches.string() + " --data-dir " +
                                  (dir / "a").string() + " --report " + (dir / "a.json").string());
  ASSERT_EQ(played.code, 0) << played.output;
  const Result replayed =
      RunIsland("--headless --input " + touches.string() + " --data-dir " + (dir / "b").string() +
                " --report " + (dir / "b.json").string());
  ASSERT_EQ(replayed.code, 0) << replayed.output;
  nlohmann::json a = WithoutWallFigures(Report(dir / "a.json"));
  const nlohmann::json b = WithoutWallFigures(Report(dir / "b.json"));
  // Makes sure the first run had the bot, since erasing a key that is not there would pass
  // unnoticed.
  ASSERT_TRUE(a.contains("autopilot"));
  a.erase("autopilot");  // the bot's own bookkeeping; the replay has no bot
  a.erase("pacing");
  EXPECT_EQ(a, b) << "recorded: " << a.dump() << "\nreplayed: " << b.dump();
  // Seed 5 was given only to the first run, so finding it here shows that the recording carried it
  // over. Likewise the number of frames must match without having been asked for.
  EXPECT_EQ(b["seed"], 5);
  EXPECT_EQ(b["frames"], a["frames"]);
  EXPECT_GT(a["gold_earned"].get<int>(), 20);  // the bot did play: there was something to replay
}

}  // namespace

namespace {

// An output the disk refuses (/dev/full takes nothing) is one line and exit 2, after the run's
// progress was saved, never a success with an empty file.
TEST_F(IslandProgramTest, AnOutputThatCannotBeWrittenIsOneLineAndExitTwo) {
  const fs::path data = dir / "data";
  const std::pair<std::string, const char*> cases[] = {
      {"--report /dev/full", "cannot write the report to /dev/full"},
      {"--record /dev/full", "/dev/full: cannot write the recording"},
      {"--autopilot --timeline /dev/full", "cannot write the timeline to /dev/full"},
      {"--autopilot --chart /dev/full", "cannot write the chart to /dev/full"},
  };
  for (const auto& [flags, says] : cases) {
    SCOPED_TRACE(flags);
    const Result r = RunIsland("--headless --frames 30 --data-dir " + data.string() + " " + flags);
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find(says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

// A second copy on the same save is refused in one line before it reads or writes anything;
// once the first copy has gone, the save is free again.
TEST_F(IslandProgramTest, ASecondCopyOnTheSameSaveSaysTheGameIsOpenElsewhere) {
  const fs::path data = dir / "data";
  ASSERT_EQ(RunIsland("--headless --frames 2 --data-dir " + data.string()).code, 0);
  const int held = ::open((data / "progress.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0) << "the first run let go of the save";
  const fs::path report = dir / "r.json";
  const Result refused = RunIsland("--headless --autopilot --seconds 30 --data-dir " +
                                   data.string() + " --report " + report.string());
  EXPECT_EQ(refused.code, 2) << refused.output;
  EXPECT_NE(refused.output.find("the game is open elsewhere"), std::string::npos) << refused.output;
  EXPECT_EQ(std::count(refused.output.begin(), refused.output.end(), '\n'), 1) << refused.output;
  EXPECT_FALSE(fs::exists(report));
  ::close(held);
  const Result again = RunIsland("--headless --frames 2 --data-dir " + data.string() +
                                 " --report " + report.string());
  EXPECT_EQ(again.code, 0) << again.output;
  EXPECT_EQ(Report(report)["gold"], 20);
}

// Every key and value of the store in `data`, as one text.
std::string StoreRows(const fs::path& data) {
  sqlite3* db = nullptr;
  std::string rows;
  if (sqlite3_open_v2((data / "progress.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
      SQLITE_OK) {
    sqlite3_exec(
        db, "SELECT key, value FROM preferences ORDER BY key",
        [](void* out, int n, char** values, char**) {
          for (int i = 0; i < n; ++i) *static_cast<std::string*>(out) += values[i] ? values[i] : "";
          *static_cast<std::string*>(out) += "\n";
          return 0;
        },
        &rows, nullptr);
  }
  sqlite3_close(db);
  return rows;
}

// A word list that cannot be used is a load error, as a broken scene is: one line naming the
// list's file, exit code 2, and the store as it was (no round played against an empty list).
TEST_F(IslandProgramTest, AWordListThatCannotBeReadIsALoadErrorThatWritesNothing) {
  const fs::path data = dir / "data";
  ASSERT_EQ(RunIsland("--headless --frames 5 --data-dir " + data.string()).code, 0);
  const std::string before = StoreRows(data);
  ASSERT_NE(before.find("gold"), std::string::npos);

  // A copy of the game whose assets lack something: the program reads the assets beside it.
  const fs::path game = dir / "game";
  fs::create_directories(game / "bin");
  std::error_code linked;
  fs::create_hard_link(ISLAND_BINARY, game / "bin" / "island", linked);
  if (linked) fs::copy_file(ISLAND_BINARY, game / "bin" / "island");
  const fs::path list = game / "assets" / "text" / "words" / "colour.txt";
  struct Case {
    const char* name;
    std::function<void()> damage;
    const char* says;
  };
  const Case cases[] = {
      {"missing", [&] { fs::remove(list); }, "not found"},
      {"a folder",
       [&] {
         fs::remove(list);
         fs::create_directory(list);
       },
       "not found"},
      {"broken", [&] { std::ofstream(list) << "red 1\nblue lots\n"; }, "line 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(game / "assets");
    fs::copy(ISLAND_ASSET_DIR, game / "assets", fs::copy_options::recursive);
    c.damage();
    const Result r = RunIsland("--headless --scene words --seconds 70 --data-dir " + data.string(),
                               (game / "bin" / "island").string());
    EXPECT_EQ(r.code, 2) << r.output;
    EXPECT_NE(r.output.find("colour"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
    EXPECT_EQ(StoreRows(data), before);
  }
}

}  // namespace
