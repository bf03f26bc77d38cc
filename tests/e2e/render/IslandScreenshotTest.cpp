// `island --screenshot`: the frame after some game time, as a PNG, headless or in a window.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "OffscreenGame.h"

namespace island::test {
namespace {

struct Result {
  int code;
  std::string output;
};

// Runs the program with `arguments` and `environment` (assignments before the command).
Result RunIsland(const std::string& arguments, const std::string& environment = "") {
  const std::filesystem::path log = OffscreenGame::TempDir("island-shot-log") / "out.txt";
  const std::string command =
      environment + " " + ISLAND_BINARY + " " + arguments + " > " + log.string() + " 2>&1";
  const int status = std::system(command.c_str());
  std::ifstream in(log);
  std::string output((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

// Coarse look at a picture of the game: the requested size, and far from one flat colour.
void ExpectAGameFrame(const engine::PixelBuffer& picture, int width, int height) {
  ASSERT_EQ(picture.width, width);
  ASSERT_EQ(picture.height, height);
  glm::vec4 lo(255.0f), hi(0.0f);
  for (int y = 0; y < height; y += 7) {
    for (int x = 0; x < width; x += 7) {
      lo = glm::min(lo, PixelAt(picture, x, y));
      hi = glm::max(hi, PixelAt(picture, x, y));
    }
  }
  EXPECT_GT(hi.r - lo.r, 120.0f) << "the picture is nearly one colour";
  // Sand fills most of the default view; the gold counter's cream panel sits at the top
  // centre (cream has far more blue in it than sand, dimmed by the tutorial or not).
  const glm::vec4 sand = AverageColour(picture, width / 2 - 20, height / 4, 40, 20);
  EXPECT_GT(sand.r, sand.b + 30.0f);
  const glm::vec4 panel =
      AverageColour(picture, width / 2 - 85 * width / 540, height - 40 * height / 960, 10, 6);
  EXPECT_GT(panel.b, sand.b + 25.0f);
  EXPECT_GT(panel.r, 150.0f);
}

// A window run here: a display is claimed and SDL is sent to its offscreen driver. Without a
// session bus SDL's start would have D-Bus launch one, which forks a process that is loading the
// game on other threads; a checked build's child can then hang before it runs anything. A bus
// that is not there is the same to the game and asks nothing of it.
#define ISLAND_WINDOW_ENV                                   \
  "DISPLAY=:render-test SDL_VIDEODRIVER=offscreen "         \
  "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/island " \
  "LSAN_OPTIONS=suppressions=" LSAN_SUPPRESSIONS

class IslandScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The program opens its own offscreen window; this only checks that one can be made here.
    SKIP_WITHOUT_GL();
    dir = OffscreenGame::TempDir("island-shot");
  }
  std::filesystem::path dir;
};

TEST_F(IslandScreenshotTest, HeadlessAtTheRequestedScreenSize) {
  const auto shot = dir / "shot.png";
  const Result r = RunIsland("--headless --seconds 1 --screen 360x640 --data-dir " +
                             (dir / "data").string() + " --screenshot " + shot.string());
  ASSERT_EQ(r.code, 0) << r.output;
  const engine::PixelBuffer picture = OffscreenGame::ReadPng(shot);
  ExpectAGameFrame(picture, 360, 640);
}

TEST_F(IslandScreenshotTest, WithTheAutopilotPlaying) {
  const auto shot = dir / "auto.png";
  const Result r = RunIsland("--headless --autopilot --seconds 4 --data-dir " +
                             (dir / "data").string() + " --screenshot " + shot.string());
  ASSERT_EQ(r.code, 0) << r.output;
  const engine::PixelBuffer picture = OffscreenGame::ReadPng(shot);
  ExpectAGameFrame(picture, 1080, 1920);
  OffscreenGame::Keep(picture, "render_autopilot.png");
}

TEST_F(IslandScreenshotTest, InAWindowAfterTheGameTimeAsked) {
  // A display is claimed and SDL is sent to its offscreen driver: the window path runs here.
  const auto shot = dir / "window.png";
  const Result r = RunIsland(
      "--seconds 1 --data-dir " + (dir / "data").string() + " --screenshot " + shot.string(),
      ISLAND_WINDOW_ENV);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("headless"), std::string::npos) << r.output;
  ExpectAGameFrame(OffscreenGame::ReadPng(shot), 540, 960);
  // The offscreen driver draws on the CPU: half the display's rate, so a second of game time
  // is at most about thirty frames, not sixty (fewer on a slow machine).
  ASSERT_NE(r.output.find("software rasteriser: drawing 30 frames a second"), std::string::npos)
      << r.output;
  const size_t drew = r.output.find("drew ");
  ASSERT_NE(drew, std::string::npos) << r.output;
  const int frames = std::atoi(r.output.c_str() + drew + 5);
  EXPECT_GT(frames, 0) << r.output;
  EXPECT_LE(frames, 36) << r.output;
}

// A window run ends as a headless one does: another program holds the store's write lock for
// the whole run, so the progress cannot be saved; the window says so and fails, and its report
// says it too.
TEST_F(IslandScreenshotTest, AWindowRunWhoseProgressCannotBeSavedSaysSoAndFails) {
  const std::filesystem::path data = dir / "data";
  const std::string window = ISLAND_WINDOW_ENV;
  ASSERT_EQ(RunIsland("--frames 2 --data-dir " + data.string(), window).code, 0);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  const std::filesystem::path report = dir / "r.json";
  const std::filesystem::path shot = dir / "window.png";
  const Result r = RunIsland("--autopilot --seconds 3 --data-dir " + data.string() + " --report " +
                                 report.string() + " --screenshot " + shot.string(),
                             window);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_EQ(r.code, 3) << r.output;
  EXPECT_EQ(r.output.find("headless"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the progress of this run could not be saved"), std::string::npos)
      << r.output;
  std::ifstream in(report);
  const nlohmann::json j = nlohmann::json::parse(in);
  EXPECT_EQ(j["progress_saved"], false);
  EXPECT_TRUE(j.contains("wall_frame_ms")) << "the window's own figures are still there";
  EXPECT_TRUE(j.contains("autopilot")) << "the bot's figures are reported in a window too";
  EXPECT_TRUE(std::filesystem::exists(shot)) << "the screenshot is still taken";
}

// Every file under `dir` with its bytes.
std::map<std::string, std::string> FilesUnder(const std::filesystem::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files[entry.path().lexically_relative(dir).string()] =
        std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  return files;
}

nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// The word round opened from the island's settings and left by its game-over screen's "To the
// island" in a window: the frame after the round closed was drawn from the freed round (a
// use-after-free that corrupted the heap and crashed the game on quitting).
TEST_F(IslandScreenshotTest, AWindowGoesToTheWordRoundAndBackToTheIsland) {
  const std::filesystem::path script = dir / "round.txt";
  {
    // Window pixels, origin bottom-left: the tutorial, the settings button, "Play the word
    // round", and after the round's minute "To the island" (times on the round's own clock).
    std::ofstream out(script);
    out << "0.5 press 270 480\n0.75 release 270 480\n1.5 press 490 905\n1.75 release 490 905\n"
           "2.25 press 270 323\n2.5 release 270 323\n63 press 162 288\n63.25 release 162 288\n";
  }
  const std::filesystem::path data = dir / "data";
  const std::filesystem::path report = dir / "r.json";
  // A recorded window run steps by --dt: a minute of the round is a few hundred frames.
  const Result r = RunIsland("--input " + script.string() + " --record " +
                                 (dir / "rec.txt").string() + " --dt 0.25 --frames 280" +
                                 " --data-dir " + data.string() + " --report " + report.string(),
                             ISLAND_WINDOW_ENV);
  ASSERT_EQ(r.code, 0) << r.output;
  EXPECT_EQ(r.output.find("AddressSanitizer"), std::string::npos) << r.output;
  const nlohmann::json j = ReadJson(report);
  EXPECT_FALSE(j.contains("words")) << "the round is still open";
  EXPECT_EQ(j["gold"], 20) << "the island is shown";
  EXPECT_LT(j["game_time"].get<double>(), 30.0) << "the island waited while the round was played";
  sqlite3* store = nullptr;
  ASSERT_EQ(sqlite3_open((data / "progress.db").c_str(), &store), SQLITE_OK);
  int rounds = 0;
  sqlite3_exec(
      store, "SELECT 1 FROM preferences WHERE key = 'words_last_round'",
      [](void* n, int, char**, char**) { return ++*static_cast<int*>(n), 0; }, &rounds, nullptr);
  sqlite3_close(store);
  EXPECT_EQ(rounds, 1) << "the round was played to its end";
}

// A player who starts the game from a launcher never sees the console: a window whose save
// another copy holds shows so in the window, with a Quit button, touches nothing in the data
// folder and ends with exit 2; the console still gets its one line.
TEST_F(IslandScreenshotTest, AWindowOnASaveAnotherCopyHoldsSaysSoAndWritesNothing) {
  const std::filesystem::path data = dir / "data";
  const std::string window = ISLAND_WINDOW_ENV;
  ASSERT_EQ(RunIsland("--frames 2 --data-dir " + data.string(), window).code, 0);
  // This test is the other copy: it holds the lock and says who it is, as the game does.
  const int held = ::open((data / "progress.lock").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
  const std::string pid = std::to_string(::getpid());
  ASSERT_EQ(::ftruncate(held, 0), 0);
  ASSERT_EQ(::pwrite(held, pid.data(), pid.size(), 0), static_cast<ssize_t>(pid.size()));
  const std::map<std::string, std::string> before = FilesUnder(data);
  ASSERT_TRUE(before.count("progress.db")) << "the first run made the store";

  const std::filesystem::path report = dir / "r.json";
  const std::filesystem::path shot = dir / "elsewhere.png";
  const Result shown = RunIsland("--seconds 1 --data-dir " + data.string() + " --report " +
                                     report.string() + " --screenshot " + shot.string(),
                                 window);
  EXPECT_EQ(shown.code, 2) << shown.output;
  EXPECT_EQ(shown.output.find("headless"), std::string::npos) << shown.output;
  EXPECT_NE(shown.output.find("the game is open elsewhere: another copy (process " + pid + ")"),
            std::string::npos)
      << shown.output;
  const nlohmann::json r = ReadJson(report);
  EXPECT_EQ(r["progress_saved"], false);
  EXPECT_EQ(r["quit_by_player"], false) << "it stayed up for the time asked";
  EXPECT_FALSE(r.contains("gold")) << "no game was played";
  const nlohmann::json panel = r["ui"]["Canvas/Message"];
  const nlohmann::json quit = r["ui"]["Canvas/Message/Quit"];
  ASSERT_TRUE(panel.is_object() && quit.is_object()) << r.dump();
  EXPECT_EQ(panel["shown"], true);
  EXPECT_EQ(quit["shown"], true);
  // On the screen, whole, and big enough to read; the button inside the panel.
  const int width = r["ui"]["screen"][0], height = r["ui"]["screen"][1];
  const float x = panel["rect"][0], y = panel["rect"][1], w = panel["rect"][2],
              h = panel["rect"][3];
  EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= width && y + h <= height) << panel.dump();
  EXPECT_GT(w, width * 0.6f) << panel.dump();
  const float qx = quit["rect"][0], qy = quit["rect"][1], qw = quit["rect"][2],
              qh = quit["rect"][3];
  EXPECT_TRUE(qx >= x && qy >= y && qx + qw <= x + w && qy + qh <= y + h) << quit.dump();
  // The picture shows the dark blue panel and the yellow button where the report says.
  const engine::PixelBuffer picture = OffscreenGame::ReadPng(shot);
  OffscreenGame::Keep(picture, "render_open_elsewhere.png");
  const glm::vec4 inPanel = AverageColour(picture, int(x) + 10, int(y + h) - 60, 20, 20);
  EXPECT_NEAR(inPanel.r, 0x17, 12);
  EXPECT_NEAR(inPanel.b, 0x6B, 12);
  const glm::vec4 button = AverageColour(picture, int(qx + qw / 2) - 60, int(qy) + 8, 20, 10);
  EXPECT_GT(button.r, 200.0f);
  EXPECT_LT(button.b, 120.0f);

  // A tap on Quit ends it at once, with the same exit code.
  const std::filesystem::path tap = dir / "quit.txt";
  std::ofstream(tap) << "0.3 press " << qx + qw / 2 << " " << qy + qh / 2 << "\n0.4 release "
                     << qx + qw / 2 << " " << qy + qh / 2 << "\n";
  const Result quitted = RunIsland("--seconds 60 --data-dir " + data.string() + " --report " +
                                       report.string() + " --input " + tap.string(),
                                   window);
  EXPECT_EQ(quitted.code, 2) << quitted.output;
  const nlohmann::json q = ReadJson(report);
  EXPECT_EQ(q["quit_by_player"], true);
  EXPECT_LT(q["game_time"].get<double>(), 5.0);

  EXPECT_EQ(FilesUnder(data), before) << "a copy that found the save taken wrote nothing";
  ::close(held);
  EXPECT_EQ(RunIsland("--frames 2 --data-dir " + data.string(), window).code, 0)
      << "the save is free once the other copy has gone";
}

TEST_F(IslandScreenshotTest, AnUnwritablePathIsOneLineAndLeavesNothing) {
  const auto shot = dir / "missing" / "shot.png";
  const Result r = RunIsland("--headless --seconds 0.1 --data-dir " + (dir / "data").string() +
                             " --screenshot " + shot.string());
  EXPECT_EQ(r.code, 2) << r.output;
  EXPECT_NE(r.output.find("screenshot"), std::string::npos) << r.output;
  EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  EXPECT_FALSE(std::filesystem::exists(shot));
}

}  // namespace
}  // namespace island::test
