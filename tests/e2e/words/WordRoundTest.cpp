// The word round and the typing demo on their real scenes: a whole round played by touch (typed
// answers in the local bubble, points as the word lists say, computer players answering, the
// game-over screen's rank, the stored best score on the next start), every player's place on
// every screen shape, and a damaged stored round.
#include <gtest/gtest.h>

#include "engine/core/KeyCode.h"
#include "engine/core/Log.h"
#include "engine/platform/TextEditEvents.h"
#include "engine/platform/WindowInput.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "game/progress/AudioManager.h"
#include "game/progress/Extensions.h"
#include "game/progress/Utility.h"
#include "game/setup/StoredValues.h"
#include "game/text/BubbleAnswerController.h"
#include "game/text/WordRoundController.h"
#include "game/ui/GameOverUIController.h"
#include "tests/game/fixture/GameWorld.h"
#include "tests/support/TempDir.h"

namespace island {
namespace {

using engine::test::ReadFile;

class WordRoundTest : public ::testing::Test {
 protected:
  void Open() {
    world.Load(ReadFile(testing::GameWorld::AssetDir() / "scenes" / "words.json"));
    world.Step();
  }
  WordRoundController& round() { return world.Get<WordRoundController>("Managers"); }
  const std::string& LabelText(const std::string& path) {
    return world.Get<engine::Label>(path).text();
  }
  void Tap(engine::GameObject& target) { ASSERT_TRUE(world.Tap(target)) << target.name(); }
  void Type(const std::string& word) {
    for (char c : word) {
      if (c == ' ') {
        Tap(world.Find("Canvas/Keyboard/Panel/Specials/Space"));
        continue;
      }
      engine::GameObject* key = nullptr;
      for (int row = 1; row < 4 && !key; ++row)
        key = world.scene().Find("Canvas/Keyboard/Panel/Row" + std::to_string(row) + "/Key_" + c);
      ASSERT_NE(key, nullptr) << c;
      Tap(*key);
    }
  }
  void Enter() { Tap(world.Find("Canvas/Keyboard/Panel/Specials/Enter")); }

