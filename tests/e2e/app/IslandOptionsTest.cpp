/*
 * Checks how command line flags become an IslandOptions, and how a touch script's header is then
 * merged into it. Parse takes the arguments as a list of strings and either returns the filled
 * options or throws std::invalid_argument, whose text the tests search for an expected fragment.
 * AdoptScriptHeader runs on options that are already parsed, so a header can fill in what the
 * flags left open but meets the same frame cap. The headers are built by hand here.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "app/IslandOptions.h"

namespace island {
namespace {

TEST(IslandOptionsTest, ReadsEveryFlag) {
  const IslandOptions o = IslandOptions::Parse(
      {"--headless", "--frames", "120",     "--dt",         "0.02",     "--seed",      "7",
       "--data-dir", "/tmp/x",   "--scene", "island",       "--screen", "720x1280",    "--record",
       "in.txt",     "--report", "r.json",  "--screenshot", "s.png",    "--autopilot", "--timeline",
       "t.csv",      "--chart",  "c.svg",   "--fps"});
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 120);
  EXPECT_FLOAT_EQ(o.dt, 0.02f);
  EXPECT_EQ(o.seed, 7u);
  EXPECT_TRUE(o.seedGiven);
  EXPECT_EQ(o.dataDir, "/tmp/x");
  EXPECT_EQ(o.screenWidth, 720);
  EXPECT_EQ(o.screenHeight, 1280);
  EXPECT_EQ(o.recordFile, "in.txt");
  // Parsed on its own because --input is refused together with --autopilot, which the long list
  // above contains.
  EXPECT_EQ(IslandOptions::Parse({"--input", "in.txt"}).inputFile, "in.txt");
  EXPECT_EQ(o.reportFile, "r.json");
  EXPECT_EQ(o.screenshotFile, "s.png");
  EXPECT_TRUE(o.autopilot);
  EXPECT_EQ(o.timelineFile, "t.csv");
  EXPECT_EQ(o.chartFile, "c.svg");
  EXPECT_TRUE(o.fps);
  // A length in seconds leaves the frame count without a value after parsing; --seconds also needs
  // its own call, as it excludes --frames.
  EXPECT_FALSE(IslandOptions::Parse({"--seconds", "2.5"}).frames);
  EXPECT_FALSE(IslandOptions::Parse({}).fps);
  EXPECT_FALSE(IslandOptions::Parse({}).seedGiven) << "a window then seeds from the clock";
}

TEST(IslandOptionsTest, BadFlagsAndValuesSayWhatIsWrong) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // Some rows pass each single limit and fail only in combination: 900000 seconds is below the
  // 1000000 allowed, but at 0.001 a step it makes 900000000 frames, nine times the cap. The scene
  // name with a line break expects a '?' in its place, and "./touches.txt" must be recognised as
  // the same file as "touches.txt".
  const Case cases[] = {
      {{"--fast"}, "unknown flag '--fast'"},
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "ten"}, "--frames expects a whole number, got 'ten'"},
      {{"--frames", "0"}, "--frames must be at least 1"},
      {{"--seconds", "-1"}, "--seconds must be above 0"},
      {{"--dt", "2"}, "--dt must be above 0 and at most 1 second"},
      {{"--dt", "1e999"}, "--dt expects a number"},
      {{"--seed", "-3"}, "--seed must not be negative"},
      {{"--screen", "1080"}, "--screen expects WIDTHxHEIGHT"},
      {{"--screen", "8x8"}, "--screen sizes must be between 16 and 16384"},
      {{"--scene", "../secrets"}, "--scene expects a scene name"},
      {{"--seconds", "1", "--frames", "2"}, "cannot be used together"},
      {{"--autopilot", "--input", "touches.txt"},
       "--autopilot and --input cannot be used together"},
      {{"--seconds", "1e30"}, "--seconds must be above 0 and at most 1000000"},
      {{"--seconds", "1e17", "--autopilot"}, "--seconds must be above 0 and at most 1000000"},
      {{"--frames", "9223372036854775807"}, "--frames must be at least 1 and at most 100000000"},
      {{"--seconds", "900000", "--dt", "0.001"},
       "--seconds 900000 at --dt 0.001 would be more than the 100000000 frames"},
      {{"--record", ""}, "--record needs a file name"},
      {{"--report", ""}, "--report needs a file name"},
      {{"--input", ""}, "--input needs a file name"},
      {{"--scene", "island\nmore"}, "got 'island?more'"},
      {{"--input", "touches.txt", "--record", "./touches.txt"}, "name the same file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      IslandOptions::Parse(c.args);
      // Records the failure without leaving the loop, so the remaining rows still run.
      ADD_FAILURE() << "accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // Holds for every row, but the scene name containing a line break is the one that puts it to
      // the test.
      EXPECT_EQ(std::string(e.what()).find('\n'), std::string::npos);
    }
  }
}

// A touch script's header sets the run as the flags would, and goes through the same caps.
TEST(IslandOptionsTest, ATouchScriptsHeaderIsHeldToTheCapsOfTheFlags) {
  struct Case {
    std::vector<std::string> args;
    engine::InputScriptHeader header;
    const char* message;  // nullptr: adopted
  };
  // The second row asks for 1000 / 1e-9 = 1e12 frames. In the third, --frames 5 wins over the
  // header, so the header's huge count is no error.
  const Case cases[] = {
      {{}, {.frames = 99999999999L}, "'# frames 99999999999' is more than the 100000000 frames"},
      {{"--seconds", "1000"}, {.step = 1e-9}, "'# step' 1e-09 would be more than the 100000000"},
      {{"--frames", "5"}, {.frames = 99999999999L}, nullptr},  // the flag holds
      {{}, {.step = 0.02, .frames = 300}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message ? c.message : "adopted");
    std::vector<std::string> args = c.args;
    // Every row gets the script's name, since a refusal must mention the file it came from.
    args.insert(args.end(), {"--input", "touches.txt"});
    IslandOptions o = IslandOptions::Parse(args);
    try {
      o.AdoptScriptHeader(c.header);
      EXPECT_EQ(c.message, nullptr) << "accepted";
      EXPECT_LE(*o.frames, IslandOptions::kMaxFrames);
    } catch (const std::invalid_argument& e) {
      // Has to be an ASSERT: it leaves the test before the null message reaches find().
      ASSERT_NE(c.message, nullptr) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("touches.txt"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace island
