/*
 * Runs a timed word game as a cycle of three phases driven by OnUpdate. Loading picks a category,
 * reads the lists and rebuilds the players. Playing takes typed answers through keyboard callbacks
 * and invented ones from the opponents as they fall due, and both go through the same scoring.
 * Over ranks the players, stores the result and waits for another round. The local player is the
 * first entry of players_, which submitting, storing and the result screen rely on.
 */
#include "game/text/WordRoundController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/platform/Resources.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/core/GameEvents.h"
#include "game/core/GameServices.h"
#include "game/progress/Extensions.h"
#include "game/progress/Utility.h"
#include "game/text/BubbleAnswerController.h"
#include "game/text/OmbrelInputField.h"
#include "game/ui/GameOverUIController.h"
#include "game/ui/HomeLoadingUIController.h"
#include "game/ui/KeyboardController.h"
#include "game/ui/UIController.h"

namespace island {

namespace {

// The category's word list, or nullopt with what is wrong with it in `problem`.
std::optional<WordList> ReadList(engine::Scene& scene, const std::string& key,
                                 std::string& problem) {
  engine::Resources* resources = GameServices::Of(scene).resources;
  if (!resources) {
    problem = "word list '" + key + "' cannot be read: the game has no resources";
    return std::nullopt;
  }
  std::string error;
  const std::optional<std::string> text = resources->LoadText("words/" + key, &error);
  if (!text) {
    problem = "word list '" + key + "' cannot be read: " + error;
    return std::nullopt;
  }
  // Parse reports a broken line by throwing. It becomes plain text here, so that Validate can
  // return it and LoadList can log it.
  try {
    return WordList::Parse(*text, "words/" + key);
  } catch (const std::exception& e) {
    problem = e.what();
    return std::nullopt;
  }
}

// A list that cannot be read is logged and replaced by an empty one, so loading goes on: Match
// then finds no word, and OpponentAnswer checks for empty lists before drawing from them.
WordList LoadList(engine::Scene& scene, const std::string& key) {
  std::string problem;
  std::optional<WordList> list = ReadList(scene, key, problem);
  if (!list) engine::LogError(problem);
  return list ? std::move(*list) : WordList{};
}

// Looks at direct children only. The result is null when no child has the name or the child has no
// label, so callers test it before use.
engine::Label* LabelAt(engine::GameObject& slot, const char* name) {
  engine::GameObject* child = nullptr;
  for (engine::Transform* t : slot.transform().children())
    if (t->gameObject().name() == name) child = &t->gameObject();
  return child ? child->GetComponent<engine::Label>() : nullptr;
}

engine::Image* ImageAt(engine::GameObject& slot, const char* name) {
  for (engine::Transform* t : slot.transform().children())
    if (t->gameObject().name() == name) return t->gameObject().GetComponent<engine::Image>();
  return nullptr;
}

}  // namespace

const std::vector<std::pair<std::string, std::string>>& WordRoundController::Categories() {
  static const std::vector<std::pair<std::string, std::string>> categories = {
      {"fruit", "A fruit"},
      {"animal", "An animal"},
      {"colour", "A colour"},
      {"beach", "Something on a beach"},
  };
  return categories;
}

void WordRoundController::Describe(engine::FieldVisitor& v) {
  v.Field("homeLoading", homeLoading);
  v.Field("bestScoreText", bestScoreText);
  v.Field("categoryText", categoryText);
  v.Field("countdownText", countdownText);
  v.Field("scoreText", scoreText);
  v.Field("inputField", inputField);
  v.Field("localBubble", localBubble);
  v.Field("opponentSlots", opponentSlots);
  v.Field("gameOver", gameOver);
  v.Field("roundSeconds", roundSeconds);
  v.Field("loadingSeconds", loadingSeconds);
  v.Field("opponents", opponents);
}

std::string WordRoundController::Validate() const {
  // A round against a missing list would score every answer 0: the scene is refused instead,
  // before anything is played or stored. (The resources keep what they read for the rounds.)
  std::string problem;
  for (const auto& [key, title] : Categories())
    if (!ReadList(scene(), key, problem)) return problem;
  return {};
}

const engine::InvokeTable& WordRoundController::Invocables() const {
  // Both methods check phase_ themselves, so a call by name in the wrong phase does nothing.
  static const engine::InvokeTable table = engine::InvokeTable::Of<WordRoundController>({
      {"PlayAgain", &WordRoundController::PlayAgain},
      {"EndRound", &WordRoundController::EndRound},
  });
  return table;
}

void WordRoundController::OnStart() {
  // The last round, as the store kept it. A damaged or overlong entry has been kept aside by
  // the repair at the scene's set-up (and the player told); what is left is read in one pass.
  if (engine::PreferenceStore* store = GameServices::Of(scene()).preferences) {
    const std::string xml = store->GetString(kLastRoundKey);
    if (!xml.empty()) {
      // If reading throws, the assignment never happens and stored_ keeps its empty category,
      // which ShowHomeScores takes as no last round.
      try {
        stored_ = Extensions::Deserialize<WordRoundRecord>(xml);
      } catch (const AnswerError& e) {
        engine::LogWarning(std::string("the last word round in the store cannot be read: ") +
                           e.what());
      }
    }
  }
  BeginLoading();
}

int WordRoundController::bestScore() const {
  engine::PreferenceStore* store = GameServices::Of(scene()).preferences;
  return store ? store->GetInt(kBestScoreKey) : 0;
}

void WordRoundController::ShowHomeScores() {
  engine::Label* label = bestScoreText.get();
  if (!label) return;
  std::string text = "Best score: " + std::to_string(bestScore());
  // StoreRound replaces stored_ when a round is saved, so after PlayAgain this shows the round
  // just played, not the one read at start.
  if (!stored_.Category.empty())
    text += "\nLast round: " + stored_.Category + ", " + std::to_string(stored_.Score) + " points";
  label->SetText(text);
}

// Starts the cycle over, from OnStart and from PlayAgain. OnUpdate calls BeginRound once
// loadingSeconds have passed since phaseStart_. The players are built anew, so no score, answer or
// used word carries over into the next round.
void WordRoundController::BeginLoading() {
  phase_ = Phase::Loading;
  phaseStart_ = scene().time().time;
  if (UIController* ui = UIController::Instance()) {
    ui->ShowGameOverUI(false);  // brings the home screen
    ui->ShowInGameUI(false);
    ui->ShowKeyboard(false);
  }
  if (HomeLoadingUIController* loading = homeLoading.get()) loading->UpdateText("Word Round");
  ShowHomeScores();

  // Set the round up while the loading screen shows.
  engine::Random& random = scene().random();
  const auto& categories = Categories();
  // The upper bound of Range has to be exclusive here: four categories give an index of 0 to 3.
  const size_t pick = static_cast<size_t>(random.Range(0, static_cast<int>(categories.size())));
  categoryKey_ = categories[pick].first;
  categoryTitle_ = categories[pick].second;
  words_ = LoadList(scene(), categoryKey_);
  // The lists that were not picked supply the opponents' off-category answers. They are cleared
  // first because this runs again for each round.
  otherLists_.clear();
  for (size_t i = 0; i < categories.size(); ++i)
    if (i != pick) otherLists_.push_back(LoadList(scene(), categories[i].first));

  players_.clear();
  Player me;
  me.name = "You";
  me.local = true;
  me.bubble = localBubble;
  // The player's own place is labelled as the others are, without a picture.
  if (BubbleAnswerController* b = localBubble.get()) {
    if (engine::Label* name = LabelAt(b->gameObject(), "Name")) name->SetText(me.name);
    if (engine::Image* avatar = ImageAt(b->gameObject(), "Avatar"))
      avatar->gameObject().SetActive(false);
  }
  // The local player must go in before any opponent: SubmitLocal, EndRound and StoreRound take
  // players_.front() as the local one.
  players_.push_back(me);
  // A positive `opponents` fixes the number, otherwise 2 to 4 are drawn; the slots cap either.
  // With three slots and 4 drawn, three play. An unset slot still uses up its index, so it lowers
  // the number further.
  const int count = std::min(static_cast<int>(opponentSlots.size()),
                             opponents > 0 ? opponents : random.Range(2, 5));
  for (size_t i = 0; i < opponentSlots.size(); ++i) {
    engine::GameObject* slot = opponentSlots[i].get();
    if (!slot) continue;
    // Set both ways, since an earlier round may have hidden a slot this one needs. With a count of
    // 2 and four slots, 0 and 1 are shown, 2 and 3 hidden.
    slot->SetActive(static_cast<int>(i) < count);
    if (static_cast<int>(i) >= count) continue;
    Player p;
    p.name = Utility::GetRandomUsername(scene());
    p.avatar = Utility::GetRandomAvatar(scene());
    p.bubble = engine::Ref<BubbleAnswerController>(slot->GetComponent<BubbleAnswerController>());
    if (engine::Label* name = LabelAt(*slot, "Name")) name->SetText(p.name);
    if (engine::Image* avatar = ImageAt(*slot, "Avatar"))
      avatar->SetSprite(Utility::GetAvatar(scene(), p.avatar));
    if (BubbleAnswerController* b = p.bubble.get()) {
      // Hides an answer left over from the previous round.
      if (engine::GameObject* bubble = b->bubbleAnswer.get()) bubble->SetActive(false);
    }
    players_.push_back(p);
  }
}

void WordRoundController::BeginRound() {
  phase_ = Phase::Playing;
  phaseStart_ = scene().time().time;
  // timeLeft never goes below 0, so -1 matches no shown value and the first ShowCountdown of the
  // round is sure to write the label.
  shownSeconds_ = -1;
  engine::Random& random = scene().random();
  for (Player& p : players_) {
    // Each opponent draws its own delay, so they do not all answer at the same moment.
    if (!p.local) p.nextAnswerAt = phaseStart_ + random.Range(2.5f, 7.0f);
    ShowPlayerScore(p);
  }
  if (engine::Label* l = categoryText.get()) l->SetText(categoryTitle_);
  if (engine::Label* l = scoreText.get()) l->SetText("0 points");
  if (BubbleAnswerController* b = localBubble.get()) b->SetIsCurrentPlayer(true);

  UIController* ui = UIController::Instance();
  // Without a UI there is no keyboard to connect. The round still runs, and the next OnUpdate
  // writes the countdown.
  if (!ui) return;
  ui->ShowHomeUI(false);
  ui->ShowInGameUI(true);
  // The callbacks can run long after this call, so they hold a Ref and test it instead of
  // capturing a bare `this`. The first checks the phase itself; the second leaves that to
  // SubmitLocal.
  engine::Ref<WordRoundController> self(this);
  ui->UpdateKeyboardEvents(
      [self](const std::string& text) {
        WordRoundController* round = self.get();
        if (!round || round->phase_ != Phase::Playing) return;
        if (OmbrelInputField* f = round->inputField.get()) {
          f->SetText(text);
          f->SetCaretPosition(f->renderedLength());
        }
        if (BubbleAnswerController* b = round->localBubble.get()) b->UpdateAnswer(text, 0, false);
      },
      [self](const std::string& text) {
        if (WordRoundController* round = self.get()) round->SubmitLocal(text);
      });
  ui->ShowKeyboard(true, "");
  if (OmbrelInputField* f = inputField.get()) {
    f->SetText("");
    f->ActivateInputField();
  }
  ShowCountdown();
}

float WordRoundController::timeLeft() const {
  if (phase_ != Phase::Playing) return 0.0f;
  // The times are subtracted as doubles and only the small difference is narrowed, so a
  // long-running game clock does not cost precision.
  return std::max(0.0f, roundSeconds - static_cast<float>(scene().time().time - phaseStart_));
}

// Changes only player.used; adding the points and recording the answer is left to the caller. What
// is remembered is the listed word, not the typed one, so with "banana" listed, "bananna" after
// "banana" resolves to the same entry and scores 0.
int WordRoundController::Score(Player& player, const std::string& typed) {
  const WordList::MatchResult match = words_.Match(Utility::CleanString(typed));
  if (!match.word) return 0;
  if (std::find(player.used.begin(), player.used.end(), match.word->text) != player.used.end())
    return 0;  // the same word again
  player.used.push_back(match.word->text);
  return match.word->rarity;
}

void WordRoundController::SubmitLocal(const std::string& text) {
  // Text that cleans to nothing is dropped without a trace, while a wrong answer is recorded below
  // with 0 points.
  if (phase_ != Phase::Playing || Utility::CleanString(text).empty()) return;
  Player& me = players_.front();
  const int points = Score(me, text);
  me.answers.emplace_back(text, points);
  me.score += points;
  if (BubbleAnswerController* b = localBubble.get()) b->ShowAnswer(text, points);
  ShowPlayerScore(me);
  Tell(GameEvent::Type::AnswerScored, points, true);
  if (engine::Label* l = scoreText.get())
    l->SetText(std::to_string(me.score) + (me.score == 1 ? " point" : " points"));
  if (OmbrelInputField* f = inputField.get()) f->SetText("");
  if (UIController* ui = UIController::Instance()) {
    // Points are 0 or a rarity of 1 to 3, so the last branch can only mean 3.
    ui->ShowKeyboardInfosText(points == 0   ? "Not this time!"
                              : points == 1 ? "+1"
                              : points == 2 ? "Rare! +2"
                                            : "Super rare! +3");
  }
}

void WordRoundController::OpponentAnswer(Player& player) {
  engine::Random& random = scene().random();
  std::string word;
  const float roll = random.Value();
  // A repeat scores 0 through the used check. While the player has no used word, a roll such as
  // 0.1 falls through to the next branch, so an off-category word is likelier early on. Such a
  // word can still score if this round's list accepts it.
  if (roll < 0.15f && !player.used.empty()) {
    word = player.used[static_cast<size_t>(random.Range(0, static_cast<int>(player.used.size())))];
  } else if (roll < 0.3f && !otherLists_.empty()) {
    const WordList& other =
        otherLists_[static_cast<size_t>(random.Range(0, int(otherLists_.size())))];
    if (!other.words().empty())
      word = other.words()[static_cast<size_t>(random.Range(0, int(other.words().size())))].text;
  } else if (!words_.words().empty()) {
    // Mostly the common words, as people answer.
    std::vector<const WordList::Word*> pool;
    // A second roll below 0.8 limits the pool to rarity 1, otherwise the whole list is in it. If
    // the list has no word of rarity 1, the pool can be empty and no answer is given this time.
    const int most = random.Value() < 0.8f ? 1 : 3;
    for (const WordList::Word& w : words_.words())
      if (w.rarity <= most) pool.push_back(&w);
    if (!pool.empty()) word = pool[static_cast<size_t>(random.Range(0, int(pool.size())))]->text;
  }
  // Set before the return below: if no word was found and the old time stayed, OnUpdate would call
  // this again every frame.
  player.nextAnswerAt = scene().time().time + random.Range(4.0f, 9.0f);
  if (word.empty()) return;
  const int points = Score(player, word);
  player.answers.emplace_back(word, points);
  player.score += points;
  // A scored answer stays in its bubble until the next one, so every player's latest answer
  // can be read; a wrong one pops out by itself.
  if (BubbleAnswerController* b = player.bubble.get()) b->ShowAnswer(word, points);
  ShowPlayerScore(player);
  Tell(GameEvent::Type::AnswerScored, points, false);
}

void WordRoundController::Tell(GameEvent::Type type, int amount, bool byPlayer) {
  GameEvent event{type};
  event.amount = amount;
  event.byPlayer = byPlayer;
  GameEvents::Tell(scene(), event);
}

void WordRoundController::ShowPlayerScore(const Player& player) {
  BubbleAnswerController* b = player.bubble.get();
  if (!b) return;
  if (engine::Label* l = LabelAt(b->gameObject(), "Score"))
    l->SetText(std::to_string(player.score));
}

void WordRoundController::ShowCountdown() {
  // Rounded up, so 0.2 s left still shows 1 and 0 appears only when the time is up.
  const int seconds = static_cast<int>(std::ceil(timeLeft()));
  // Called every frame while playing, but goes on only when the whole second changes, so a tick is
  // told at most once for each value.
  if (seconds == shownSeconds_) return;
  shownSeconds_ = seconds;
  if (seconds > 0 && seconds <= kLastSeconds) Tell(GameEvent::Type::CountdownTick, seconds, true);
  if (engine::Label* l = countdownText.get()) {
    // Seconds are padded to two digits: 65 gives "1:05".
    const std::string s = std::to_string(seconds % 60);
    l->SetText(std::to_string(seconds / 60) + ":" + (s.size() < 2 ? "0" : "") + s);
  }
}

void WordRoundController::OnUpdate() {
  const double now = scene().time().time;
  if (phase_ == Phase::Loading) {
    if (now - phaseStart_ >= loadingSeconds) BeginRound();
    return;
  }
  if (phase_ != Phase::Playing) return;
  // Opponents go before the time check, so an answer due in the last frame still counts.
  for (Player& p : players_)
    if (!p.local && now >= p.nextAnswerAt) OpponentAnswer(p);
  // Must come before EndRound: once the phase is Over, OnUpdate returns early and the final "0:00"
  // would never be written.
  ShowCountdown();
  if (timeLeft() <= 0.0f) EndRound();
}

void WordRoundController::EndRound() {
  if (phase_ != Phase::Playing) return;
  // Set before anything else, so an answer sent or a second EndRound made during the steps below
  // is ignored.
  phase_ = Phase::Over;
  for (Player& p : players_) {
    p.rank = 1;
    // The rank is 1 plus the number of players with a strictly higher score, so ties share a rank:
    // scores 5, 5 and 3 give 1, 1 and 3. A tie for first therefore counts as a victory.
    for (const Player& q : players_) p.rank += q.score > p.score ? 1 : 0;
  }
  const Player& me = players_.front();
  if (OmbrelInputField* f = inputField.get()) f->DeactivateInputField();
  // Stored before the event is told, so whoever handles RoundOver already finds the new best
  // score.
  StoreRound();
  Tell(GameEvent::Type::RoundOver, me.rank, true);
  if (UIController* ui = UIController::Instance()) ui->ShowGameOverUI(true);
  if (GameOverUIController* over = gameOver.get()) {
    const bool won = me.rank == 1;
    if (engine::Label* l = over->titleText.get()) {
      l->SetText(won ? "Victory!" : "Defeat");
      l->color = won ? over->victoryColor : over->defeatColor;
    }
    if (engine::Label* l = over->rankText.get()) {
      l->SetText(std::to_string(me.rank) + Utility::GetRankingExtension(me.rank));
      l->color = won ? over->victoryColor : over->defeatColor;
    }
    if (engine::Label* l = over->descriptionText.get()) {
      std::string text = categoryTitle_ + ": you scored " + std::to_string(me.score) +
                         (me.score == 1 ? " point" : " points");
      // Starts at 1 because entry 0 is the local player, whose score is in the line above.
      for (size_t i = 1; i < players_.size(); ++i)
        text += "\n" + players_[i].name + ": " + std::to_string(players_[i].score);
      l->SetText(text);
    }
  }
}

void WordRoundController::StoreRound() {
  engine::PreferenceStore* store = GameServices::Of(scene()).preferences;
  if (!store) return;
  const Player& me = players_.front();
  WordRoundRecord record{categoryTitle_, me.score, me.answers};
  store->SetString(kLastRoundKey, Extensions::Serialize(&record));
  // The best score only rises; equalling it writes nothing.
  if (me.score > store->GetInt(kBestScoreKey)) store->SetInt(kBestScoreKey, me.score);
  // Kept in memory too, so the next loading screen shows this round without reading the store
  // again. With no store the method has returned earlier and stored_ stays as it was.
  stored_ = record;
}

void WordRoundController::PlayAgain() {
  // Only a finished round can be replaced, so a call during play does not throw away the running
  // one.
  if (phase_ != Phase::Over) return;
  BeginLoading();
}

}  // namespace island
