#pragma once

#include <cstdint>
#include <vector>

#include "bot/BotFinger.h"
#include "bot/IslandView.h"
#include "bot/PathWalker.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "game/core/SharedTypes.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace island {

/// A player's way through the island, played by a program. Before every frame it looks at
/// the island and touches the screen as a player would: it fills its stack at a palm, carries
/// it to a factory and lifts the finger there, walks over the nuggets, pays into the cheapest
/// spot it can afford, and walks into the manager or HR zone to tap upgrade rows (hiring
/// helpers among them). It reads the scene only to decide; every action is a press, drag or
/// release on the screen. The game knows nothing of it.
class Autopilot {
 public:
  /// What the bot did, for the run report.
  struct Stats {
    long tasks = 0;               ///< Tasks started.
    long abandoned = 0;           ///< Tasks given up (blocked, timed out, or refused).
    long retries = 0;             ///< Walk-out-and-back-in retries at a factory, spot or zone.
    long overlayTaps = 0;         ///< Taps that dismissed an overlay in front of the game.
    long rowTaps = 0;             ///< Taps on upgrade-row buttons.
    long represses = 0;           ///< Finger lifted and pressed again because the player stopped.
    long presses = 0;             ///< Presses of the finger, taps included.
    long waits = 0;               ///< Waits of up to a second by a factory for room.
    long leftEarly = 0;           ///< Factories left mid-unloading: a helper was coming.
    double firstNuggetTime = -1;  ///< Game seconds when the first nugget appeared, or -1.
  };

  /// Seconds at the start in which the bot only looks (the scene sets itself up).
  static constexpr double kWarmupSeconds = 0.25;

  /// Plays on `scene` (already loaded); `seed` drives the bot's own choices (detours).
  Autopilot(engine::Scene& scene, uint64_t seed);

  /// Call before every frame: decides, and pushes this frame's touch event, if any.
  void BeforeFrame();

  /// Counters so far (path figures included).
  Stats stats() const;
  /// Walker figures: stuck checks, detours, routes planned.
  long stuckEvents() const { return walker_.stuckEvents(); }
  long detours() const { return walker_.detours(); }
  long plans() const { return walker_.plans(); }
  /// The current task's name ("gather", "deliver", "collect", "pay", "upgrade", "settle",
  /// "wait", "idle").
  const char* taskName() const;

 private:
  enum class Task { None, Gather, Deliver, Collect, Pay, Upgrade, Settle, Wait };
  enum class Phase { Walk, Act, StepOut };

  struct Failure {
    engine::Ref<engine::Object> target;
    double until = 0;
  };
  struct Purchase {
    bool spot = false;
    int price = 0;
    engine::Ref<SpotController> spotRef;
    UpgradeType upgrade = UpgradeType::PlayerCapacity;
    bool managerPanel = true;
  };

  void Decide(double now);
  void Run(double now);
  /// Walks to the goal and lifts the finger there, starting the act phase; then notes when
  /// `count` (the stack) last changed. True once acting.
  bool ArriveThenWatch(double now, int count);
  void RunGather(double now);
  void RunDeliver(double now);
  void RunCollect(double now);
  void RunPay(double now);
  void RunUpgrade(double now);
  /// Stands by a factory until its basket has room for the stack.
  void RunWait(double now);

  void Start(Task task, engine::Object* target, const glm::vec3& goal, float tolerance, double now,
             double budget);
  void Finish();
  void Abandon(double now, double penalty);
  /// Walks toward the walker's goal; true once there (the finger is still down then).
  bool Walk(double now);
  /// Begins walking out of `box`'s trigger and back, so that entering it again counts; a
  /// `retry` is counted in the stats (leaving a basket that filled up is not one).
  bool StepOutOf(const engine::Transform& box, double now, bool retry = true);
  void Steer(const glm::vec3& direction, double now);
  void StopFinger();
  /// Whether lifting the finger here would hand the stack to a factory it is not meant for.
  bool LiftWouldUnload() const;
  /// A screen point where a press reaches the touch receiver (not a panel or a button).
  bool ReceiverPoint(glm::vec2& point) const;
  bool ReceivesPress(glm::vec2 point) const;

  bool Failed(const engine::Object* target, double now) const;
  void MarkFailed(const engine::Object* target, double now, double seconds);
  bool BestPurchase(double now, Purchase& out) const;
  bool UpgradeWanted(UpgradeType type) const;
  /// The factory where `stack` coconuts turn into gold soonest; with `roomOnly`, only one whose
  /// basket stays within the bot's limit with them.
  const IslandView::Factory* BestFactory(const glm::vec3& from, double now, int stack,
                                         bool roomOnly) const;
  /// Whether `stack` more coconuts keep the factory's basket within the bot's limit, counting
  /// what helpers on their way bring.
  bool RoomFor(const FactoryController& factory, int stack) const;
  glm::vec3 PalmStandPoint(const IslandView::Palm& palm, const glm::vec3& from) const;
  glm::vec3 FactoryStandPoint(const IslandView::Factory& factory) const;
  glm::vec3 FactoryWaitPoint(const IslandView::Factory& factory) const;
  bool TapAffordableRow(bool managerPanel, double now);
  void WatchFirstNugget(double now);

  engine::Scene& scene_;
  IslandView view_;
  BotFinger finger_;
  PathWalker walker_;
  Stats stats_;

  Task task_ = Task::None;
  Phase phase_ = Phase::Walk;
  engine::Ref<engine::Object> target_;
  glm::vec3 goal_{0.0f};
  float tolerance_ = 0.35f;
  double taskStart_ = 0;
  double deadline_ = 0;
  double actStart_ = 0;
  double lastChange_ = 0;  // last time the thing the task waits on changed
  int lastCount_ = 0;      // stack size, price left or level the task watches
  int retries_ = 0;
  bool leaving_ = false;  // the step out of a factory ends the task (no walk back in)
  int dragsSincePress_ = 0;
  long tapFrame_ = -1000;  // frame of the last row tap
  bool wantManager_ = true;
  engine::Ref<GoldNuggetController> nugget_;
  double nuggetSince_ = 0;
  std::vector<Failure> failures_;
  std::vector<engine::Ref<GoldNuggetController>> nuggets_;  // reused scratch
  std::vector<engine::Ref<GoldNuggetController>> missed_;   // nuggets this visit could not reach
};

}  // namespace island
