#include "bot/Autopilot.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/navigation/NavMeshHit.h"
#include "engine/navigation/NavMeshSurface.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/PlayerController.h"
#include "game/core/ClickManager.h"
#include "game/progress/RunStats.h"
#include "game/ui/UpgradeUIController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/GoldNuggetController.h"
#include "game/world/SpotController.h"

namespace island {
namespace {

// How far the finger is pushed from where it went down, pixels: well past the drag
// threshold, short enough to stay on any phone screen.
constexpr float kDragRadius = 150.0f;
// Presses keep this far from the screen's edges, pixels, so a push never leaves the screen.
constexpr float kPressMargin = 180.0f;

// Pile sizes worth a walk: a full trip's worth (less once helpers fill the piles, which
// stop growing at 48), or a handful when the pile is close by.
constexpr int kRichPile = 20;
constexpr int kRichPileWithHelpers = 10;
constexpr int kRichPileWithCrew = 6;  // three helpers or more carry faster than the player
constexpr int kNearPile = 4;
constexpr float kNearPileDistance = 7.0f;

// What a spot's price counts for against an upgrade's when choosing what to save for.
constexpr float kSpotWeight = 0.6f;

// A basket that would hold more coconuts than this is a queue to walk past: the stack would
// wait there while another factory's worker stands idle.
constexpr int kFullBasket = 20;
// A queue this long somewhere means the factories are what holds the island back: faster
// workers and new factories come first then, more carriers later.
constexpr int kLongQueue = 10;
constexpr float kBottleneckWeight = 0.5f;  // worker speed and factory spots
constexpr float kCarrierWeight = 1.5f;     // hiring and the helpers' capacity
// How long the bot waits by a factory for room in its basket before looking again, seconds.
constexpr double kQueueWait = 1.0;

// How long one task may take in all before the bot gives up on it, game seconds.
constexpr double kTaskBudget = 45.0;

float GroundDistance(const glm::vec3& a, const glm::vec3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

template <class T>
T* As(const engine::Ref<engine::Object>& ref) {
  return dynamic_cast<T*>(ref.get());
}

}  // namespace

Autopilot::Autopilot(engine::Scene& scene, uint64_t seed)
    : scene_(scene), view_(scene), finger_(scene), walker_(seed * 2654435761ull + 17) {
  nuggets_.reserve(64);
  missed_.reserve(64);
  failures_.reserve(16);
  // The first nugget is heard from the factories' events, as the run report hears them.
  RunStats::Attach(scene_);
}

Autopilot::Stats Autopilot::stats() const {
  Stats s = stats_;
  s.presses = finger_.presses();
  return s;
}

const char* Autopilot::taskName() const {
  switch (task_) {
    case Task::Gather:
      return "gather";
    case Task::Deliver:
      return "deliver";
    case Task::Collect:
      return "collect";
    case Task::Pay:
      return "pay";
    case Task::Upgrade:
      return "upgrade";
    case Task::Settle:
      return "settle";
    case Task::Wait:
      return "wait";
    default:
      return "idle";
  }
}

void Autopilot::BeforeFrame() {
  const double now = scene_.time().time;
  view_.FindFixedParts();
  if (!view_.player()) return;
  if (finger_.Pump()) return;  // a tap's release has this frame
  if (now < kWarmupSeconds) return;
  WatchFirstNugget(now);

  // An overlay in front of the game (the tutorial) takes the first touch: tap it away.
  if (!finger_.down() && view_.tutorialOverlay()) {
    const glm::ivec2 screen = scene_.input().screenSize();
    finger_.Tap({screen.x * 0.5f, screen.y * 0.5f});
    ++stats_.overlayTaps;
    return;
  }

  if (task_ == Task::None) Decide(now);
  if (task_ != Task::None) Run(now);
}

void Autopilot::WatchFirstNugget(double now) {
  if (stats_.firstNuggetTime >= 0) return;
  if (scene_.Service<RunStats>().nuggetsMade > 0) stats_.firstNuggetTime = now;
}

// --- Choosing ------------------------------------------------------------------------------

bool Autopilot::UpgradeWanted(UpgradeType type) const {
  // Helpers only walk between palms and factories bought from spots, so hiring waits for
  // those, and the helpers' own upgrades wait for a helper.
  switch (type) {
    case UpgradeType::HelperHire:
      return view_.helpersHaveWork();
    case UpgradeType::HelperSpeed:
    case UpgradeType::HelperCapacity:
      return view_.helpers() > 0;
    default:
      return true;
  }
}

bool Autopilot::BestPurchase(double now, Purchase& out) const {
  // The cheapest thing first, where a spot counts for less than its price: what it builds
  // earns (or shelters) for the rest of the game, while an upgrade only speeds things up.
  // While a queue is long, what speeds the factories up comes first.
  bool bottleneck = false;
  for (const IslandView::Factory& f : view_.factories()) bottleneck |= f.load() >= kLongQueue;
  bool found = false;
  float bestCost = 1e30f;
  for (const IslandView::Spot& s : view_.spots()) {
    if (!s.spot || Failed(s.spot.get(), now)) continue;
    const float weight =
        bottleneck && s.type == SpotType::Factory ? kBottleneckWeight * kSpotWeight : kSpotWeight;
    const float cost = weight * static_cast<float>(s.priceLeft);
    if (cost < bestCost) {
      bestCost = cost;
      out = {};
      out.spot = true;
      out.price = s.priceLeft;
      out.spotRef = s.spot;
      found = true;
    }
  }
  for (const IslandView::Row& r : view_.rows()) {
    const int level = view_.level(r.type);
    if (level >= UpgradeUIController::kMaxLevel || !UpgradeWanted(r.type)) continue;
    bool zoneUsable = false;
    for (const IslandView::Zone& z : view_.zones()) {
      if (z.manager == r.managerPanel && z.zone && !Failed(z.zone.get(), now)) zoneUsable = true;
    }
    if (!zoneUsable) continue;
    const int price = UpgradeUIController::PriceAt(level);
    float weight = 1.0f;
    if (bottleneck && r.type == UpgradeType::WorkerSpeed) weight = kBottleneckWeight;
    if (bottleneck && (r.type == UpgradeType::HelperHire || r.type == UpgradeType::HelperCapacity))
      weight = kCarrierWeight;
    if (weight * static_cast<float>(price) < bestCost) {
      bestCost = weight * static_cast<float>(price);
      out = {};
      out.price = price;
      out.upgrade = r.type;
      out.managerPanel = r.managerPanel;
      found = true;
    }
  }
  return found;
}

const IslandView::Factory* Autopilot::BestFactory(const glm::vec3& from, double now, int stack,
                                                  bool roomOnly) const {
  // Seconds until the coconuts turn into gold: the walk there, and the queue in the basket
  // (with what helpers on their way bring) that the worker must get through first (1.33 s a
  // coconut at the base speed). With `roomOnly`, only baskets the whole stack fits into.
  const float perCoconut = 1.33f / std::max(0.1f, view_.workerSpeed());
  const IslandView::Factory* best = nullptr;
  float bestCost = 1e30f;
  for (const IslandView::Factory& f : view_.factories()) {
    if (!f.factory || Failed(f.factory.get(), now)) continue;
    if (roomOnly && f.load() + stack > kFullBasket) continue;
    const float cost =
        GroundDistance(from, f.position) / 5.0f + static_cast<float>(f.load()) * perCoconut;
    if (cost < bestCost) {
      bestCost = cost;
      best = &f;
    }
  }
  return best;
}

void Autopilot::Decide(double now) {
  view_.Refresh();
  PlayerController* pc = view_.player();
  const glm::vec3 pos = view_.playerPosition();
  const int stack = static_cast<int>(pc->coconutStack().size());
  const int capacity = pc->capacity();
  const int gold = view_.gold();

  // 1. Spend: the cheapest thing there is, once the gold covers it.
  Purchase buy;
  const bool haveBuy = BestPurchase(now, buy);
  if (haveBuy && gold >= buy.price) {
    if (buy.spot) {
      SpotController* spot = buy.spotRef.get();
      Start(Task::Pay, spot, spot->transform().position(), 0.45f, now, kTaskBudget);
      return;
    }
    for (const IslandView::Zone& z : view_.zones()) {
      engine::Transform* zone = z.zone.get();
      if (z.manager != buy.managerPanel || !zone || Failed(zone, now)) continue;
      wantManager_ = buy.managerPanel;
      Start(Task::Upgrade, zone, zone->position(), 0.5f, now, kTaskBudget);
      // Standing in the zone already: it opens again only after leaving it.
      if (IslandView::InsideTrigger(*zone, pos, 0.3f)) StepOutOf(*zone, now);
      return;
    }
  }

  // 2. Gold lying on a pile: worth the walk when it pays for the next purchase, when the
  //    pile is big, or when it is close by anyway.
  const IslandView::Factory* richest = nullptr;
  const IslandView::Factory* nearPile = nullptr;
  for (const IslandView::Factory& f : view_.factories()) {
    if (f.nuggets == 0 || !f.factory || Failed(f.factory.get(), now)) continue;
    if (!richest || f.nuggets > richest->nuggets) richest = &f;
    if (GroundDistance(pos, f.position) < kNearPileDistance && f.nuggets >= kNearPile)
      nearPile = &f;
  }
  const int need = haveBuy ? buy.price - gold : INT_MAX;
  const IslandView::Factory* pile = nearPile;
  const int helpers = view_.helpers();
  const int rich = helpers >= 3  ? kRichPileWithCrew
                   : helpers > 0 ? kRichPileWithHelpers
                                 : kRichPile;
  if (!pile && richest && (richest->nuggets >= need || richest->nuggets >= rich)) pile = richest;
  if (pile) {
    missed_.clear();
    nugget_.reset();
    Start(Task::Collect, pile->factory.get(), pile->position, 0.3f, now, kTaskBudget);
    return;
  }

  // 3. Carry: a full stack goes to a factory with room for it, or waits by the factory whose
  //    queue is shortest; otherwise fill it at the best palm.
  const IslandView::Factory* factory = BestFactory(pos, now, stack, true);
  if (stack >= capacity) {
    if (factory) {
      Start(Task::Deliver, factory->factory.get(), FactoryStandPoint(*factory), 0.4f, now,
            kTaskBudget);
      return;
    }
    if (const IslandView::Factory* queue = BestFactory(pos, now, stack, false)) {
      ++stats_.waits;
      Start(Task::Wait, queue->factory.get(), FactoryWaitPoint(*queue), 0.5f, now, kTaskBudget);
      return;
    }
  }
  const IslandView::Palm* palm = nullptr;
  const IslandView::Palm* nearestPalm = nullptr;
  float bestScore = -1e9f, nearest = 1e9f;
  for (const IslandView::Palm& p : view_.palms()) {
    if (!p.palm || Failed(p.palm.get(), now)) continue;
    const float d = GroundDistance(pos, p.position);
    if (d < nearest) {
      nearest = d;
      nearestPalm = &p;
    }
    if (p.waiting == 0) continue;
    // Coconuts that fit in the stack, against the walk there (a unit of walk is worth a
    // tenth of a coconut).
    const float score = static_cast<float>(std::min(p.waiting, capacity - stack)) - 0.1f * d;
    if (score > bestScore) {
      bestScore = score;
      palm = &p;
    }
  }
  if (palm) {
    Start(Task::Gather, palm->palm.get(), PalmStandPoint(*palm, pos), 0.35f, now, kTaskBudget);
    return;
  }
  if (stack > 0 && factory) {
    Start(Task::Deliver, factory->factory.get(), FactoryStandPoint(*factory), 0.4f, now,
          kTaskBudget);
    return;
  }
  if (richest) {
    missed_.clear();
    nugget_.reset();
    Start(Task::Collect, richest->factory.get(), richest->position, 0.3f, now, kTaskBudget);
    return;
  }
  if (nearestPalm) {
    // Nothing grown anywhere yet: wait under the nearest palm.
    Start(Task::Gather, nearestPalm->palm.get(), PalmStandPoint(*nearestPalm, pos), 0.35f, now,
          kTaskBudget);
    return;
  }
  // Nothing to do at all (failures everywhere): forget them and look again next frame.
  failures_.clear();
}

glm::vec3 Autopilot::PalmStandPoint(const IslandView::Palm& palm, const glm::vec3& from) const {
  // Beside the trunk on the player's side, turned round the palm until the point lies in no
  // spot (a release there would pay into it), no factory (it would take the stack) and no
  // upgrade zone.
  glm::vec3 dir(from.x - palm.position.x, 0.0f, from.z - palm.position.z);
  const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  dir = len > 1e-3f ? dir / len : glm::vec3(0, 0, 1);
  constexpr float kStep = 0.6981317f;  // 40 degrees
  for (int i = 0; i < 9; ++i) {
    const float a = kStep * static_cast<float>((i + 1) / 2) * ((i % 2) ? 1.0f : -1.0f);
    const float c = std::cos(a), s = std::sin(a);
    const glm::vec3 d(dir.x * c - dir.z * s, 0.0f, dir.x * s + dir.z * c);
    const glm::vec3 point = palm.position + d * 1.4f;
    if (!view_.InsideOtherTrigger(point, nullptr)) return point;
  }
  return palm.position + dir * 1.4f;
}

glm::vec3 Autopilot::FactoryWaitPoint(const IslandView::Factory& factory) const {
  // Just outside the factory's trigger on the basket side: a release there unloads nothing,
  // and the walk in is short once the basket has room.
  static constexpr glm::vec3 kOffsets[] = {
      {-1.2f, 0, 5.0f}, {-4.2f, 0, 1.6f}, {0, 0, 5.4f}, {4.2f, 0, 1.6f}};
  for (const glm::vec3& offset : kOffsets) {
    const glm::vec3 point = factory.position + factory.rotation * offset;
    if (!view_.InsideOtherTrigger(point, nullptr)) return point;
  }
  return factory.position + factory.rotation * kOffsets[0];
}

bool Autopilot::RoomFor(const FactoryController& factory, int stack) const {
  return factory.GetNumberOfCoconuts() + view_.Incoming(factory) + stack <= kFullBasket;
}

glm::vec3 Autopilot::FactoryStandPoint(const IslandView::Factory& factory) const {
  // In front of the building by the basket, outside every other trigger: the last trigger
  // entered hears the release, and it must be this factory's.
  static constexpr glm::vec3 kOffsets[] = {
      {-1.2f, 0, 2.4f}, {-2.2f, 0, 1.6f}, {0, 0, 3.0f}, {2.2f, 0, 1.6f}};
  for (const glm::vec3& offset : kOffsets) {
    const glm::vec3 point = factory.position + factory.rotation * offset;
    if (!view_.InsideOtherTrigger(point, factory.factory ? &factory.factory->transform() : nullptr))
      return point;
  }
  return factory.position + factory.rotation * kOffsets[0];
}

// --- Tasks ---------------------------------------------------------------------------------

void Autopilot::Start(Task task, engine::Object* target, const glm::vec3& goal, float tolerance,
                      double now, double budget) {
  task_ = task;
  phase_ = Phase::Walk;
  target_ = target;
  goal_ = goal;
  tolerance_ = tolerance;
  taskStart_ = now;
  deadline_ = now + budget;
  actStart_ = now;
  lastChange_ = now;
  lastCount_ = -1;
  retries_ = 0;
  ++stats_.tasks;
  walker_.SetGoal(view_.navMesh(), goal, tolerance);
}

void Autopilot::Finish() {
  task_ = Task::None;
  leaving_ = false;
  walker_.Clear();
}

void Autopilot::Abandon(double now, double penalty) {
  MarkFailed(target_.get(), now, penalty);
  ++stats_.abandoned;
  Finish();
}

bool Autopilot::Failed(const engine::Object* target, double now) const {
  for (const Failure& f : failures_) {
    if (f.until > now && f.target.get() == target) return true;
  }
  return false;
}

void Autopilot::MarkFailed(const engine::Object* target, double now, double seconds) {
  if (!target) return;
  // Expired entries make room, so the list stays as small as the failures in force.
  failures_.erase(std::remove_if(failures_.begin(), failures_.end(),
                                 [now](const Failure& f) { return f.until <= now || !f.target; }),
                  failures_.end());
  failures_.push_back(
      {engine::Ref<engine::Object>(const_cast<engine::Object*>(target)), now + seconds});
}

void Autopilot::Run(double now) {
  if (now > deadline_) {
    Abandon(now, 10.0);
    return;
  }
  if (phase_ == Phase::StepOut) {
    if (!Walk(now)) return;
    if (leaving_) {
      Finish();  // walked off with the rest of the stack
      return;
    }
    // Outside again: back to the real goal, which now counts as a fresh entry.
    phase_ = Phase::Walk;
    walker_.SetGoal(view_.navMesh(), goal_, tolerance_);
    return;
  }
  switch (task_) {
    case Task::Gather:
      RunGather(now);
      break;
    case Task::Deliver:
      RunDeliver(now);
      break;
    case Task::Collect:
      RunCollect(now);
      break;
    case Task::Pay:
      RunPay(now);
      break;
    case Task::Upgrade:
      RunUpgrade(now);
      break;
    case Task::Wait:
      RunWait(now);
      break;
    case Task::Settle:
      // The game moves the player off a finished spot and holds it for a moment.
      if (now - taskStart_ >= 0.7) Finish();
      break;
    case Task::None:
      break;
  }
}

bool Autopilot::Walk(double now) {
  const glm::vec3 direction = walker_.Update(view_.playerPosition(), now);
  if (walker_.arrived()) return true;
  if (walker_.failed()) {
    Abandon(now, 15.0);
    return false;
  }
  Steer(direction, now);
  return false;
}

bool Autopilot::StepOutOf(const engine::Transform& box, double now, bool retry) {
  (void)now;
  // Out across the nearest side, far enough to leave the trigger, onto the mesh.
  const glm::vec3 center = box.position();
  const glm::vec3 pos = view_.playerPosition();
  glm::vec3 dir(pos.x - center.x, 0.0f, pos.z - center.z);
  float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  if (len < 0.2f) {
    dir = glm::vec3(-center.x, 0.0f, -center.z);  // toward the middle of the island
    len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
  }
  dir = len > 1e-3f ? dir / len : glm::vec3(0, 0, 1);
  float reach = 2.0f;
  while (reach < 8.0f && IslandView::InsideTrigger(box, center + dir * reach, 0.6f)) reach += 0.5f;
  glm::vec3 point = center + dir * reach;
  if (engine::NavMeshSurface* mesh = view_.navMesh()) {
    engine::NavMeshHit hit;
    if (mesh->SamplePosition(point, 2.0f, hit)) point = hit.position;
  }
  if (retry) {
    ++retries_;
    ++stats_.retries;
  }
  phase_ = Phase::StepOut;
  walker_.SetGoal(view_.navMesh(), point, 0.4f);
  return true;
}

bool Autopilot::ArriveThenWatch(double now, int count) {
  if (phase_ == Phase::Walk) {
    if (!Walk(now)) return false;
    StopFinger();
    phase_ = Phase::Act;
    actStart_ = now;
    lastChange_ = now;
    lastCount_ = count;
    return false;
  }
  if (count != lastCount_) {
    lastCount_ = count;
    lastChange_ = now;
  }
  return true;
}

void Autopilot::RunGather(double now) {
  CoconutPalmController* palm = As<CoconutPalmController>(target_);
  PlayerController* pc = view_.player();
  const int stack = static_cast<int>(pc->coconutStack().size());
  if (!palm || !palm->isLive() || stack >= pc->capacity()) {
    Finish();
    return;
  }
  if (!ArriveThenWatch(now, stack)) return;
  // Standing under the palm while it hands coconuts out.
  if (!IslandView::InsideTrigger(palm->transform(), view_.playerPosition())) {
    phase_ = Phase::Walk;  // pushed out (a helper, a building): walk back in
    walker_.SetGoal(view_.navMesh(), goal_, tolerance_);
    return;
  }
  // A palm grows one coconut every 4 seconds: wait about that long for the next one.
  const double idle = now - lastChange_;
  // Helpers under the same palm take turns with the player, so a palm that still has
  // coconuts can keep the player waiting too.
  if ((stack > 0 && (idle > 4.5 || now - actStart_ > 20.0)) || idle > 8.0) Finish();
}

void Autopilot::RunDeliver(double now) {
  FactoryController* factory = As<FactoryController>(target_);
  const int stack = static_cast<int>(view_.player()->coconutStack().size());
  if (!factory || !factory->isLive() || stack == 0) {
    Finish();
    return;
  }
  // A helper may have filled the basket on the way: look again before lifting the finger.
  if (phase_ == Phase::Walk && !RoomFor(*factory, stack)) {
    Finish();
    return;
  }
  // Lifting the finger inside the factory starts the unloading.
  if (!ArriveThenWatch(now, stack)) return;
  // A helper set off for this basket while the stack goes in: walk off with the rest rather
  // than pile both into it.
  if (factory->GetNumberOfCoconuts() + view_.Incoming(*factory) + stack > kFullBasket) {
    ++stats_.leftEarly;
    leaving_ = true;
    StepOutOf(factory->transform(), now, false);
    return;
  }
  // No coconut taken for a while: the factory did not hear this release (another trigger
  // took it). Walking out and in again registers it anew.
  if (now - lastChange_ > 0.8) {
    if (retries_ >= 2) {
      Abandon(now, 20.0);
      return;
    }
    StepOutOf(factory->transform(), now);
  }
}

void Autopilot::RunWait(double now) {
  FactoryController* factory = As<FactoryController>(target_);
  if (!factory || !factory->isLive()) {
    Finish();
    return;
  }
  if (!ArriveThenWatch(now, 0)) return;
  // Room now, or time to look around again (another basket may have drained first).
  const int stack = static_cast<int>(view_.player()->coconutStack().size());
  if (RoomFor(*factory, stack) || now - actStart_ > kQueueWait) Finish();
}

void Autopilot::RunCollect(double now) {
  FactoryController* factory = As<FactoryController>(target_);
  if (!factory || !factory->isLive()) {
    Finish();
    return;
  }
  GoldNuggetController* nugget = nugget_.get();
  if (!nugget || !nugget->isActive || nugget->gameObject().isDestroyed()) {
    // The next nugget: the nearest one not missed on this visit.
    nuggets_.clear();
    view_.Nuggets(*factory, nuggets_);
    const glm::vec3 pos = view_.playerPosition();
    nugget = nullptr;
    float best = 1e9f;
    for (const auto& ref : nuggets_) {
      GoldNuggetController* n = ref.get();
      if (!n || std::find(missed_.begin(), missed_.end(), ref) != missed_.end()) continue;
      const float d = GroundDistance(pos, n->transform().position());
      if (d < best) {
        best = d;
        nugget = n;
      }
    }
    if (!nugget) {
      Finish();
      return;
    }
    nugget_ = nugget;
    nuggetSince_ = now;
    walker_.SetGoal(view_.navMesh(), nugget->transform().position(), 0.25f);
  }
  if (now - nuggetSince_ > 3.0) {
    missed_.push_back(nugget_);
    nugget_.reset();
    return;
  }
  Walk(now);  // the nugget pops as the player touches it
}

void Autopilot::RunPay(double now) {
  SpotController* spot = As<SpotController>(target_);
  const bool open = spot && spot->isLive() && spot->CanBuySpot();
  if (phase_ == Phase::Walk) {
    if (!open || view_.gold() <= 0) {
      Finish();
      return;
    }
    if (!Walk(now)) return;
    // Lifting the finger on the spot pays all the gold that fits.
    StopFinger();
    phase_ = Phase::Act;
    actStart_ = now;
    lastCount_ = spot->priceLeft();
    return;
  }
  if (!open) {
    // Paid in full: the spot is gone and the player stands at its exit for a moment.
    task_ = Task::Settle;
    taskStart_ = now;
    walker_.Clear();
    return;
  }
  if (spot->priceLeft() != lastCount_) {
    Finish();  // paid part of it
    return;
  }
  if (now - actStart_ > 0.6) {
    if (retries_ >= 2) {
      Abandon(now, 30.0);
      return;
    }
    StepOutOf(spot->transform(), now);
  }
}

void Autopilot::RunUpgrade(double now) {
  engine::Transform* zone = As<engine::Transform>(target_);
  if (!zone) {
    Finish();
    return;
  }
  const bool shown = view_.managerShown() || view_.hrShown();
  if (phase_ == Phase::Walk) {
    // Walking into the zone stops the player and opens its panel.
    if (!shown || !IslandView::InsideTrigger(*zone, view_.playerPosition(), 0.5f)) {
      if (!Walk(now)) return;
    }
    StopFinger();
    phase_ = Phase::Act;
    actStart_ = now;
    lastCount_ = shown ? 1 : 0;  // whether a panel was seen open
    return;
  }
  if (!finger_.tapping() && static_cast<long>(scene_.time().frameCount) < tapFrame_ + 2)
    return;  // let a tap land
  if (!shown) {
    if (lastCount_ > 0) {
      Finish();  // bought what it could (a hire closes the HR panel by itself)
      return;
    }
    if (now - actStart_ > 0.5) {
      // At the zone without a panel: it opens on entering, so walk out and in again.
      if (retries_ >= 2) {
        Abandon(now, 20.0);
        return;
      }
      StepOutOf(*zone, now);
    }
    return;
  }
  lastCount_ = 1;
  if (TapAffordableRow(view_.managerShown(), now)) {
    tapFrame_ = static_cast<long>(scene_.time().frameCount);
    ++stats_.rowTaps;
    return;
  }
  // Nothing more to buy here. The next press (the walk to whatever comes next) closes the
  // panel; it is aimed beside the panel, on the touch receiver.
  Finish();
}

bool Autopilot::TapAffordableRow(bool managerPanel, double now) {
  // Only what the bot would save for next: a row that is merely affordable waits its turn
  // (the gold may be meant for a spot).
  Purchase want;
  if (!BestPurchase(now, want) || want.spot || want.managerPanel != managerPanel) return false;
  engine::GameObject* bestButton = nullptr;
  int bestPrice = INT_MAX;
  for (const IslandView::Row& r : view_.rows()) {
    UpgradeUIController* row = r.row.get();
    if (r.managerPanel != managerPanel || !row || !row->isLive() || r.type != want.upgrade)
      continue;
    engine::Transform* button = row->transform().Find("Button");
    auto* b = button ? button->gameObject().GetComponent<engine::Button>() : nullptr;
    if (!b || !b->IsInteractable()) continue;  // grey: not enough gold, or at the maximum
    const int price = UpgradeUIController::PriceAt(row->level());
    if (price < bestPrice) {
      bestPrice = price;
      bestButton = &button->gameObject();
    }
  }
  if (!bestButton) return false;
  auto* rect = bestButton->GetComponent<engine::RectTransform>();
  if (!rect) return false;
  glm::vec2 point = rect->screenRect().Normalized().center();
  engine::EventSystem& events = view_.events();
  if (events.FindPressTarget(point) != bestButton && !events.FindTapPoint(*bestButton, point))
    return false;
  finger_.Tap(point);
  return true;
}

// --- The finger ----------------------------------------------------------------------------

void Autopilot::Steer(const glm::vec3& direction, double now) {
  (void)now;
  if (direction == glm::vec3(0.0f) || finger_.tapping()) return;
  if (!finger_.down()) {
    glm::vec2 point;
    if (!ReceiverPoint(point)) return;
    finger_.Press(point);
    dragsSincePress_ = 0;
    walker_.ResetWatch();
    return;
  }
  // The game stops the player in an upgrade zone; that finger no longer steers, so lift it
  // and press again. Never inside a factory with a stack it is not meant for: the lift would
  // unload it there, into whatever queue there is.
  if (dragsSincePress_ >= 3 && !view_.player()->moving() && !LiftWouldUnload()) {
    finger_.Release();
    ++stats_.represses;
    return;
  }
  // The heading follows the direction from the touch-down point to the finger: pushing
  // right faces world -x and pushing up faces -z, so a ground direction (x, z) is a push
  // of (-x, -z) on the screen.
  const glm::vec2 push(-direction.x, -direction.z);
  finger_.DragTo(finger_.pressPosition() + kDragRadius * push);
  ++dragsSincePress_;
}

bool Autopilot::LiftWouldUnload() const {
  if (view_.player()->coconutStack().empty()) return false;
  const glm::vec3 pos = view_.playerPosition();
  for (const IslandView::Factory& f : view_.factories()) {
    FactoryController* factory = f.factory.get();
    if (!factory || (task_ == Task::Deliver && target_.get() == factory)) continue;
    if (IslandView::InsideTrigger(factory->transform(), pos, 0.4f)) return true;
  }
  return false;
}

void Autopilot::StopFinger() {
  if (finger_.down()) finger_.Release();
}

bool Autopilot::ReceivesPress(glm::vec2 point) const {
  engine::GameObject* target = view_.events().FindPressTarget(point);
  if (!target) return false;
  auto* receiver = target->GetComponent<ClickManager>();
  return receiver && receiver->isLive();
}

bool Autopilot::ReceiverPoint(glm::vec2& point) const {
  const glm::ivec2 size = scene_.input().screenSize();
  const glm::vec2 screen(static_cast<float>(size.x), static_cast<float>(size.y));
  const glm::vec2 lo(std::min(kPressMargin, screen.x * 0.5f),
                     std::min(kPressMargin, screen.y * 0.5f));
  const glm::vec2 hi = screen - lo;
  // A thumb goes down on the character first, then anywhere else that is free of panels.
  glm::vec2 candidates[6];
  int n = 0;
  if (engine::Camera* camera = view_.camera()) {
    const glm::vec3 p =
        camera->WorldToScreenPoint(view_.playerPosition() + glm::vec3(0, 1, 0), screen);
    if (p.z > 0) candidates[n++] = glm::clamp(glm::vec2(p.x, p.y), lo, hi);
  }
  candidates[n++] = glm::clamp(glm::vec2(screen.x * 0.5f, screen.y * 0.72f), lo, hi);
  candidates[n++] = glm::clamp(glm::vec2(screen.x * 0.5f, screen.y * 0.85f), lo, hi);
  candidates[n++] = glm::clamp(glm::vec2(screen.x * 0.3f, screen.y * 0.78f), lo, hi);
  candidates[n++] = glm::clamp(glm::vec2(screen.x * 0.7f, screen.y * 0.78f), lo, hi);
  for (int i = 0; i < n; ++i) {
    if (ReceivesPress(candidates[i])) {
      point = candidates[i];
      return true;
    }
  }
  return false;
}

}  // namespace island
