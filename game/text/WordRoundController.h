#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Ref.h"
#include "game/core/GameEvents.h"
#include "game/progress/Answer.h"
#include "game/progress/WordRoundRecord.h"
#include "game/text/WordList.h"

namespace engine {
class Label;
}

namespace island {

class BubbleAnswerController;
class GameOverUIController;
class HomeLoadingUIController;
class OmbrelInputField;

/// The word round (`--scene words`): the home loading screen while the round is set up, then
/// 60 s in which the player names as many things of a category as they can, typed on the
/// on-screen keyboard, against two to four computer players whose answers pop up in their
/// bubbles at a human pace; then the game-over screen with the rank. Answers score by the
/// category's word list (1 regular, 2 rare, 3 super rare, 0 wrong or repeated), small typos
/// forgiven. The last round and the best score are kept in the preference store.
class WordRoundController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "WordRoundController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;
  const engine::InvokeTable& Invocables() const override;
  /// Every category's word list is there and reads ("" when so): a missing, unreadable or
  /// broken one is a load error of the scene, naming the list and its file.
  std::string Validate() const override;

  /// Preference keys.
  static constexpr const char* kBestScoreKey = "words_best_score";
  static constexpr const char* kLastRoundKey = "words_last_round";
  /// The round's last seconds, each told as it begins (for a ticking clock).
  static constexpr int kLastSeconds = 5;

  // --- Scene configuration -----------------------------------------------------------------
  engine::Ref<HomeLoadingUIController> homeLoading;  ///< Title of the home loading screen.
  engine::Ref<engine::Label> bestScoreText;          ///< Best and last score on the home screen.
  engine::Ref<engine::Label> categoryText;           ///< The round's category.
  engine::Ref<engine::Label> countdownText;          ///< Time left.
  engine::Ref<engine::Label> scoreText;              ///< The local player's points.
  engine::Ref<OmbrelInputField> inputField;          ///< Where the keyboard writes.
  engine::Ref<BubbleAnswerController> localBubble;   ///< The local player's place and bubble.
  /// Up to four computer players' places. Every place (the local one too) has a "Name" and a
  /// "Score" label (the player's points so far) and may have an "Avatar" image.
  std::vector<engine::Ref<engine::GameObject>> opponentSlots;
  engine::Ref<GameOverUIController> gameOver;  ///< The game-over screen's labels.
  float roundSeconds = 60.0f;                  ///< Length of a round, seconds.
  float loadingSeconds = 1.5f;                 ///< Time on the loading screen, seconds.
  int opponents = 0;  ///< Computer players in a round; 0: two to four at random.

  /// One player of the round.
  struct Player {
    std::string name;
    std::string avatar;
    bool local = false;
    std::vector<Answer> answers;
    std::vector<std::string> used;  ///< Listed words already scored.
    int score = 0;
    int rank = 0;
    double nextAnswerAt = 0;  ///< Game time of a computer player's next answer.
    engine::Ref<BubbleAnswerController> bubble;
  };
  enum class Phase { Loading, Playing, Over };

  /// The category keys and titles the round draws from.
  static const std::vector<std::pair<std::string, std::string>>& Categories();

  /// Points of `typed` for `player` (recording the word as used when it scores).
  int Score(Player& player, const std::string& typed);
  /// The local player sends an answer (what Enter does).
  void SubmitLocal(const std::string& text);
  /// Ends the round now.
  void EndRound();
  /// Another round (the game-over screen's button).
  void PlayAgain();

  Phase phase() const { return phase_; }
  const std::string& category() const { return categoryTitle_; }
  /// The category's word list name ("fruit").
  const std::string& categoryKey() const { return categoryKey_; }
  const std::vector<Player>& players() const { return players_; }
  float timeLeft() const;
  /// The best score the store keeps.
  int bestScore() const;
  /// The last round read back from the store at start ("" category when none).
  const WordRoundRecord& storedRound() const { return stored_; }

  void OnStart() override;
  void OnUpdate() override;

 private:
  void BeginLoading();
  void BeginRound();
  void OpponentAnswer(Player& player);
  void ShowCountdown();
  void ShowPlayerScore(const Player& player);
  void Tell(GameEvent::Type type, int amount, bool byPlayer);
  void ShowHomeScores();
  void StoreRound();

  Phase phase_ = Phase::Loading;
  double phaseStart_ = 0;
  std::string categoryKey_, categoryTitle_;
  WordList words_;
  std::vector<WordList> otherLists_;
  std::vector<Player> players_;
  int shownSeconds_ = -1;
  WordRoundRecord stored_;
};

}  // namespace island
