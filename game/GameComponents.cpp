/*
 * Fills two global engine registries with the types a scene can contain and records which
 * components depend on others. The engine modules register their own components first, then the
 * game adds its classes to the same component registry. State machine behaviours go into a second
 * registry of their own. Last come the requirements, which tie a component's type name to the type
 * names a scene must also hold. All of this has to run before the first scene or animator is
 * loaded, because loading is when the entries are used.
 */
#include "game/GameComponents.h"

#include "engine/animation/AnimationComponents.h"
#include "engine/animation/StateMachineBehaviourRegistry.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/CoreComponents.h"
#include "engine/navigation/NavigationComponents.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/ui/UiComponents.h"
#include "game/characters/AimPoint.h"
#include "game/characters/AnimationSetBool.h"
#include "game/characters/BoolOperator2.h"
#include "game/characters/CameraController.h"
#include "game/characters/CrownController.h"
#include "game/characters/FootstepController.h"
#include "game/characters/Hand.h"
#include "game/characters/HealthBarController.h"
#include "game/characters/HelperManager.h"
#include "game/characters/PlayerController.h"
#include "game/characters/ResetTimer.h"
#include "game/characters/StackBarController.h"
#include "game/core/ClickManager.h"
#include "game/core/GameManager.h"
#include "game/core/MainManager.h"
#include "game/core/SceneLinkController.h"
#include "game/demo/CameraLogic.h"
#include "game/demo/Demo.h"
#include "game/demo/DemoCameraLogic.h"
#include "game/demo/DemoCharacterController.h"
#include "game/demo/DemoUI.h"
#include "game/demo/TargetMarkerController.h"
#include "game/progress/AnimationManager.h"
#include "game/progress/AudioManager.h"
#include "game/progress/EventSoundController.h"
#include "game/progress/SoundTriggerController.h"
#include "game/progress/UserManager.h"
#include "game/text/BubbleAnswerController.h"
#include "game/text/FocusInputField.h"
#include "game/text/KeyboardDemoController.h"
#include "game/text/KeyboardPanelController.h"
#include "game/text/OmbrelInputField.h"
#include "game/text/PlayerGridController.h"
#include "game/text/WordRoundController.h"
#include "game/ui/FeedbackController.h"
#include "game/ui/FpsCounterUIController.h"
#include "game/ui/GainPopup.h"
#include "game/ui/GameOverUIController.h"
#include "game/ui/GradientBackground.h"
#include "game/ui/GuideArrowController.h"
#include "game/ui/HomeLoadingUIController.h"
#include "game/ui/InGameUIController.h"
#include "game/ui/JoystickUIController.h"
#include "game/ui/KeyboardController.h"
#include "game/ui/PurchaseBurstController.h"
#include "game/ui/SettingsUIController.h"
#include "game/ui/TutorialUIController.h"
#include "game/ui/UIController.h"
#include "game/ui/UpgradeUIController.h"
#include "game/world/CoconutController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/FactoryWorkerController.h"
#include "game/world/GoldNuggetController.h"
#include "game/world/ProductionManager.h"
#include "game/world/SpotController.h"
#include "game/world/SpotRevealController.h"
#include "game/world/TribuneController.h"

