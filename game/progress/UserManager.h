#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Singleton.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/IUpgradeListener.h"
#include "game/core/SharedTypes.h"

namespace island {

/// Everything the game remembers between runs, read from and written to the preference store
/// at once on every call: gold, bought spots, upgrade levels, counters, the user's identity.
/// Also the economy's formulas and the upgrade listeners.
class UserManager final : public engine::Singleton<UserManager> {
 public:
  static constexpr const char* kTypeName = "UserManager";
  std::string_view TypeName() const override { return kTypeName; }

  // Gold and spots
  int GetGoldNuggets();
  /// Adds a signed amount; a gain of 1 or more gives a haptic pulse; refreshes the gold label.
  void AddGoldNuggets(int nuggets);
  /// Records a bought spot (with a haptic pulse).
  void AddSpot(SpotType spotType, int index);
  bool HasSpot(SpotType spotType, int index);
  /// Gold paid so far into a spot that is not finished (0 when none is recorded).
  int GetSpotPaid(SpotType spotType, int index);
  /// Records the gold paid so far into an unfinished spot; 0 removes the record.
  void SetSpotPaid(SpotType spotType, int index, int paid);

  // Upgrades and economy
  int GetUpgradeLevel(UpgradeType upgradeType);
  /// Raises a level by one (haptic pulse), then tells every listener in registration order.
  void IncrementUpgradeLevel(UpgradeType upgradeType);
  /// Coconuts a character carries: its kind's capacity level + 5.
  int GetPlayerCapacity(bool isHelper);
  /// 1 + (L - 1)^1.1 x 0.1 for the worker speed level L.
  float GetWorkerSpeed();
  /// 0.75 + (L - 1)^1.05 x 0.05 for the helper speed level L.
  float GetHelperSpeed();
  /// Adds a listener (not owned; a behaviour is skipped once destroyed). Twice means twice.
  void RegisterUpgradeListener(IUpgradeListener* upgradeListener);

  // Counters and flags
  bool HasSeenGameTutorial() const { return hasSeenGameTutorial; }
  void SetHasSeenGameTutorial();
  int GetNumberOfGamesPlayed();
  void IncreaseNumberOfGamesPlayed();

  // Identity
  std::optional<std::string> GetUserName();
  void SetUserName(const std::string& username);
  std::optional<std::string> GetUserPassword();
  void SetUserPassword(const std::string& password);
  std::optional<std::string> GetUserPseudo();
  void SetUserAvatar(const std::string& avatar, const std::string& userId);
  std::string GetUserAvatar(const std::string& userId);
  void SetUser(const std::string& username, const std::string& password);

  /// Makes every write until the returned scope ends one commit: a purchase (gold and what it
  /// bought) is kept whole or not at all, whenever the game is killed.
  engine::PreferenceStore::Transaction Purchase() {
    return engine::PreferenceStore::Transaction(store());
  }

  // What lies in the world (nuggets on a pile, coconuts in a basket or on the player's stack)
  /// A count kept for the world under `key`, brought into 0..`highest` (a value outside is
  /// repaired like any other); 0 when none is kept.
  int GetWorldCount(const std::string& key, int highest);
  /// Keeps a count for the world. These change many times a second, so they are not committed
  /// one by one: the latest value of each goes into the store with the others in one commit,
  /// at most `kWorldSaveSeconds` later, and at once on going to the background, on Save and
  /// when the game ends. 0 removes the key.
  void SetWorldCount(const std::string& key, int value);
  /// Commits the world counts still waiting, in one commit.
  void SaveWorld();
  /// Most seconds of game time a world count waits before it is committed.
  static constexpr double kWorldSaveSeconds = 1.0;

  /// Forces everything written so far onto the disk (the waiting world counts first).
  void Save();
  /// Erases every preference and the password entry.
  void DeleteAll();

  /// Upgrade levels run from 1 to this; a stored level outside is brought back into range.
  static constexpr int kMaxUpgradeLevel = 10;

  /// The spot key ("factory-2"); exposed for tests and tools.
  static std::string SpotKey(SpotType spotType, int index);

  /// Going to the background saves: a phone may end the app there without another word.
  void OnAppPause(bool paused) override {
    if (paused) Save();
  }
  void OnUpdate() override;

  /// The tutorial-seen flag as this run knows it.
  bool hasSeenGameTutorial = false;

 protected:
  void OnSingletonCreate() override { InitUserInfos(); }
  /// The scene ends (the game quits, or a restart): nothing of the world is left waiting.
  void OnDestroy() override { SaveWorld(); }

 private:
  void InitUserInfos();
  void MoveLegacyPassword();
  void OnUpgradeListeners(UpgradeType upgradeType);
  engine::PreferenceStore& store();

  struct Listener {
    engine::Ref<engine::Object> owner;  // the behaviour behind the listener, when it is one
    bool owned;                         // whether `owner` decides if the listener still exists
    IUpgradeListener* listener;
  };
  std::vector<Listener> upgradeListeners;
  // World counts not yet committed, latest value each, and when the oldest must go.
  std::vector<std::pair<std::string, int>> pendingWorld_;
  double worldSaveDue_ = 0;
};

}  // namespace island