  engine::LogCapture quiet;
  testing::GameWorld world;
};

TEST_F(WordRoundTest, ARoundPlayedByTouchScoresAndRanksAndTheBestScoreIsKept) {
  Open();
  EXPECT_TRUE(world.Find("Canvas/Home").activeSelf()) << "the loading screen first";
  EXPECT_EQ(LabelText("Canvas/Home/Main/Title"), "Word Round");
  EXPECT_EQ(LabelText("Canvas/Home/Main/Best"), "Best score: 0");
  ASSERT_TRUE(
      world.RunUntil([&] { return round().phase() == WordRoundController::Phase::Playing; }, 3));
  world.Run(0.3);  // the keyboard slides up
  EXPECT_FALSE(world.Find("Canvas/Home").activeSelf());
  EXPECT_EQ(LabelText("Canvas/InGame/Category"), round().category());
  const int opponents = static_cast<int>(round().players().size()) - 1;
  EXPECT_GE(opponents, 2);
  EXPECT_LE(opponents, 4);

  // Words of this round's list: two regular ones, a rare one with a typo, one again, one wrong.
  const std::string list = ReadFile(testing::GameWorld::AssetDir() / "text" / "words" /
                                    (round().categoryKey() + ".txt"));
  const WordList words = WordList::Parse(list, "test");
  std::vector<std::string> regular, rare;
  for (const WordList::Word& w : words.words()) {
    if (w.text.find(' ') != std::string::npos) continue;
    if (w.rarity == 1 && w.text.size() >= 4) regular.push_back(w.text);
    if (w.rarity == 2 && w.text.size() >= 5) rare.push_back(w.text);
  }
  ASSERT_GE(regular.size(), 2u);
  ASSERT_FALSE(rare.empty());
  const std::string typo = rare[0].substr(0, rare[0].size() - 1);  // one letter short

  Type(regular[0]);
  EXPECT_EQ(LabelText("Canvas/InGame/Players/Me/Bubble/Placeholder"),
            *Extensions::ToUpperFirstLetter(regular[0]))
      << "the typed answer shows in the bubble";
  Enter();
  EXPECT_EQ(LabelText("Canvas/InGame/Players/Me/Bubble/Answer"),
            *Extensions::ToUpperFirstLetter(regular[0]));
  EXPECT_EQ(LabelText("Canvas/InGame/Players/Me/Bubble/Points"), "+1");
  EXPECT_EQ(LabelText("Canvas/InGame/Players/Me/Score"), "1");
  for (const std::string& w : {regular[1], typo, regular[0], std::string("qqqq")}) {
    Type(w);
    Enter();
  }
  const WordRoundController::Player& me = round().players().front();
  ASSERT_EQ(me.answers.size(), 5u);
  const std::vector<int> points = {1, 1, 2, 0, 0};
  for (size_t i = 0; i < points.size(); ++i) EXPECT_EQ(me.answers[i].Points, points[i]) << i;
  EXPECT_EQ(me.score, 4);
  EXPECT_EQ(LabelText("Canvas/InGame/Score"), "4 points");

  ASSERT_TRUE(
      world.RunUntil([&] { return round().phase() == WordRoundController::Phase::Over; }, 65));
  int answered = 0;
  for (size_t i = 1; i < round().players().size(); ++i)
    answered += round().players()[i].answers.empty() ? 0 : 1;
  EXPECT_EQ(answered, opponents) << "every computer player answered";
  EXPECT_TRUE(world.Find("Canvas/GameOver").activeSelf());
  EXPECT_FALSE(world.Find("Canvas/InGame").activeSelf());
  const int rank = me.rank;
  EXPECT_EQ(LabelText("Canvas/GameOver/Panel/Rank"),
            std::to_string(rank) + Utility::GetRankingExtension(rank));
  const auto& over = world.Get<GameOverUIController>("Canvas/GameOver");
  EXPECT_EQ(world.Get<engine::Label>("Canvas/GameOver/Panel/Title").color,
            rank == 1 ? over.victoryColor : over.defeatColor);
  const std::string stored = world.preferences().GetString(WordRoundController::kLastRoundKey);
  EXPECT_EQ(stored.rfind("<WordRound><Category>", 0), 0u) << stored;
  EXPECT_EQ(world.preferences().GetInt(WordRoundController::kBestScoreKey), 4);

  // What the round sounded like: a click a key, each answer by its points, the last five
  // seconds, the end by the rank.
  const auto& audio = world.Get<AudioManager>("Managers/Audio");
  auto played = [&](const std::string& name) {
    for (size_t i = 0; i < audio.sounds.size(); ++i)
      if (audio.sounds[i].name == name) return audio.playCounts()[i];
    ADD_FAILURE() << "no sound " << name;
    return -1;
  };
  EXPECT_EQ(played("key_click"),
            static_cast<int>(2 * regular[0].size() + regular[1].size() + typo.size() + 4));
  EXPECT_EQ(played("answer_right"), 2);
  EXPECT_EQ(played("answer_rare"), 1);
  EXPECT_EQ(played("answer_wrong"), 2) << "the repeated word and the wrong one";
  EXPECT_EQ(played("tick"), WordRoundController::kLastSeconds);
  EXPECT_EQ(played(rank == 1 ? "round_won" : "round_over"), 1);
  EXPECT_EQ(played(rank == 1 ? "round_over" : "round_won"), 0);

  // Another round from the button (once the keyboard is down), then a new start of the game.
  world.Run(0.3);
  Tap(world.Find("Canvas/GameOver/Panel/Again"));
  EXPECT_EQ(played("tap"), 1);
  EXPECT_TRUE(world.Find("Canvas/Home").activeSelf());
  ASSERT_TRUE(
      world.RunUntil([&] { return round().phase() == WordRoundController::Phase::Playing; }, 3));
  EXPECT_TRUE(round().players().front().answers.empty());

  world.Restart();
  Open();
  EXPECT_EQ(LabelText("Canvas/Home/Main/Best"),
            "Best score: 4\nLast round: " + round().storedRound().Category + ", 4 points");
  ASSERT_EQ(round().storedRound().Answers.size(), 5u);
  EXPECT_EQ(round().storedRound().Answers[2].Points, 2);
}

// A fast typist on a hardware keyboard: several keys, their characters and Enter land in one
// frame (or a word is cut across frames). Each key counts once, in the order it was pressed,
// and Enter sends what was typed before it.
TEST_F(WordRoundTest, KeysTypedWithinAFrameKeepTheirOrderAndEnterSendsWhatCameBefore) {
  Open();
  ASSERT_TRUE(
      world.RunUntil([&] { return round().phase() == WordRoundController::Phase::Playing; }, 3));
  world.Run(0.3);
  engine::WindowInput window(world.scene());
  auto frame = [&](const std::vector<std::string>& parts) {
    std::vector<engine::WindowEvent> events;
    for (const std::string& part : parts) {
      if (part == "\n") {
        engine::TextEditEvents::AppendKey(engine::KeyCode::Return, events);
      } else {
        engine::TextEditEvents::AppendTyped(part, events);
      }
    }
    window.Handle(events);
    world.Step();
  };
  struct Case {
    const char* name;
    std::vector<std::vector<std::string>> frames;
    std::vector<std::string> sent;
  };
  const Case cases[] = {
      {"two words in one frame", {{"red", "\n", "blue", "\n"}}, {"RED", "BLUE"}},
      {"a letter twice", {{"apple", "\n"}}, {"APPLE"}},
      {"cut across frames", {{"re"}, {"d", "\n", "bl"}, {"ue", "\n"}}, {"RED", "BLUE"}},
  };
  size_t before = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& parts : c.frames) frame(parts);
    const std::vector<Answer>& answers = round().players().front().answers;
    ASSERT_EQ(answers.size(), before + c.sent.size());
    for (size_t i = 0; i < c.sent.size(); ++i) EXPECT_EQ(answers[before + i].Value, c.sent[i]);
    before = answers.size();
    world.Step(2);
    const auto& field = world.Get<engine::InputField>("Canvas/InGame/Answer");
    EXPECT_EQ(field.text(), "");
    EXPECT_TRUE(field.isFocused()) << "the caret waits for the next answer";
  }
}

