/*
 * Collects the state of a run into one JSON object. BuildRunReport passes that object through the
 * section functions, which read from three places: the managers' Instance() singletons, the live
 * components in the scene's trees, and the RunStats counters. The session, its scene and the
 * managers must therefore still exist when it is called. Several keys appear only when their
 * source does, so a reader of the report has to treat them as optional.
 */
#include "app/RunReport.h"

#include <vector>

#include "app/GameSession.h"
#include "engine/audio/AudioOutput.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/TreeWalk.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "game/characters/HelperManager.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameManager.h"
#include "game/progress/AudioManager.h"
#include "game/progress/Extensions.h"
#include "game/progress/GameSettings.h"
#include "game/progress/RunStats.h"
#include "game/progress/UserManager.h"
#include "game/text/WordRoundController.h"
#include "game/ui/InGameUIController.h"
#include "game/world/CoconutPalmController.h"
#include "game/world/FactoryController.h"
#include "game/world/ProductionManager.h"
#include "game/world/SpotController.h"
#include "game/world/SpotRevealController.h"

namespace island {
namespace {

// Walks all trees from the scene's roots and takes at most one T per object, skipping those that
// are not live. The pointers still belong to the scene, so use them at once and do not keep them.
template <class T>
std::vector<T*> AllLive(engine::Scene& scene) {
  std::vector<T*> out;
  std::vector<engine::Transform*> stack;
  engine::WalkTrees(scene.roots(), stack, [&](engine::Transform& t) {
    if (T* c = t.gameObject().template GetComponent<T>(); c && c->isLive()) out.push_back(c);
  });
  return out;
}

// Any other action reads as "none", so a new one needs its own case to show up in the report.
const char* ActionName(PlayerController::HelperAction a) {
  switch (a) {
    case PlayerController::HelperAction::Gathering:
      return "gathering";
    case PlayerController::HelperAction::Bringing:
      return "bringing";
    default:
      return "none";
  }
}

// Three numbers in braces become a JSON array: [x, y, z].
nlohmann::json Vec(const glm::vec3& v) { return {v.x, v.y, v.z}; }

// Each section adds its own keys to the report.

void RunSection(GameSession& session, long frames, double wallSeconds, nlohmann::json& r) {
  r["frames"] = frames;
  r["game_time"] = session.scene().time().time;
  r["wall_seconds"] = wallSeconds;
  // 600 frames in 2 seconds give 300. A wall time of zero gives 0 instead of a division by zero,
  // whose result JSON could not hold as a number.
  r["wall_frames_per_second"] = wallSeconds > 0 ? frames / wallSeconds : 0.0;
  r["seed"] = session.options().seed;
  r["haptic_pulses"] = session.hapticPulses();
  r["analytics_events"] = session.analyticsEvents();
}

void ProgressSection(nlohmann::json& r) {
  UserManager* user = UserManager::Instance();
  // Without a user there is neither "gold" nor "levels", which a reader can tell apart from a
  // balance of 0.
  if (!user) return;
  r["gold"] = user->GetGoldNuggets();
  nlohmann::json levels;
  for (UpgradeType type : kAllUpgrades)
    levels[Extensions::ToUpgradeLevelName(type)] = user->GetUpgradeLevel(type);
  r["levels"] = levels;
}

// "player" and "panels" are independent: either can be there without the other. dynamic_cast turns
// a null pointer, or a controller of another type, into null, and both cases leave "player" out.
void PlayerSection(nlohmann::json& r) {
  PlayerController* player = nullptr;
  if (GameManager* gm = GameManager::Instance())
    player = dynamic_cast<PlayerController*>(gm->playerController.get());
  if (player) {
    r["player"] = {{"position", Vec(player->transform().position())},
                   {"heading", player->transform().eulerAngles().y},
                   {"moving", player->moving()},
                   {"carrying", player->coconutStack().size()}};
  }
  if (InGameUIController* hud = InGameUIController::Instance())
    r["panels"] = {{"manager", hud->managerShown()}, {"hr", hud->hrShown()}};
}

void ScreenSection(engine::Scene& scene, nlohmann::json& r) {
  // Where the screen's main pieces are (pixels, origin bottom-left) and whether they show, so a
  // run on another screen shape can be checked for what the player sees.
  nlohmann::json ui = nlohmann::json::object();
  ui["screen"] = {scene.input().screenSize().x, scene.input().screenSize().y};
  // Objects are looked up by path, so renaming one in the scene makes its entry disappear without
  // an error.
  for (const char* path :
       {"Canvas/InGame/Gold", "Canvas/InGame/SettingsButton", "Canvas/InGame/ManagerPanel",
        "Canvas/InGame/HRPanel", "Canvas/Tutorial", "Canvas/InGame/Answer"}) {
    const engine::GameObject* object = scene.Find(path);
    const auto* rect = object ? object->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    const engine::UiRect on = rect->screenRect().Normalized();
    // "shown" says only whether the object is active. Whether it lies within the screen has to be
    // worked out from "rect" and "screen".
    ui[path] = {{"shown", object->activeInHierarchy()},
                {"rect", {on.x, on.y, on.width, on.height}}};
  }
  r["ui"] = ui;
}

void SoundAndSettingsSection(engine::Scene& scene, nlohmann::json& r) {
  // Sounds started, per configured name (the first of two equal names is the one that plays).
  nlohmann::json played = nlohmann::json::object();
  // sounds and playCounts() run in parallel, one count per configured entry. Without an
  // AudioManager the key is still written, as an empty object.
  if (AudioManager* audio = AudioManager::Instance()) {
    for (size_t i = 0; i < audio->sounds.size(); ++i) {
      const std::string& name = audio->sounds[i].name;
      // Keeps the first count for a name. With two entries "coin" that started 3 and 0 times the
      // report says 3; plain assignment would let the second overwrite it with 0.
      if (!played.contains(name)) played[name] = audio->playCounts()[i];
    }
  }
  r["sounds_played"] = played;
  nlohmann::json settings = nlohmann::json::object();
  for (GameSettings::Setting s : GameSettings::kAll)
    settings[std::string(GameSettings::Name(s))] = GameSettings::IsOn(scene, s);
  r["settings"] = settings;
  if (auto* audio = scene.FindService<engine::AudioSystem>())
    r["audio_output"] = audio->output().name();
}

void TextSection(engine::Scene& scene, nlohmann::json& r) {
  // What the player typed, field by field (scenes without text fields leave it out).
  nlohmann::json fields = nlohmann::json::object();
  // Keyed by the object's name, so fields need different names to be told apart: of two equal ones
  // only the later text remains.
  for (engine::InputField* field : AllLive<engine::InputField>(scene))
    fields[field->gameObject().name()] = field->text();
  if (!fields.empty()) r["text_fields"] = fields;
}

// Whatever is neither loading nor playing is reported as "over", including any phase added later.
const char* PhaseName(WordRoundController::Phase phase) {
  switch (phase) {
    case WordRoundController::Phase::Loading:
      return "loading";
    case WordRoundController::Phase::Playing:
      return "playing";
    default:
      return "over";
  }
}

void WordRoundSection(engine::Scene& scene, nlohmann::json& r) {
  // There is one "words" entry: a scene without a live round has none, and with several the last
  // one visited is kept.
  for (WordRoundController* round : AllLive<WordRoundController>(scene)) {
    nlohmann::json players = nlohmann::json::array();
    for (const WordRoundController::Player& p : round->players()) {
      // Answers are nested inside their player, so each word stays with the score and rank it
      // counted towards.
      nlohmann::json answers = nlohmann::json::array();
      for (const Answer& a : p.answers)
        answers.push_back({{"value", a.Value}, {"points", a.Points}});
      players.push_back({{"name", p.name},
                         {"local", p.local},
                         {"score", p.score},
                         {"rank", p.rank},
                         {"answers", answers}});
    }
    r["words"] = {{"category", round->category()},      {"category_key", round->categoryKey()},
                  {"phase", PhaseName(round->phase())}, {"time_left", round->timeLeft()},
                  {"best_score", round->bestScore()},   {"players", players}};
  }
}

void PurchasesSection(engine::Scene& scene, const RunStats& stats, nlohmann::json& r) {
  nlohmann::json bought = nlohmann::json::array();
  // Purchases come from RunStats, in the order it holds them and with the time recorded for each,
  // not from the scene's present state.
  for (const auto& s : stats.spotsBought) {
    bought.push_back(
        {{"type", Extensions::ToSpotName(s.type)}, {"index", s.index}, {"time", s.time}});
  }
  r["spots_bought"] = bought;
  nlohmann::json upgrades = nlohmann::json::array();
  for (const auto& u : stats.upgradesBought) {
    upgrades.push_back(
        {{"type", Extensions::ToUpgradeLevelName(u.type)}, {"level", u.level}, {"time", u.time}});
  }
  r["upgrades_bought"] = upgrades;
  // Open spots are gathered from two sources: live ones that can be bought now, and those a reveal
  // controller still holds back. Both go into one list with the same keys.
  nlohmann::json open = nlohmann::json::array();
  for (SpotController* spot : AllLive<SpotController>(scene)) {
    // A live spot may be partly paid, so its entry gives what is left to pay.
    if (spot->CanBuySpot()) {
      open.push_back({{"type", Extensions::ToSpotName(spot->spotType)},
                      {"index", spot->index()},
                      {"price_left", spot->priceLeft()}});
    }
  }
  // Those still waiting to be shown can be bought too, once their turn comes.
  for (SpotRevealController* reveal : AllLive<SpotRevealController>(scene)) {
    for (const SpotRevealController::Entry& e : reveal->waiting()) {
      // A waiting entry whose spot no longer resolves is skipped.
      if (const SpotController* spot = e.spot.get()) {
        // Here the index is the entry's and the price is the spot's full one, unlike the live
        // spots above.
        open.push_back({{"type", Extensions::ToSpotName(spot->spotType)},
                        {"index", e.index},
                        {"price_left", spot->price}});
      }
    }
  }
  r["spots_open"] = open;
}

void ProductionSection(engine::Scene& scene, const RunStats& stats, nlohmann::json& r) {
  // Palms and factories are snapshots, listed in the order the trees are walked; the counters from
  // RunStats further down are totals.
  nlohmann::json palms = nlohmann::json::array();
  for (CoconutPalmController* palm : AllLive<CoconutPalmController>(scene))
    palms.push_back(palm->GetNumberOfCoconuts());
  r["palms"] = palms;
  nlohmann::json factories = nlohmann::json::array();
  for (FactoryController* f : AllLive<FactoryController>(scene)) {
    factories.push_back(
        {{"basket", f->GetNumberOfCoconuts()}, {"nuggets", f->GetNumberOfNuggets()}});
  }
  r["factories"] = factories;
  nlohmann::json actions = nlohmann::json::array();
  for (PlayerController* pc : AllLive<PlayerController>(scene)) {
    // Helpers and the player share the PlayerController class, and isHelper keeps the player out.
    // The count is the size of this list, so the two always agree.
    if (pc->isHelper) actions.push_back(ActionName(pc->action()));
  }
  r["helpers"] = {{"count", actions.size()}, {"actions", actions}};
  r["coconuts_grown"] = stats.coconutsGrown;
  r["coconuts_delivered"] = stats.coconutsDelivered;
  r["max_basket"] = stats.maxBasket;
  r["nuggets_made"] = stats.nuggetsMade;
  r["nuggets_collected"] = stats.nuggetsCollected;
  r["gold_earned"] = stats.goldEarned;
  // Left out without a ProductionManager, while the counters above are written in any case.
  if (ProductionManager* pm = ProductionManager::Instance())
    r["target_list_size"] = pm->handedOut().size();
}

}  // namespace

// The sections use different top-level keys, so their order does not affect the result. A key
// added to one must not repeat another's, or the later section would overwrite it.
nlohmann::json BuildRunReport(GameSession& session, long frames, double wallSeconds) {
  engine::Scene& scene = session.scene();
  const RunStats& stats = scene.Service<RunStats>();
  nlohmann::json r;
  RunSection(session, frames, wallSeconds, r);
  ProgressSection(r);
  PlayerSection(r);
  ScreenSection(scene, r);
  SoundAndSettingsSection(scene, r);
  TextSection(scene, r);
  WordRoundSection(scene, r);
  PurchasesSection(scene, stats, r);
  ProductionSection(scene, stats, r);
  return r;
}

}  // namespace island
