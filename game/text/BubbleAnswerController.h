#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldVisitor.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace island {

/// One player's speech bubble in a word round. The local player's bubble shows what is being
/// typed (or the prompt "Answer.."), then the validated answer with its points and a marker
/// coloured by rarity; another player's bubble pops in when an answer arrives and pops out
/// later: 3 s after a wrong answer, or when asked, but never within 1.5 s of an answer.
class BubbleAnswerController final : public engine::Behaviour {
 public:
  static constexpr const char* kTypeName = "BubbleAnswerController";
  std::string_view TypeName() const override { return kTypeName; }
  void Describe(engine::FieldVisitor& v) override;

  // --- Scene configuration; each may be missing ---------------------------------------------
  engine::Ref<engine::GameObject> bubbleAnswer;  ///< The bubble.
  engine::Ref<engine::Label> answerText;         ///< The validated answer.
  engine::Ref<engine::Label> answerPoints;       ///< Its points ("+2", "0").
  engine::Ref<engine::Label> isTypingText;       ///< Typing indicator; only ever hidden here.
  engine::Ref<engine::Label> placeholderText;    ///< What is being typed, or the prompt.
  engine::Ref<engine::Image> pointImage;         ///< Marker coloured by the points.

  // --- Fixed colours ---------------------------------------------------------------------------
  const engine::Color regularAnswerColor = engine::Color::FromBytes(1, 215, 47);
  const engine::Color rareAnswerColor = engine::Color::FromBytes(253, 131, 36);
  const engine::Color superRareAnswerColor = engine::Color::FromBytes(185, 102, 243);
  const engine::Color wrongAnswerColor = engine::Color::FromBytes(184, 184, 184);
  const engine::Color placeHolderColor = engine::Color::FromBytes(164, 164, 164);

  // --- Runtime state -------------------------------------------------------------------------
  bool isCurrentPlayer = false;  ///< Whether this is the local player's bubble.
  int64_t lastAnswerShown = 0;   ///< Wall-clock milliseconds of the last pop-in.

  /// The prompt text of an empty local bubble.
  static constexpr const char* kPrompt = "Answer..";

  void SetIsCurrentPlayer(bool isCurrentPlayer = true);
  /// Redraws the bubble: a validated answer with its points, or (local bubble) the typed text.
  void UpdateAnswer(const std::optional<std::string>& answer, int points, bool validated = true);
  /// Shows a validated answer; another player's bubble pops in; a wrong one goes after 3 s.
  void ShowAnswer(const std::string& answer, int points);
  /// Hides the bubble after `delay` seconds (see the class comment for when it stays).
  void HideAnswer(float delay, bool forceHide = false);

  /// The marker colour of `points`: regular, rare, super rare, else wrong.
  engine::Color GetAnswerColor(int points) const;

 private:
  template <class G>
  static void ShowText(G* graphic, bool show);
  engine::Routine HideAnswerRoutine(float delay, bool forceHide);
};

}  // namespace island
