/*
 * Checks what the preference store holds against a table of rules and replaces values the game
 * cannot use. RepairOnce runs Repair at most once per scene and keeps its sentences in a
 * RepairState held by the scene, where Notices finds them. Repair asks RuleFor for the row of each
 * stored key and hands key and row to Judge, which only reads the store and returns a Verdict.
 * Repair then does the writing: it copies the old value aside, deletes or overwrites the key, and
 * reports it. The call must come before other code reads the store, or that code sees the
 * unrepaired values.
 */
#include "game/setup/StoredValues.h"

#include <algorithm>
#include <cctype>
#include <climits>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/storage/PreferenceStore.h"
#include "game/characters/PlayerController.h"
#include "game/core/GameServices.h"
#include "game/progress/AnswerText.h"
#include "game/progress/Extensions.h"
#include "game/progress/UserManager.h"
#include "game/text/WordRoundController.h"
#include "game/ui/GuideArrowController.h"
#include "game/world/FactoryController.h"

namespace island {
namespace {

using Type = engine::PreferenceStore::ValueType;
using Kind = StoredValues::Kind;

// Checks the shape only and converts nothing, so the limit of 10 digits is a length limit, not a
// range check.
bool AllDigits(std::string_view s) {
  return !s.empty() && s.size() <= 10 &&
         std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "coconut-3", "factory-0", "home-1", "robinsons-2", and "-4" for an island spot (its type has
// the empty name).
bool IsSpotKey(std::string_view key) {
  // Splits at the last dash, so "factory-4" gives the name "factory" and the number "4", and "-4"
  // gives an empty name.
  const size_t dash = key.rfind('-');
  if (dash == std::string_view::npos || !AllDigits(key.substr(dash + 1))) return false;
  const std::string_view name = key.substr(0, dash);
  // Relies on the spot types being numbered from 0 without gaps and Island being the last; a type
  // added after Island would not be recognised here.
  for (int t = 0; t <= static_cast<int>(SpotType::Island); ++t)
    if (name == Extensions::ToSpotName(static_cast<SpotType>(t))) return true;
  return false;
}

// "home-1-paid" loses its 5-character ending and "home-1" must then be a spot key. The paid key
// itself is no spot key, because "paid" is not digits, so the two table rows cannot both match it.
bool IsSpotPaidKey(std::string_view key) {
  constexpr std::string_view kPaid = "-paid";
  return key.size() > kPaid.size() && key.ends_with(kPaid) &&
         IsSpotKey(key.substr(0, key.size() - kPaid.size()));
}

bool IsAvatarKey(std::string_view key) { return key.starts_with("user_avatar_"); }

// What lies in a factory between games: "<factory>-nuggets" and "<factory>-basket", where the
// factory is the spot that built it ("factory-4") or the scene's own.
bool IsFactoryCount(std::string_view key, std::string_view what) {
  // "factory-4-nuggets" leaves "factory-4". The ending includes its dash, so what remains can be
  // tested as a spot key directly.
  if (!key.ends_with(what)) return false;
  const std::string_view factory = key.substr(0, key.size() - what.size());
  return factory == "starter_factory" || IsSpotKey(factory);
}
bool IsPileKey(std::string_view key) { return IsFactoryCount(key, "-nuggets"); }
bool IsBasketKey(std::string_view key) { return IsFactoryCount(key, "-basket"); }

constexpr int kDone = GuideArrowController::kPurchasesToLearn;

// The table. `matches` nullptr: the key is `name` exactly.
const std::vector<StoredValues::Rule> kRules = {
    {"gold_nuggets", nullptr, Kind::kLevel, 0, INT_MAX, 0},
    {"games_played", nullptr, Kind::kLevel, 0, INT_MAX, 0},
    {"player_capacity_level", nullptr, Kind::kLevel, 1, 10, 1},
    {"worker_speed_level", nullptr, Kind::kLevel, 1, 10, 1},
    {"helper_speed_level", nullptr, Kind::kLevel, 1, 10, 1},
    {"helper_capacity_level", nullptr, Kind::kLevel, 1, 10, 1},
    {"helper_hire_level", nullptr, Kind::kLevel, 1, 10, 1},
    // A bought spot is 1; the paid amount of one not finished is what was paid, and a damaged
    // one pays nothing (never the whole price).
    {"SPOT-N", &IsSpotKey, Kind::kFlag},
    {"SPOT-N-paid", &IsSpotPaidKey, Kind::kCount, 0, INT_MAX, 0},
    // What lies in the world: a damaged count gives nothing, never a full pile.
    {"FACTORY-nuggets", &IsPileKey, Kind::kCount, 0, FactoryController::kPileSize, 0},
    {"FACTORY-basket", &IsBasketKey, Kind::kCount, 0, FactoryController::kMostKeptBasket, 0},
    {PlayerController::kStackKey, nullptr, Kind::kCount, 0, UserManager::kMaxUpgradeLevel + 5, 0},
    {"game_tutorial", nullptr, Kind::kFlag},
    // A damaged count is a player who has bought things: the guide stays finished.
    {GuideArrowController::kStoreKey, nullptr, Kind::kCount, 0, INT_MAX, kDone},
    {"settings_sound_effects", nullptr, Kind::kSwitch, 0, 1, 1},
    {"settings_music", nullptr, Kind::kSwitch, 0, 1, 1},
    {"settings_haptics", nullptr, Kind::kSwitch, 0, 1, 1},
    {WordRoundController::kBestScoreKey, nullptr, Kind::kCount, 0, INT_MAX, 0},
    {WordRoundController::kLastRoundKey, nullptr, Kind::kWordRound, 0,
     StoredValues::kMaxWordRoundBytes},
    {"user_name", nullptr, Kind::kText, 0, StoredValues::kMaxTextBytes},
    {"user_pseudo", nullptr, Kind::kText, 0, StoredValues::kMaxTextBytes},
    {"user_avatar_ID", &IsAvatarKey, Kind::kText, 0, StoredValues::kMaxTextBytes},
    {"user_password", nullptr, Kind::kSecret},
};

// Keys come from the file: a line break in one must not split a log line.
std::string Printable(std::string_view text) {
  // At most 200 bytes are kept, so a very long key cannot flood the log or the player's notice.
  std::string out(text.substr(0, 200));
  // The cast to unsigned keeps bytes of 0x80 and up, as in UTF-8 text, from counting as negative
  // and being replaced.
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  return out;
}

std::string TypeName(Type type) {
  switch (type) {
    case Type::kText:
      return "text";
    case Type::kReal:
      return "a fraction";
    case Type::kBlob:
      return "raw bytes";
    default:
      return "a number";
  }
}

// Used to compare hand-written words whatever their case. std::tolower needs the unsigned cast, as
// a negative char is undefined behaviour there.
std::string Lower(std::string text) {
  text = Trimmed(text);
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// What is wrong with a value, and what replaces it; `what` empty: the value is sound.
struct Verdict {
  std::string what;
  // When true the key is deleted and `sound` has no meaning.
  bool remove = false;
  int sound = 0;
};

// Decides without writing: an empty Verdict means the value stays. `what` is worded to follow
// "held" in the log line that Repair builds.
Verdict Judge(engine::PreferenceStore& store, const std::string& key,
              const StoredValues::Rule& rule) {
  const Type type = store.TypeOf(key);
  const bool integer = type == Type::kInt || type == Type::kWideInt;
  // Reads 64 bits so that a number too large for an int is seen whole and can be clamped. For
  // other types the 0 is only a filler; each use below tests `integer` first.
  const int64_t number = integer ? store.GetWideInt(key).value_or(0) : 0;
  Verdict v;
  switch (rule.kind) {
    case Kind::kCount:
    case Kind::kLevel:
      if (integer && number >= rule.lowest && number <= rule.highest) return {};
      v.sound = rule.replacement;
      if (integer) {
        // A level of 14 in a 1..10 row becomes 10 and one of -3 becomes 1, while a count outside
        // its range takes the row's replacement. The cast to int loses nothing as long as the
        // bounds of a level row fit an int.
        if (rule.kind == Kind::kLevel)
          v.sound = static_cast<int>(std::clamp(number, rule.lowest, rule.highest));
        v.what = std::to_string(number) + ", outside " + std::to_string(rule.lowest) + ".." +
                 std::to_string(rule.highest);
      } else {
        v.what = TypeName(type) + " instead of a whole number";
      }
      return v;
    // A stored 0 is removed as well: for a flag, a missing key is the only other sound state.
    case Kind::kFlag:
      if (integer && number == 1) return {};
      v.remove = true;
      v.what = (integer ? std::to_string(number) : TypeName(type)) + " instead of 1";
      return v;
    case Kind::kSwitch: {
      if (integer && (number == 0 || number == 1)) return {};
      v.sound = rule.replacement;
      if (integer) {
        // Any other integer counts as on, whatever the row's replacement says.
        v.sound = 1;
        v.what = std::to_string(number) + " instead of 0 or 1";
        return v;
      }
      // The text "OFF" gives 0 and "Yes" gives 1; a word in neither list leaves the replacement
      // set above. Even a recognised word is reported, since the key must end up holding an int.
      if (type == Type::kText) {
        const std::string word = Lower(store.GetString(key));
        if (word == "off" || word == "false" || word == "no" || word == "0") v.sound = 0;
        if (word == "on" || word == "true" || word == "yes" || word == "1") v.sound = 1;
      }
      v.what = TypeName(type) + " instead of 0 or 1";
      return v;
    }
    case Kind::kText:
    case Kind::kWordRound: {
      // Set in advance for the failing returns below; sound text returns a fresh, empty Verdict
      // instead.
      v.remove = true;
      if (type != Type::kText) {
        v.what = TypeName(type) + " instead of text";
        return v;
      }
      const std::string text = store.GetString(key);
      // The length is tested before any parsing, so a huge word round is refused without being
      // read as XML.
      if (static_cast<int64_t>(text.size()) > rule.highest) {
        v.what = std::to_string(text.size()) + " bytes, more than " + std::to_string(rule.highest);
        return v;
      }
      // An empty word round is accepted without parsing.
      if (rule.kind == Kind::kWordRound && !text.empty()) {
        try {
          // The parsed record is dropped; only whether parsing throws matters. Exceptions other
          // than AnswerError pass on to the caller.
          Extensions::Deserialize<WordRoundRecord>(text);
        } catch (const AnswerError& e) {
          v.what = Printable(e.what());
          return v;
        }
      }
      return {};
    }
    // Reported as sound whatever it holds, so Repair neither copies it to a second key nor
    // mentions it in the log.
    case Kind::kSecret:
      return {};
  }
  return {};
}

// One per scene, so a new scene gets its own repair and its own notices.
struct RepairState {
  explicit RepairState(engine::Scene&) {}
  bool done = false;
  std::vector<std::string> notices;
};

}  // namespace

const std::vector<StoredValues::Rule>& StoredValues::Rules() { return kRules; }

const StoredValues::Rule* StoredValues::RuleFor(std::string_view key) {
  // What a repair kept aside stays exactly as it was found.
  if (key.find(".original") != std::string_view::npos) return nullptr;
  // The first matching row wins, so a new key family must not overlap an earlier row.
  for (const Rule& rule : kRules) {
    // In a row with a `matches` function the name is just a label and is not compared with the
    // key.
    if (rule.matches ? rule.matches(key) : key == rule.name) return &rule;
  }
  return nullptr;
}

// Running it again finds nothing more to do, provided each row's replacement lies within that
// row's own range: repaired keys pass Judge, and kept copies have no rule.
std::vector<std::string> StoredValues::Repair(engine::PreferenceStore& store) {
  std::vector<std::string> notices;
  for (const std::string& key : store.Keys()) {
    const Rule* rule = RuleFor(key);
    if (!rule) continue;
    const Verdict v = Judge(store, key, *rule);
    if (v.what.empty()) continue;
    std::string kept = key + ".original";
    // Looks for a free name so that an earlier kept value is not overwritten: if "home-1.original"
    // exists, "home-1.original-2" is tried, then "-3".
    for (int n = 2; store.HasKey(kept); ++n) kept = key + ".original-" + std::to_string(n);
    {
      // The copy and the change belong to one transaction, and the copy must come first, while the
      // key still has its old value. The inner braces end the transaction before anything is
      // reported.
      engine::PreferenceStore::Transaction both(store);
      store.CopyValue(key, kept);
      if (v.remove) {
        store.DeleteKey(key);
      } else {
        store.SetInt(key, v.sound);
      }
    }
    const std::string instead = v.remove ? "without it" : "with " + std::to_string(v.sound);
    engine::LogWarning("progress: \"" + Printable(key) + "\" held " + v.what +
                       "; the game goes on " + instead + " and kept the old value as \"" +
                       Printable(kept) + "\"");
    // The player's sentence leaves out the name of the kept key, which only the log gives.
    notices.push_back("The saved value \"" + Printable(key) + "\" could not be used (" + v.what +
                      "); the game goes on " + instead + " and kept the old value.");
  }
  return notices;
}

const std::vector<std::string>& StoredValues::RepairOnce(engine::Scene& scene) {
  RepairState& state = scene.Service<RepairState>();
  if (state.done) return state.notices;
  // Set before the repair and even when there is no store, so a later call does not try again.
  state.done = true;
  if (engine::PreferenceStore* store = GameServices::Of(scene).preferences)
    state.notices = Repair(*store);
  return state.notices;
}

const std::vector<std::string>& StoredValues::Notices(engine::Scene& scene) {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<std::string> kNone;
  // Only looks the state up, so asking for notices does not create one or start a repair.
  const RepairState* state = scene.FindService<RepairState>();
  return state ? state->notices : kNone;
}

}  // namespace island