// Every shape the island is tried on: phones, a tablet, desktop windows in landscape.
constexpr glm::ivec2 kShapes[] = {{1080, 1920}, {720, 1280},  {1080, 2400},
                                  {1536, 2048}, {1920, 1080}, {2400, 1080}};

// What must be readable on a screen: each named rect on the screen and clear of the others,
// of the keyboard and of its message line above it; and the keyboard itself a bounded share of
// the screen with keys of a size a thumb can hit.
void ExpectLaidOutOn(testing::GameWorld& world, glm::ivec2 shape,
                     const std::vector<std::string>& content) {
  SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
  auto rectOf = [&](const std::string& path) {
    return world.Get<engine::RectTransform>(path).screenRect().Normalized();
  };
  const engine::UiRect keyboard = rectOf("Canvas/Keyboard");
  const engine::UiRect infos = rectOf("Canvas/Keyboard/Panel/Infos");
  EXPECT_LE(keyboard.height, 0.45f * shape.y) << "the keyboard leaves most of the screen";
  const engine::UiRect key = rectOf("Canvas/Keyboard/Panel/Row1/Key_q");
  EXPECT_GE(key.height, 0.04f * shape.y) << "keys stay big enough to hit";
  EXPECT_GE(key.width, 0.6f * key.height);
  EXPECT_LE(key.width, 2.0f * key.height) << "keys keep a key's shape";
  for (size_t i = 0; i < content.size(); ++i) {
    const engine::UiRect r = rectOf(content[i]);
    EXPECT_TRUE(r.width > 0 && r.height > 0 && r.x >= -0.5f && r.y >= -0.5f &&
                r.xMax() <= shape.x + 0.5f && r.yMax() <= shape.y + 0.5f)
        << content[i] << " is off the screen: " << r.x << ", " << r.y << " size " << r.width
        << " x " << r.height;
    for (const auto& [cover, name] : {std::pair{keyboard, "the keyboard"}, {infos, "its message"}})
      EXPECT_EQ(
          engine::UiRect::Intersect(r, cover).width * engine::UiRect::Intersect(r, cover).height,
          0.0f)
          << content[i] << " lies under " << name;
    for (size_t j = 0; j < i; ++j) {
      const engine::UiRect both = engine::UiRect::Intersect(r, rectOf(content[j]));
      EXPECT_EQ(both.width * both.height, 0.0f) << content[i] << " covers " << content[j];
    }
  }
}

