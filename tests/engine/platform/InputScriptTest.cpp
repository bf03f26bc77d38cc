/*
 * Checks how touch scripts are read from text, written back and replayed into a scene. Parsing
 * gives touches in time order plus an optional header kept in comment lines, and a malformed line
 * raises an error that carries its line number. Loading from disk puts the file's path in front of
 * that error and turns away what is not a regular file or is too large. The player takes a parsed
 * script and must run before each scene step, so that the step sees the events due in it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "engine/core/Scene.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/InputScriptPlayer.h"
#include "tests/support/TempDir.h"

namespace engine::test {
namespace {

using Type = PointerEvent::Type;

TEST(InputScriptTest, ReadsEventsAndSkipsCommentsAndBlankLines) {
  // Windows line ends, tabs, blanks around the fields and exponents such as 1.25e0 must read the
  // same as the plain form.
  const InputScript script = InputScript::Parse(
      "# steer to the palm\n"
      "\n"
      "0 press 540 960\r\n"
      "  0.5\tdrag  600 1000.5  \n"
      "   # indented comment\n"
      "0.5 drag 620 1010\n"
      "1.25e0 release 620 1010");
  const auto& t = script.touches();
  ASSERT_EQ(t.size(), 4u);
  EXPECT_EQ(t[0].type, Type::Down);
  EXPECT_EQ(t[0].position, glm::vec2(540, 960));
  EXPECT_EQ(t[0].line, 3);
  EXPECT_EQ(t[1].type, Type::Move);
  EXPECT_EQ(t[1].position, glm::vec2(600, 1000.5f));
  EXPECT_DOUBLE_EQ(t[1].time, 0.5);
  EXPECT_EQ(t[2].time, t[1].time);  // equal times are fine
  EXPECT_EQ(t[3].type, Type::Up);
  // The script lasts until its last touch, here 1.25 s.
  EXPECT_DOUBLE_EQ(script.duration(), 1.25);
  EXPECT_TRUE(InputScript::Parse("").touches().empty());
  EXPECT_TRUE(InputScript::Parse("# nothing\n\n   \n").touches().empty());
}

struct BadScript {
  const char* text;
  // Counted from 1, with comments and blank lines included.
  int line;
  const char* message;  // part of what() after "line N: "
};

class MalformedScript : public ::testing::TestWithParam<BadScript> {};

TEST_P(MalformedScript, NamesTheLineAndTheProblem) {
  const BadScript& c = GetParam();
  try {
    InputScript::Parse(c.text);
    // Reached only when Parse did not throw; FAIL then ends the test, since there is no error to
    // examine.
    FAIL() << "accepted: " << c.text;
  } catch (const InputScriptError& e) {
    EXPECT_EQ(e.line(), c.line);
    const std::string what = e.what();
    EXPECT_THAT(what, ::testing::StartsWith("line " + std::to_string(c.line) + ": "));
    EXPECT_THAT(what, ::testing::HasSubstr(c.message));
    // The quoted input must not carry its line end into the message.
    EXPECT_EQ(what.find('\n'), std::string::npos);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedScript,
    ::testing::Values(
        BadScript{"0 press 1 2\n1 tap 3 4\n", 2,
                  "unknown action 'tap' (expected press, drag or release)"},
        BadScript{"0 press 1\n", 1, "got 3 fields"}, BadScript{"# c\n0 press\n", 2, "got 2 fields"},
        BadScript{"0\n", 1, "got 1 field"}, BadScript{"0 press 1 2 3 4\n", 1, "more than 5 fields"},
        BadScript{"0 press 1 2 # comment\n", 1, "more than 5 fields"},
        BadScript{"0 press 1 2 #\n", 1, "pointer '#' is not a whole number from 0 to 15"},
        BadScript{"0 press 1 2 16\n", 1, "pointer '16' is not a whole number"},
        BadScript{"# seed -1\n", 1, "seed '-1' is not a whole number"},
        BadScript{"0 press 1 2\n# frames 0\n", 2, "frames '0' is not a whole number above 0"},
        BadScript{"# step 0\n", 1, "step '0' must be above 0"},
        BadScript{"# screen 540*960\n", 1, "screen '540*960' is not WIDTHxHEIGHT"},
        BadScript{"soon press 1 2\n", 1, "time 'soon' is not a number"},
        BadScript{"0 press 1x 2\n", 1, "X '1x' is not a number"},
        BadScript{"0 press 1 nan\n", 1, "Y 'nan' is not a number"},
        BadScript{"inf press 1 2\n", 1, "time 'inf' is not a number"},
        BadScript{"0 press -1 2\n", 1, "X '-1' is negative"},
        BadScript{"-0.5 press 1 2\n", 1, "time '-0.5' is negative"},
        BadScript{"0 Press 1 2\n", 1, "unknown action 'Press'"},
        BadScript{"1 press 1 2\n\n0.5 release 1 2\n", 3, "time 0.5 is earlier than 1 on line 1"}));

TEST(InputScriptTest, WhatIsSavedReadsBackExactlyWithItsHeader) {
  TempDir dir;
  InputScriptHeader header;
  header.seed = 42;
  // 1/60 has no finite decimal form, so the saved digits must be enough to give the same double
  // back.
  header.step = 1.0 / 60.0;
  header.screenWidth = 540;
  header.screenHeight = 960;
  header.frames = 300;
  // Times as a window run sums them (floats added into a double), fingers numbered.
  std::vector<ScriptedTouch> touches;
  double time = 0;
  for (int i = 0; i < 5; ++i) {
    // Adding a float step to a double gives sums with long tails, which a rounded print would
    // lose.
    time += double(1.0f / 60.0f);
    ScriptedTouch t;
    t.time = time;
    t.type = i == 0 ? Type::Down : i == 4 ? Type::Up : Type::Move;
    t.position = {100.125f + float(i) / 3.0f, 900.5f};
    t.pointer = i < 2 ? 1 : 2;
    touches.push_back(t);
  }
  InputScript::Save(dir.path() / "run.txt", header, touches);
  const InputScript back = InputScript::Load(dir.path() / "run.txt");
  EXPECT_EQ(back.header().seed, 42u);
  EXPECT_EQ(back.header().step, 1.0 / 60.0);
  EXPECT_EQ(back.header().screenWidth, 540);
  EXPECT_EQ(back.header().screenHeight, 960);
  EXPECT_EQ(back.header().frames, 300);
  ASSERT_EQ(back.touches().size(), touches.size());
  for (size_t i = 0; i < touches.size(); ++i) {
    EXPECT_EQ(back.touches()[i].time, touches[i].time) << i;  // bit for bit
    EXPECT_EQ(back.touches()[i].position, touches[i].position) << i;
    EXPECT_EQ(back.touches()[i].type, touches[i].type) << i;
    EXPECT_EQ(back.touches()[i].pointer, touches[i].pointer) << i;
  }
  // Other comments are comments; a script without a header has none.
  const InputScript plain =
      InputScript::Parse("# seeds are sown here\n# seed of the bug: a long drag\n0 press 1 2\n");
  // 'seeds' is a different word from 'seed', and 'seed' followed by a whole phrase is left as
  // prose, whereas 'seed' with one bad value is an error.
  EXPECT_FALSE(plain.header().seed || plain.header().step || plain.header().screenWidth);
  // A touch without a fifth field belongs to pointer 0.
  EXPECT_EQ(plain.touches()[0].pointer, 0);
  // Save does not create missing directories; it reports the failure with the same error type as
  // reading.
  EXPECT_THROW(InputScript::Save(dir.path() / "no" / "such" / "dir.txt", header, touches),
               InputScriptError);
}

TEST(InputScriptTest, LoadNamesTheFile) {
  TempDir dir;
  WriteFile(dir.path() / "touches.txt", "0 press 1 2\n0.1 swipe 1 2\n");
  try {
    InputScript::Load(dir.path() / "touches.txt");
    FAIL();
  } catch (const InputScriptError& e) {
    // The path comes first, then the line number that Parse alone would report.
    EXPECT_THAT(e.what(),
                ::testing::StartsWith((dir.path() / "touches.txt").string() + ": line 2: "));
  }
  try {
    InputScript::Load(dir.path() / "absent.txt");
    FAIL();
  } catch (const InputScriptError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("absent.txt: cannot read"));
    EXPECT_EQ(e.line(), 0);
  }
}

// An endless file is refused once past the limit, not read whole into memory first.
TEST(InputScriptTest, AnEndlessOrHugeFileIsRefusedByName) {
  TempDir dir;
  // Valid 12-byte lines are added until the limit is passed, so the file ends up at most 12 bytes
  // too large and only its size can be the reason for refusing it.
  std::string big;
  while (big.size() <= InputScript::kMaxFileBytes) big += "0 press 1 2\n";
  WriteFile(dir.path() / "big.txt", big);
  // A pipe nobody writes would block the start for ever, a device never ends: neither is read.
  ASSERT_EQ(mkfifo((dir.path() / "pipe").c_str(), 0600), 0);
  const std::pair<std::filesystem::path, const char*> cases[] = {
      {"/dev/zero", ": not a regular file"},
      {dir.path() / "pipe", ": not a regular file"},
      {dir.path() / "big.txt", ": larger than 4 MiB"},
  };
  for (const auto& [file, says] : cases) {
    SCOPED_TRACE(file.string());
    try {
      InputScript::Load(file);
      FAIL();
    } catch (const InputScriptError& e) {
      EXPECT_THAT(e.what(), ::testing::StartsWith(file.string() + says));
    }
  }
}

TEST(InputScriptPlayerTest, PushesEachEventInTheFrameItFallsIn) {
  InputScriptPlayer player(
      InputScript::Parse("0 press 10 20\n"
                         "0.05 drag 11 21\n"
                         "0.05 drag 12 22\n"
                         "1 release 12 22\n"));
  Scene scene;
  const float dt = 1.0f / 60.0f;
  std::vector<std::pair<uint64_t, PointerEvent>> seen;  // frame, event
  // The frame cap ends the loop if the player does not finish; the script needs only 60 of the 200
  // frames.
  while (!player.finished() && scene.time().frameCount < 200) {
    // The events are looked at between BeforeStep and Step. At that point frameCount still holds
    // the number of finished steps, so the frame being fed is one more.
    player.BeforeStep(scene, dt);
    for (const PointerEvent& e : scene.input().pointerEvents())
      seen.emplace_back(scene.time().frameCount + 1, e);
    scene.Step(dt);
  }
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].first, 1u);  // t = 0 belongs to the first frame
  EXPECT_EQ(seen[0].second.type, Type::Down);
  EXPECT_EQ(seen[0].second.position, glm::vec2(10, 20));
  EXPECT_EQ(seen[0].second.pointerId, 0);
  EXPECT_EQ(seen[1].first, 3u);  // 0.05 s is the end of frame 3
  EXPECT_EQ(seen[2].first, 3u);
  EXPECT_EQ(seen[2].second.type, Type::Move);
  EXPECT_EQ(seen[3].first, 60u);  // sixty float steps of 1/60 still count as 1 s
  EXPECT_EQ(seen[3].second.type, Type::Up);
  EXPECT_FALSE(scene.input().pointerDown());
}

}  // namespace
}  // namespace engine::test