namespace island {

void RegisterGameComponents() {
  engine::RegisterCoreComponents();
  engine::RegisterPhysicsComponents();
  engine::RegisterNavigationComponents();
  engine::RegisterAnimationComponents();
  engine::RegisterUiComponents();
  engine::RegisterAudioComponents();
  // Held by reference so that the entries land in the one global registry; a copy would collect
  // them and vanish when this function returns.
  auto& r = engine::ComponentRegistry::Global();
  // The class is passed only as a template argument, so its full definition has to be included
  // above. A new game component needs its header and a line in this list, and a requirement
  // further down as well if it uses a singleton without checking for it.
  r.Register<MainManager>();
  r.Register<GameManager>();
  r.Register<ClickManager>();
  r.Register<TutorialUIController>();
  r.Register<SceneLinkController>();
  r.Register<PlayerController>();
  r.Register<HelperManager>();
  r.Register<CameraController>();
  r.Register<HealthBarController>();
  r.Register<CrownController>();
  r.Register<StackBarController>();
  r.Register<FootstepController>();
  r.Register<UserManager>();
  r.Register<AnimationManager>();
  r.Register<AudioManager>();
  r.Register<EventSoundController>();
  r.Register<SoundTriggerController>();
  r.Register<UIController>();
  r.Register<InGameUIController>();
  r.Register<HomeLoadingUIController>();
  r.Register<GameOverUIController>();
  r.Register<SettingsUIController>();
  r.Register<UpgradeUIController>();
  r.Register<FpsCounterUIController>();
  r.Register<GradientBackground>();
  r.Register<JoystickUIController>();
  r.Register<GainPopup>();
  r.Register<FeedbackController>();
  r.Register<PurchaseBurstController>();
  r.Register<GuideArrowController>();
  r.Register<ProductionManager>();
  r.Register<SpotController>();
  r.Register<SpotRevealController>();
  r.Register<CoconutPalmController>();
  r.Register<CoconutController>();
  r.Register<FactoryController>();
  r.Register<FactoryWorkerController>();
  r.Register<GoldNuggetController>();
  r.Register<TribuneController>();
  r.Register<KeyboardController>();
  r.Register<BubbleAnswerController>();
  r.Register<KeyboardPanelController>();
  r.Register<OmbrelInputField>();
  r.Register<FocusInputField>();
  r.Register<KeyboardDemoController>();
  r.Register<WordRoundController>();
  r.Register<PlayerGridController>();
  r.Register<Hand>();
  r.Register<AimPoint>();
  // CameraLogic, DemoCameraLogic and the CameraController registered earlier are three separate
  // classes, and registering one does not cover the others.
  r.Register<CameraLogic>();
  r.Register<TargetMarkerController>();
  r.Register<DemoCameraLogic>();
  r.Register<Demo>();
  r.Register<DemoUI>();
  r.Register<DemoCharacterController>();
  // State behaviours, before any animator reads a state machine that names them.
  auto& states = engine::StateMachineBehaviourRegistry::Global();
  // These three are attached to animator states and not to scene objects, which is why they go to
  // this registry. An entry made in the component registry would not serve a state machine looking
  // here.
  states.Register<AnimationSetBool>();
  states.Register<BoolOperator2>();
  states.Register<ResetTimer>();

  // The singletons each behaviour reaches for without checking: a scene without them is
  // refused when it loads instead of crashing in its first frame.
  r.Require(PlayerController::kTypeName, {UserManager::kTypeName, AnimationManager::kTypeName});
  // The first name is the component that has the need, and the braces hold what must be present
  // with it. Using kTypeName instead of a quoted string means that a misspelt or removed class
  // fails to compile.
  r.Require(HelperManager::kTypeName, {UserManager::kTypeName});
  // All the listed names are needed together, not one of them: a scene with a SpotController, a
  // UserManager and a GameManager but no ProductionManager is still refused.
  r.Require(SpotController::kTypeName,
            {UserManager::kTypeName, GameManager::kTypeName, ProductionManager::kTypeName});
  r.Require(FactoryController::kTypeName, {GameManager::kTypeName, AnimationManager::kTypeName});
  // A worker's needs are listed apart from the factory's, since a requirement belongs to one type:
  // FactoryController asks for GameManager where the worker asks for UserManager.
  r.Require(FactoryWorkerController::kTypeName,
            {UserManager::kTypeName, AnimationManager::kTypeName});
  r.Require(GoldNuggetController::kTypeName, {UserManager::kTypeName, AnimationManager::kTypeName});
  r.Require(InGameUIController::kTypeName, {UserManager::kTypeName});
  r.Require(SpotRevealController::kTypeName, {UserManager::kTypeName});
  r.Require(UpgradeUIController::kTypeName, {UserManager::kTypeName});
  // None of the types required in this block has a requirement of its own, so there are no chains
  // or cycles to follow. GameManager and UIController end the search here, for example.
  r.Require(MainManager::kTypeName, {GameManager::kTypeName, UIController::kTypeName});
  r.Require(ClickManager::kTypeName, {GameManager::kTypeName});
  r.Require(TutorialUIController::kTypeName, {UIController::kTypeName});
}

}  // namespace island