// A new answer pops its bubble in past its place's size; on every shape the bubble stays on the
// screen all the way through. The largest scale seen shows the pop-in was watched at its peak.
void ExpectNewBubblesStayOnTheScreen(testing::GameWorld& world, glm::ivec2 shape, int opponents) {
  SCOPED_TRACE(std::to_string(shape.x) + "x" + std::to_string(shape.y));
  std::vector<engine::GameObject*> bubbles;
  for (int i = 0; i < opponents; ++i) {
    const std::string slot = "Canvas/InGame/Players/Slot" + std::to_string(i);
    world.Get<BubbleAnswerController>(slot).ShowAnswer("pineapple", 2);
    bubbles.push_back(&world.Find(slot + "/Bubble"));
  }
  float largest = 0.0f;
  for (int frame = 0; frame < 20; ++frame) {
    world.Step();
    for (engine::GameObject* bubble : bubbles) {
      const engine::UiRect r =
          bubble->GetComponent<engine::RectTransform>()->screenRect().Normalized();
      largest = std::max(largest, bubble->transform().localScale().x);
      EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.xMax() <= shape.x + 0.5f &&
                  r.yMax() <= shape.y + 0.5f)
          << bubble->transform().parent()->gameObject().name() << "'s bubble leaves the screen at "
          << r.x << ", " << r.y << " size " << r.width << " x " << r.height << " (scale "
          << bubble->transform().localScale().x << ")";
    }
  }
  EXPECT_GE(largest, 1.2f);
}

TEST_F(WordRoundTest, EveryPlayerHasALabelledPlaceClearOfTheKeyboardOnEveryShape) {
  for (int opponents = 2; opponents <= 4; ++opponents) {
    SCOPED_TRACE(std::to_string(opponents) + " computer players");
    world.Restart();
    world.Load(ReadFile(testing::GameWorld::AssetDir() / "scenes" / "words.json"));
    round().opponents = opponents;
    ASSERT_TRUE(
        world.RunUntil([&] { return round().phase() == WordRoundController::Phase::Playing; }, 3));
    ASSERT_EQ(round().players().size(), static_cast<size_t>(opponents) + 1);
    std::vector<std::string> places = {"Canvas/InGame/Players/Me"};
    for (int i = 0; i < opponents; ++i)
      places.push_back("Canvas/InGame/Players/Slot" + std::to_string(i));
    for (size_t i = 0; i < places.size(); ++i) {
      const std::string& name = LabelText(places[i] + "/Name");
      EXPECT_EQ(name, round().players()[i].name) << places[i];
      EXPECT_FALSE(name.empty());
    }
    std::vector<std::string> content = {"Canvas/InGame/Category", "Canvas/InGame/Countdown",
                                        "Canvas/InGame/Score", "Canvas/InGame/Answer"};
    content.insert(content.end(), places.begin(), places.end());
    for (const glm::ivec2 shape : kShapes) {
      world.scene().input().SetScreenSize(shape);
      world.Run(0.3);  // the keyboard is up, fitted to the screen
      ExpectLaidOutOn(world, shape, content);
      ExpectNewBubblesStayOnTheScreen(world, shape, opponents);
    }
    // Every answer reads with its player: the latest one and the points so far.
    const WordRoundController::Player& first = round().players()[1];
    const size_t before = first.answers.size();
    ASSERT_TRUE(world.RunUntil(
        [&] { return first.answers.size() > before && first.answers.back().Points > 0; }, 40));
    EXPECT_EQ(LabelText("Canvas/InGame/Players/Slot0/Score"), std::to_string(first.score));
    EXPECT_EQ(LabelText("Canvas/InGame/Players/Slot0/Bubble/Answer"),
              *Extensions::ToUpperFirstLetter(first.answers.back().Value));
    EXPECT_TRUE(world.Find("Canvas/InGame/Players/Slot0/Bubble").activeInHierarchy());
  }
}

