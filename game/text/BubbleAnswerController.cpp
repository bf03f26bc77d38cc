/*
 * Draws one player's answer bubble and times its appearance and disappearance. UpdateAnswer
 * switches between two looks, the validated answer with its points and the local player's typing
 * line; ShowAnswer builds on it and adds the pop-in for other players. Hiding goes through
 * HideAnswerRoutine, which returns the local bubble to its prompt, or switches it off when forced,
 * and shrinks another player's bubble. SetIsCurrentPlayer should run first, since isCurrentPlayer
 * selects the path in these methods and starts as false.
 */
#include "game/text/BubbleAnswerController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/Extensions.h"

namespace island {

void BubbleAnswerController::Describe(engine::FieldVisitor& v) {
  v.Field("bubbleAnswer", bubbleAnswer);
  v.Field("answerText", answerText);
  v.Field("answerPoints", answerPoints);
  v.Field("isTypingText", isTypingText);
  v.Field("placeholderText", placeholderText);
  v.Field("pointImage", pointImage);
}

// Switches the whole game object on or off, not just the graphic, and skips references that are
// not set.
template <class G>
void BubbleAnswerController::ShowText(G* graphic, bool show) {
  if (graphic) graphic->gameObject().SetActive(show);
}

engine::Color BubbleAnswerController::GetAnswerColor(int points) const {
  switch (points) {
    case 1:
      return regularAnswerColor;
    case 2:
      return rareAnswerColor;
    case 3:
      return superRareAnswerColor;
    default:
      return wrongAnswerColor;
  }
}

// The flag has to be set before the call, because UpdateAnswer ignores typed text for a bubble
// that is not local. With false, nothing is redrawn.
void BubbleAnswerController::SetIsCurrentPlayer(bool isCurrent) {
  isCurrentPlayer = isCurrent;
  UpdateAnswer(std::string(), 0, false);
}

void BubbleAnswerController::UpdateAnswer(const std::optional<std::string>& answer, int points,
                                          bool validated) {
  // No answer means no change, unlike an empty string, which brings the prompt back.
  if (!answer) return;
  if (validated) {
    ShowText(isTypingText.get(), false);
    ShowText(placeholderText.get(), false);
    ShowText(answerText.get(), true);
    ShowText(answerPoints.get(), true);
    ShowText(pointImage.get(), true);
    if (engine::Label* l = answerText.get())
      l->SetText(Extensions::ToUpperFirstLetter(*answer).value_or(""));
    // 2 points read "+2", and 0 reads "0" without a sign.
    if (engine::Label* l = answerPoints.get())
      l->SetText(std::string(points != 0 ? "+" : "") + std::to_string(points));
    if (engine::Image* i = pointImage.get()) i->color = GetAnswerColor(points);
    return;
  }
  if (!isCurrentPlayer) return;
  // A forced hide may have switched the local bubble off, so typing brings it back.
  if (engine::GameObject* bubble = bubbleAnswer.get()) bubble->SetActive(true);
  ShowText(isTypingText.get(), false);
  ShowText(placeholderText.get(), true);
  ShowText(answerText.get(), false);
  // The points belong to the answer sent: beside the text being typed they would read as its.
  ShowText(answerPoints.get(), false);
  ShowText(pointImage.get(), false);
  if (engine::Label* l = placeholderText.get()) {
    if (answer->empty()) {
      l->SetText(kPrompt);
      l->color = placeHolderColor;
    } else {
      l->SetText(Extensions::ToUpperFirstLetter(*answer).value_or(""));
      l->color = engine::Color{0.0f, 0.0f, 0.0f, 1.0f};
    }
  }
  // A typed update cancels a pending hide (and any tween still running).
  StopAllCoroutines();
}

void BubbleAnswerController::ShowAnswer(const std::string& answer, int points) {
  UpdateAnswer(answer, points, true);
  engine::GameObject* bubble = bubbleAnswer.get();
  if (!isCurrentPlayer && bubble) {
    bubble->SetActive(true);
    // HideAnswerRoutine measures the bubble's age from this moment.
    lastAnswerShown = scene().wallClock().NowMs();
    if (AnimationManager* tweens = AnimationManager::Instance()) {
      engine::Transform* t = &bubble->transform();
      // Grows from nothing to 1.25 in 0.15 s, then settles to 1.0 in 0.1 s. Both tweens are
      // started now; the 0.15 at the end of the second is the length of the first and must change
      // with it.
      StartCoroutine(
          tweens->Scale(t, 0.0f, 1.25f, 0.15f, AnimationManager::Linear, AnimationEnd::None, 0.0f));
      StartCoroutine(
          tweens->Scale(t, 1.25f, 1.0f, 0.1f, AnimationManager::Linear, AnimationEnd::None, 0.15f));
    }
  }
  // Also applies to the local player, whose bubble then goes back to the prompt.
  if (points == 0) StartCoroutine(HideAnswerRoutine(3.0f, false));
}

void BubbleAnswerController::HideAnswer(float delay, bool forceHide) {
  StartCoroutine(HideAnswerRoutine(delay, forceHide));
}

engine::Routine BubbleAnswerController::HideAnswerRoutine(float delay, bool forceHide) {
  if (delay > 0) co_await engine::WaitSeconds{delay};
  // Fetched after the wait, since the bubble may have gone in the meantime.
  engine::GameObject* bubble = bubbleAnswer.get();
  if (isCurrentPlayer) {
    if (forceHide && bubble) {
      bubble->SetActive(false);
    } else {
      UpdateAnswer(std::string(), 0, false);
    }
    co_return;
  }
  const int64_t since = scene().wallClock().NowMs() - lastAnswerShown;
  // A hide asked for before a newer answer must not remove that answer: with a wrong answer at 0 s
  // and another at 2 s, the first hide wakes at 3 s, finds an age of 1000 ms and leaves the bubble
  // alone. forceHide skips this test.
  if ((since > 1500 || forceHide) && bubble) {
    if (AnimationManager* tweens = AnimationManager::Instance()) {
      engine::Transform* t = &bubble->transform();
      // Swells to 1.25 for 0.1 s, then shrinks to nothing. Only the second tween carries
      // AnimationEnd::Disable, as the object must stay active through the first.
      StartCoroutine(
          tweens->Scale(t, 1.0f, 1.25f, 0.1f, AnimationManager::Linear, AnimationEnd::None, 0.0f));
      StartCoroutine(tweens->Scale(t, 1.25f, 0.0f, 0.15f, AnimationManager::Linear,
                                   AnimationEnd::Disable, 0.1f));
    }
  }
}

}  // namespace island
