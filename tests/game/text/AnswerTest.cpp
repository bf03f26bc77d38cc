// Answers in their dictionary, JSON and XML forms, and the answer bubble's states and timings
// on the tween engine.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/progress/Answer.h"
#include "game/progress/Extensions.h"
#include "game/text/BubbleAnswerController.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

// The dictionary form is not symmetric: the writer emits V, P and OV, while the reader picks up
// only V and P, so a round trip loses the other values.
TEST(AnswerFormsTest, TheDictionaryFormWritesPointsAsTextAndItsReaderSkipsOtherValues) {
  const Answer answer("tree", 2, {"trees", "tre"});
  const Answer::Dictionary d = answer.ToDictionary();
  EXPECT_EQ(std::get<std::string>(d.at("V")), "tree");
  EXPECT_EQ(std::get<std::string>(d.at("P")), "2");
  EXPECT_EQ(std::get<std::vector<std::string>>(d.at("OV")).size(), 2u);
  // An answer without other values must leave the key out entirely, not store an empty list under
  // it.
  EXPECT_EQ(Answer("tree", 2).ToDictionary().count("OV"), 0u) << "no other values, no key";

  const Answer back = Extensions::ToAnswer(d);
  EXPECT_EQ(back.Value, "tree");
  EXPECT_EQ(back.Points, 2);
  EXPECT_FALSE(back.OtherValues) << "the dictionary reader does not read OV";
  // A missing P reads as 1 point, and blanks around the value are trimmed, so "  palm " comes back
  // as "palm".
  EXPECT_EQ(Extensions::ToAnswer(Answer::Dictionary{{"V", std::string("  palm ")}}).Points, 1);
  EXPECT_EQ(Extensions::ToAnswer(Answer::Dictionary{{"V", std::string("  palm ")}}).Value, "palm");
  // Only an absent P falls back to 1. One that is there but is not a number throws, so bad data
  // cannot pass as a one-point answer.
  EXPECT_THROW(Extensions::ToAnswer(Answer::Dictionary{{"P", std::string("two")}}), AnswerError);
}