TEST(TypingDemoTest, TheTitleAndTheFieldStayClearOfTheKeyboardOnEveryShape) {
  engine::LogCapture quiet;
  testing::GameWorld world;
  world.Load(ReadFile(testing::GameWorld::AssetDir() / "scenes" / "keyboard.json"));
  world.Run(0.5);
  for (const glm::ivec2 shape : kShapes) {
    world.scene().input().SetScreenSize(shape);
    world.Run(0.1);
    ExpectLaidOutOn(world, shape, {"Canvas/Title", "Canvas/Answer"});
  }
}

// A stored round of many answers (made by another version, or by hand) is read in one pass
// while it is within the bound; a damaged or an overlong one is kept aside under
// words_last_round.original and the player is told, instead of being read at every start.
TEST_F(WordRoundTest, AStoredRoundIsReadInOnePassWithinABoundAndKeptAsideBeyondIt) {
  auto roundOf = [](int answers) {
    WordRoundRecord record{"A fruit", answers, {}};
    for (int i = 0; i < answers; ++i) record.Answers.emplace_back("w" + std::to_string(i), i % 4);
    return Extensions::Serialize(&record);
  };
  const std::string within = roundOf(1000);
  ASSERT_LT(within.size(), static_cast<size_t>(StoredValues::kMaxWordRoundBytes));
  world.preferences().SetString(WordRoundController::kLastRoundKey, within);
  world.Restart();
  Open();
  ASSERT_EQ(round().storedRound().Answers.size(), 1000u);
  EXPECT_EQ(round().storedRound().Answers[999].Value, "w999");
  EXPECT_EQ(round().storedRound().Answers[998].Points, 2);
  EXPECT_TRUE(StoredValues::Notices(world.scene()).empty());

  struct Case {
    const char* name;
    std::string stored;
    const char* says;
  };
  const Case cases[] = {
      {"damaged", "<WordRound><Score>lots", "not XML"},
      {"20,000 answers", roundOf(20000), "bytes, more than"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    world.preferences().DeleteAll();
    world.preferences().SetString(WordRoundController::kLastRoundKey, c.stored);
    world.Restart();
    Open();
    EXPECT_EQ(round().storedRound().Category, "");
    EXPECT_FALSE(world.preferences().HasKey(WordRoundController::kLastRoundKey));
    EXPECT_EQ(world.preferences().GetString(std::string(WordRoundController::kLastRoundKey) +
                                            ".original"),
              c.stored);
    ASSERT_EQ(StoredValues::Notices(world.scene()).size(), 1u);
    EXPECT_NE(StoredValues::Notices(world.scene())[0].find(c.says), std::string::npos)
        << StoredValues::Notices(world.scene())[0];
    EXPECT_EQ(LabelText("Canvas/Home/Main/Best"), "Best score: 0");
  }
}

}  // namespace
}  // namespace island
