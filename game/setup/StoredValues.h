#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class PreferenceStore;
class Scene;
}  // namespace engine

namespace island {

/// Every key the game keeps in the preference store, with what a sound value of it is, and the
/// repair that brings a value the game cannot use (a hand edit, another version, damage the
/// store's checks cannot see) to a sound one before anything reads it: the old value is kept
/// under "KEY.original" (then "KEY.original-2"...), a sound one replaces it, the log and the
/// player are told once. Nothing the player earned is lost to a repair, and nothing is handed
/// out for free: a bought spot must say 1, a damaged paid amount pays nothing.
///
/// A new stored key gets a row in the table of StoredValues.cpp (its key or key family and its
/// kind); keys without a row are left as they are.
class StoredValues {
 public:
  /// What a key holds, and what is done with a value that does not fit.
  enum class Kind {
    kCount,      ///< an int in lowest..highest; anything else becomes `replacement`
    kLevel,      ///< an int in lowest..highest; an int outside is brought into the range,
                 ///< anything else becomes `replacement`
    kFlag,       ///< the int 1 (a bought spot, a seen tutorial); anything else is removed
    kSwitch,     ///< 0 (off) or 1 (on); other ints are on, "off"/"false"/"no" off, "on"/
                 ///< "true"/"yes" on, anything else `replacement`
    kText,       ///< a string of at most `highest` bytes; anything else is removed
    kWordRound,  ///< the word round's record in its XML form, at most `highest` bytes
    kSecret,     ///< never copied or rewritten here (the old clear password: it moves into the
                 ///< credential store)
  };
  struct Rule {
    std::string_view name;  ///< the key, or the family's pattern as the README shows it
    bool (*matches)(std::string_view key);
    Kind kind;
    int64_t lowest = 0;
    int64_t highest = 0;
    int replacement = 0;
  };

  /// The table, one row per key or key family.
  static const std::vector<Rule>& Rules();
  /// The row for `key`; nullptr for a key the game does not store (the kept originals
  /// included).
  static const Rule* RuleFor(std::string_view key);

  /// Brings every stored value to a sound one (see above) and returns a sentence for the
  /// player per value replaced, in key order. A sound store is only read.
  static std::vector<std::string> Repair(engine::PreferenceStore& store);

  /// Runs Repair on the store of a scene being set up (SetUpGameScene does, before anything is
  /// loaded that reads the store) and keeps what it found for the start overlay; once per
  /// scene, later calls do nothing.
  static const std::vector<std::string>& RepairOnce(engine::Scene& scene);
  /// What RepairOnce found in `scene` (empty when it did not run).
  static const std::vector<std::string>& Notices(engine::Scene& scene);

  /// The longest stored word round read back, bytes: a round of a minute is a few KB.
  static constexpr int64_t kMaxWordRoundBytes = 64 * 1024;
  /// The longest user name, display name or avatar name kept.
  static constexpr int64_t kMaxTextBytes = 4096;
};

}  // namespace island