// Each case pairs a JSON object with the answer it must yield. P may be a number or numeric text,
// blanks allowed, so " -1 " gives -1. Scalars in V and OV become text: 42 gives "42" and true
// gives "true". Trimming keeps the case of the letters, an explicit P of 0 is not replaced by the
// default 1, and an empty OV array is expected as an empty list instead of an absent one.
TEST(AnswerFormsTest, TheJsonReaderTakesEveryKeyAsOptional) {
  struct Case {
    const char* json;
    Answer expected;
  };
  const Case cases[] = {
      {R"({"V": " Tree ", "P": 3})", Answer("Tree", 3)},
      {R"({"V": "tree", "P": "2"})", Answer("tree", 2)},
      {R"({"V": "tree", "P": " -1 "})", Answer("tree", -1)},
      {R"({"V": "tree"})", Answer("tree", 1)},
      {R"({})", Answer("", 1)},
      {R"({"V": 42, "P": 0, "OV": ["a", 7, true]})", Answer("42", 0, {"a", "7", "true"})},
      {R"({"V": "x", "OV": [], "extra": null})", Answer("x", 1, std::vector<std::string>{})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The same text goes through both entry points, the one that parses a string and the one that
    // takes parsed JSON, so the two cannot drift apart.
    EXPECT_EQ(Extensions::ParseAnswer(c.json), c.expected);
    EXPECT_EQ(Extensions::ToAnswer(nlohmann::json::parse(c.json)), c.expected);
  }
}

TEST(AnswerFormsTest, AnswersThatDoNotFitSayWhy) {
  struct Case {
    const char* json;
    const char* message;
  };
  // The messages quote the offending value, so these texts are part of the contract. A fraction
  // such as 2.5 is refused, not rounded, and 99999999999, beyond the 32-bit limit of 2147483647,
  // gets the same message as a word. A P of null is an error although a missing P is fine. Broken
  // JSON must also surface as an AnswerError, not as the JSON library's own exception.
  const Case cases[] = {
      {R"({"V": "tree", "P": "two"})", "answer \"P\" is not an integer: \"two\""},
      {R"({"P": 2.5})", "answer \"P\" is not an integer: \"2.5\""},
      {R"({"P": "99999999999"})", "answer \"P\" is not an integer: \"99999999999\""},
      {R"({"P": null})", "answer \"P\" is not an integer: \"null\""},
      {R"({"OV": "tree"})", "answer \"OV\" must be an array, not string"},
      {R"(["tree", 2])", "an answer must be a JSON object, not array"},
      {R"({"V": )", "an answer is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // The catch is needed to compare the message, which EXPECT_THROW does not do. The failure
    // after the call is reached only when nothing was thrown.
    try {
      Extensions::ParseAnswer(c.json);
      ADD_FAILURE() << "no error";
    } catch (const AnswerError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

TEST(AnswerFormsTest, TheXmlFormHasNoDeclarationIndentationOrNamespaces) {
  const Answer answer("tree", 2, {"trees", "<&>"});
  const std::string xml = Extensions::Serialize(&answer);
  // The whole string is compared, so a change in element order, white space or escaping fails
  // here. The value <&> must come out as entities, and the next check shows they are turned back
  // on reading.
  EXPECT_EQ(xml,
            "<Answer><Value>tree</Value><Points>2</Points><OtherValues><string>trees</string>"
            "<string>&lt;&amp;&gt;</string></OtherValues></Answer>");
  EXPECT_EQ(Extensions::Deserialize<Answer>(xml), answer);
  // With an empty value and no other values, Value shrinks to an empty element, Points is still
  // written as 0, and there is no OtherValues element.
  const Answer plain("", 0);
  EXPECT_EQ(Extensions::Serialize(&plain), "<Answer><Value/><Points>0</Points></Answer>");
  EXPECT_EQ(Extensions::Deserialize<Answer>(Extensions::Serialize(&plain)), plain);
  // A null pointer serializes to an empty string. The type has to be spelled out because nullptr
  // gives the template nothing to deduce it from.
  EXPECT_EQ(Extensions::Serialize<Answer>(nullptr), "");
  // Bytes outside ASCII must survive the round trip unchanged.
  const Answer accented("\xC3\xA9t\xC3\xA9", 1);
  EXPECT_EQ(Extensions::Deserialize<Answer>(Extensions::Serialize(&accented)), accented);
}

TEST(AnswerFormsTest, XmlThatDoesNotFitTheTypeIsAnError) {
  struct Case {
    const char* xml;
    const char* message;  // the start of the message
  };
  // Cut-off text and empty text both count as not being XML. The other cases are well formed but
  // do not fit the type: a wrong root, a number that is not one, and a list item of the wrong
  // element name.
  const Case cases[] = {
      {"<Answer><Value>tree</Value>", "not XML: "},
      {"", "not XML: "},
      {"<Player><Value>tree</Value></Player>", "XML root element is <Player>, expected <Answer>"},
      {"<Answer><Points>many</Points></Answer>", "<Answer><Points> is not an integer: \"many\""},
      {"<Answer><OtherValues><int>3</int></OtherValues></Answer>",
       "<Answer><OtherValues> holds <int>, expected <string>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xml);
    try {
      Extensions::Deserialize<Answer>(c.xml);
      ADD_FAILURE() << "no error";
    } catch (const AnswerError& e) {
      // Searching backwards from position 0 can match only at the very start, so this is a prefix
      // test. It leaves the end of the "not XML: " messages free, since that part is not spelled
      // out in the cases.
      EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
    }
  }
  // Missing fields keep their defaults and unknown elements are ignored.
  EXPECT_EQ(Extensions::Deserialize<Answer>("<Answer><Extra>1</Extra></Answer>"), Answer());
}

// A bubble with its labels and marker, and the tween engine.
constexpr const char* kBubble = R"({"objects": [
  {"name": "Managers", "components": [{"type": "AnimationManager"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Player", "components": [{"type": "RectTransform"}, {"type": "BubbleAnswerController",
        "bubbleAnswer": "Canvas/Player/Bubble", "answerText": "Canvas/Player/Bubble/Answer",
        "answerPoints": "Canvas/Player/Bubble/Points", "isTypingText": "Canvas/Player/Bubble/Typing",
        "placeholderText": "Canvas/Player/Bubble/Placeholder", "pointImage": "Canvas/Player/Bubble/Marker"}],
     "children": [{"name": "Bubble", "active": false, "components": [{"type": "RectTransform"}], "children": [
        {"name": "Answer", "components": [{"type": "RectTransform"}, {"type": "Label"}]},
        {"name": "Points", "components": [{"type": "RectTransform"}, {"type": "Label"}]},
        {"name": "Typing", "components": [{"type": "RectTransform"}, {"type": "Label"}]},
        {"name": "Placeholder", "components": [{"type": "RectTransform"}, {"type": "Label"}]},
        {"name": "Marker", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]}]}]})";

// Holds a world with one player's bubble, which starts inactive. The helpers look objects up by
// path on every call, so a test reads the state as it is after the last step.
class BubbleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.Load(kBubble);
    world.Step();
  }
  BubbleAnswerController& bubble() { return world.Get<BubbleAnswerController>("Canvas/Player"); }
  engine::GameObject& Part(const char* name) {
    return world.Find(std::string("Canvas/Player/Bubble/") + name);
  }
  std::string TextOf(const char* name) { return Part(name).GetComponent<engine::Label>()->text(); }
  bool Up() { return world.Find("Canvas/Player/Bubble").activeSelf(); }
  // The x scale stands for the whole bubble; the tests follow the popping animation through it.
  float Scale() { return world.Find("Canvas/Player/Bubble").transform().localScale().x; }

  testing::GameWorld world;
};

// Time line of the first answer: shown at 0, overshooting at 0.15 s, settled at scale 1 by 0.3 s,
// still up at 3.05 s and gone by 3.4 s. No SetIsCurrentPlayer call is made, so the bubble is
// treated as another player's.
TEST_F(BubbleTest, AnotherPlayersWrongAnswerPopsInAndOutAndARareOneStays) {
  bubble().ShowAnswer("tree", 0);
  EXPECT_TRUE(Up());
  EXPECT_EQ(TextOf("Answer"), "Tree");
  EXPECT_EQ(TextOf("Points"), "0");
  EXPECT_EQ(Part("Marker").GetComponent<engine::Image>()->color, bubble().wrongAnswerColor);
  EXPECT_FALSE(Part("Placeholder").activeSelf());
  world.Run(0.15);
  EXPECT_NEAR(Scale(), 1.25f, 0.05f) << "popping in overshoots";
  world.Run(0.15);
  EXPECT_NEAR(Scale(), 1.0f, 1e-3f);
  world.Run(2.75);
  EXPECT_TRUE(Up());
  world.Run(0.35);
  EXPECT_FALSE(Up()) << "popped out 3 s after it came";

  // Three points bring a plus sign and the super rare colour, and no hide follows: after 5 s, well
  // past the 3 s of the wrong answer, the bubble is still at full size.
  bubble().ShowAnswer("tree", 3);
  EXPECT_EQ(TextOf("Points"), "+3");
  EXPECT_EQ(Part("Marker").GetComponent<engine::Image>()->color, bubble().superRareAnswerColor);
  world.Run(5.0);
  EXPECT_TRUE(Up());
  EXPECT_NEAR(Scale(), 1.0f, 1e-3f);
}

TEST_F(BubbleTest, AnAnswerLessThanOneAndAHalfSecondsOldStaysUp) {
  bubble().ShowAnswer("rock", 0);
  world.Run(2.5);
  // This answer arrives at 2.5 s, while the hide of the first one is due at 3 s. At that moment
  // the new answer is only 0.5 s old, under the 1.5 s limit, so the old hide must leave it alone.
  bubble().ShowAnswer("palm", 2);
  world.Run(1.0);  // the first hide ran 0.5 s after the second answer
  EXPECT_TRUE(Up());
  EXPECT_EQ(TextOf("Answer"), "Palm");
  EXPECT_NEAR(Scale(), 1.0f, 1e-3f);
}

TEST_F(BubbleTest, AForcedHidePopsOutAtOnce) {
  bubble().ShowAnswer("palm", 1);
  EXPECT_EQ(Part("Marker").GetComponent<engine::Image>()->color, bubble().regularAnswerColor);
  world.Run(0.3);
  // The first argument is the delay and the second forces the hide. The answer is just 0.3 s old
  // here, so without the force it would stay, as the second half of the test shows.
  bubble().HideAnswer(0, true);
  world.Run(0.3);
  EXPECT_FALSE(Up());
  bubble().ShowAnswer("palm", 1);
  world.Run(0.3);
  bubble().HideAnswer(0);
  world.Run(0.3);
  EXPECT_TRUE(Up()) << "unforced, a recent answer stays";
}

TEST_F(BubbleTest, TheLocalBubbleShowsThePromptTheTypedTextAndGoesBackToThePrompt) {
  // Marks the bubble as the local player's: it comes up at once, with only the prompt showing, and
  // from here on an ended answer returns to the prompt.
  bubble().SetIsCurrentPlayer();
  EXPECT_TRUE(Up());
  EXPECT_EQ(TextOf("Placeholder"), "Answer..");
  EXPECT_EQ(Part("Placeholder").GetComponent<engine::Label>()->color, bubble().placeHolderColor);
  EXPECT_FALSE(Part("Answer").activeSelf());
  EXPECT_FALSE(Part("Typing").activeSelf());
  // Typed text is shown in the Placeholder label, in black instead of the prompt's colour, with
  // the first letter raised and the rest lowered: "hELLO" becomes "Hello".
  bubble().UpdateAnswer("hELLO", 0, false);
  EXPECT_EQ(TextOf("Placeholder"), "Hello");
  EXPECT_EQ(Part("Placeholder").GetComponent<engine::Label>()->color, (engine::Color{0, 0, 0, 1}));

  bubble().ShowAnswer("hello", 0);
  EXPECT_TRUE(Part("Answer").activeSelf());
  EXPECT_FALSE(Part("Placeholder").activeSelf());
  world.Run(3.1);
  EXPECT_EQ(TextOf("Placeholder"), "Answer..") << "a wrong answer gives way to the prompt";
  EXPECT_TRUE(Part("Placeholder").activeSelf());

  bubble().ShowAnswer("hello", 0);
  EXPECT_TRUE(Part("Points").activeSelf());
  world.Run(1.0);
  bubble().UpdateAnswer("w", 0, false);  // typing again stops the pending hide
  // This runs to 4 s after the answer, past its 3 s hide. Had typing not cancelled that hide, the
  // prompt would have replaced the "W".
  world.Run(3.0);
  EXPECT_EQ(TextOf("Placeholder"), "W");
  EXPECT_FALSE(Part("Points").activeSelf()) << "the last answer's points do not stand by the next";
  bubble().UpdateAnswer(std::nullopt, 0, false);
  EXPECT_EQ(TextOf("Placeholder"), "W") << "no answer changes nothing";
  // One step is enough for the local bubble to be gone.
  bubble().HideAnswer(0, true);
  world.Step();
  EXPECT_FALSE(Up()) << "forced, the local bubble goes too";
}

}  // namespace
}  // namespace island
