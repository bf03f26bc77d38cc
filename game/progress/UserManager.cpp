#include "game/progress/UserManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/PreferenceStore.h"
#include "game/core/GameEvents.h"
#include "game/core/GameServices.h"
#include "game/progress/Extensions.h"
#include "game/progress/Utility.h"

namespace island {
namespace {
constexpr const char* kGold = "gold_nuggets";
constexpr const char* kTutorial = "game_tutorial";
constexpr const char* kGamesPlayed = "games_played";
constexpr const char* kUserName = "user_name";
constexpr const char* kPassword = "user_password";
constexpr const char* kPseudo = "user_pseudo";

std::optional<std::string> NonEmpty(std::string s) {
  if (s.empty()) return std::nullopt;
  return s;
}
}  // namespace

engine::PreferenceStore& UserManager::store() {
  engine::PreferenceStore* p = GameServices::Of(scene()).preferences;
  if (!p) throw std::logic_error("UserManager needs a preference store");
  return *p;
}

std::string UserManager::SpotKey(SpotType spotType, int index) {
  return Extensions::ToSpotName(spotType) + "-" + std::to_string(index);
}

void UserManager::InitUserInfos() {
  upgradeListeners.clear();
  // A player who has seen the tutorial keeps that across restarts.
  hasSeenGameTutorial = store().HasKey(kTutorial);
  MoveLegacyPassword();
  if (!store().HasKey(kGold)) AddGoldNuggets(20);
}

// An older version kept the password in the clear in the preference store. It moves into the
// credential store at start, not only when something asks for it (nothing does), and the clear
// copy goes also when the credential store already has a password.
void UserManager::MoveLegacyPassword() {
  engine::PreferenceStore& prefs = store();
  if (!prefs.HasKey(kPassword)) return;
  engine::CredentialStore* credentials = GameServices::Of(scene()).credentials;
  if (!credentials) return;  // nowhere to move it: it stays, GetUserPassword still reads it
  if (std::optional<std::string> secret = credentials->Get(kPassword); secret && !secret->empty()) {
    prefs.DeleteKey(kPassword);
    return;
  }
  if (prefs.TypeOf(kPassword) != engine::PreferenceStore::ValueType::kText) return;
  const std::string legacy = prefs.GetString(kPassword);
  if (legacy.empty() || credentials->Set(kPassword, legacy)) {
    prefs.DeleteKey(kPassword);
  } else {
    engine::LogWarning("progress: the old password could not be moved to the credential store");
  }
}

int UserManager::GetGoldNuggets() { return store().GetInt(kGold, 0); }

void UserManager::AddGoldNuggets(int nuggets) {
  if (nuggets >= 1) {
    Utility::HapticVibration(scene());
    GameEvents::Tell(scene(), {GameEvent::Type::GoldEarned, nuggets});
  }
  // Gold stops at the most an int holds instead of wrapping to a debt, and never goes below 0.
  const int64_t sum = static_cast<int64_t>(GetGoldNuggets()) + nuggets;
  const int gold = static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX));
  store().SetInt(kGold, gold);
  GameEvents::Tell(scene(), {GameEvent::Type::GoldChanged, gold});
}

void UserManager::AddSpot(SpotType spotType, int index) {
  Utility::HapticVibration(scene());
  engine::PreferenceStore::Transaction both(store());
  store().SetInt(SpotKey(spotType, index), 1);
  // Once bought, nothing is owed any more.
  store().DeleteKey(SpotKey(spotType, index) + "-paid");
}

bool UserManager::HasSpot(SpotType spotType, int index) {
  return store().HasKey(SpotKey(spotType, index));
}

int UserManager::GetSpotPaid(SpotType spotType, int index) {
  return std::max(0, store().GetInt(SpotKey(spotType, index) + "-paid", 0));
}

void UserManager::SetSpotPaid(SpotType spotType, int index, int paid) {
  const std::string key = SpotKey(spotType, index) + "-paid";
  if (paid > 0) {
    store().SetInt(key, paid);
  } else {
    store().DeleteKey(key);
  }
}

int UserManager::GetUpgradeLevel(UpgradeType upgradeType) {
  return std::clamp(store().GetInt(Extensions::ToUpgradeLevelName(upgradeType), 1), 1,
                    kMaxUpgradeLevel);
}

void UserManager::IncrementUpgradeLevel(UpgradeType upgradeType) {
  Utility::HapticVibration(scene());
  const std::string key = Extensions::ToUpgradeLevelName(upgradeType);
  const int level = std::min(GetUpgradeLevel(upgradeType) + 1, kMaxUpgradeLevel);
  store().SetInt(key, level);
  GameEvents::Tell(
      scene(), {.type = GameEvent::Type::UpgradeBought, .amount = level, .upgrade = upgradeType});
  OnUpgradeListeners(upgradeType);
}

void UserManager::OnUpgradeListeners(UpgradeType upgradeType) {
  // Listeners registered during the walk are not called this time.
  const size_t count = upgradeListeners.size();
  for (size_t i = 0; i < count; ++i) {
    const Listener& l = upgradeListeners[i];
    if (!l.owned || l.owner) l.listener->OnUpgrade(upgradeType);
  }
}

int UserManager::GetPlayerCapacity(bool isHelper) {
  return GetUpgradeLevel(isHelper ? UpgradeType::HelperCapacity : UpgradeType::PlayerCapacity) + 5;
}

float UserManager::GetWorkerSpeed() {
  const float level = static_cast<float>(GetUpgradeLevel(UpgradeType::WorkerSpeed));
  return 1.0f + std::pow(level - 1.0f, 1.1f) * 0.1f;
}

float UserManager::GetHelperSpeed() {
  const float level = static_cast<float>(GetUpgradeLevel(UpgradeType::HelperSpeed));
  return 0.75f + std::pow(level - 1.0f, 1.05f) * 0.05f;
}

void UserManager::RegisterUpgradeListener(IUpgradeListener* upgradeListener) {
  if (!upgradeListener) return;
  // A behaviour that goes away must not be called; anything else lives as long as its owner says.
  engine::Object* owner = dynamic_cast<engine::Object*>(upgradeListener);
  upgradeListeners.push_back(
      {engine::Ref<engine::Object>(owner), owner != nullptr, upgradeListener});
}

void UserManager::SetHasSeenGameTutorial() {
  hasSeenGameTutorial = true;
  store().SetInt(kTutorial, 1);
}

int UserManager::GetNumberOfGamesPlayed() { return store().GetInt(kGamesPlayed, 0); }
void UserManager::IncreaseNumberOfGamesPlayed() {
  store().SetInt(kGamesPlayed, GetNumberOfGamesPlayed() + 1);
}

std::optional<std::string> UserManager::GetUserName() {
  return NonEmpty(store().GetString(kUserName));
}
void UserManager::SetUserName(const std::string& username) {
  store().SetString(kUserName, username);
}
std::optional<std::string> UserManager::GetUserPseudo() {
  return NonEmpty(store().GetString(kPseudo));
}

std::optional<std::string> UserManager::GetUserPassword() {
  engine::CredentialStore* credentials = GameServices::Of(scene()).credentials;
  if (credentials) {
    if (std::optional<std::string> secret = credentials->Get(kPassword); secret && !secret->empty())
      return secret;
  }
  std::optional<std::string> legacy = NonEmpty(store().GetString(kPassword));
  // An older version kept the password in the clear: move it where it belongs.
  if (legacy && credentials && credentials->Set(kPassword, *legacy)) store().DeleteKey(kPassword);
  return legacy;
}

void UserManager::SetUserPassword(const std::string& password) {
  if (engine::CredentialStore* credentials = GameServices::Of(scene()).credentials)
    credentials->Set(kPassword, password);
  if (store().HasKey(kPassword)) store().DeleteKey(kPassword);
}

void UserManager::SetUserAvatar(const std::string& avatar, const std::string& userId) {
  store().SetString("user_avatar_" + userId, avatar);
}

std::string UserManager::GetUserAvatar(const std::string& userId) {
  std::string avatar = store().GetString("user_avatar_" + userId);
  if (!avatar.empty()) return avatar;
  avatar = Utility::GetRandomAvatar(scene());
  SetUserAvatar(avatar, userId);
  return avatar;
}

void UserManager::SetUser(const std::string& username, const std::string& password) {
  SetUserName(username);
  SetUserPassword(password);
  Save();
}

int UserManager::GetWorldCount(const std::string& key, int highest) {
  for (const auto& [k, v] : pendingWorld_)
    if (k == key) return v;
  // The start's repair has made every kept count sound; one out of this caller's range (the
  // pile became smaller in a newer scene) gives nothing rather than a full pile.
  const int kept = store().GetInt(key, 0);
  return kept >= 0 && kept <= highest ? kept : 0;
}

void UserManager::SetWorldCount(const std::string& key, int value) {
  for (auto& [k, v] : pendingWorld_) {
    if (k == key) {
      v = value;
      return;
    }
  }
  if (pendingWorld_.empty()) worldSaveDue_ = scene().time().time + kWorldSaveSeconds;
  pendingWorld_.emplace_back(key, value);
}

void UserManager::SaveWorld() {
  if (pendingWorld_.empty()) return;
  engine::PreferenceStore& prefs = store();
  {
    engine::PreferenceStore::Transaction all(prefs);
    for (const auto& [key, value] : pendingWorld_) {
      if (value > 0) {
        prefs.SetInt(key, value);
      } else {
        prefs.DeleteKey(key);
      }
    }
  }
  pendingWorld_.clear();
}

void UserManager::OnUpdate() {
  if (!pendingWorld_.empty() && scene().time().time >= worldSaveDue_) SaveWorld();
}

void UserManager::Save() {
  SaveWorld();
  store().Save();
}

void UserManager::DeleteAll() {
  store().DeleteAll();
  if (engine::CredentialStore* credentials = GameServices::Of(scene()).credentials)
    credentials->Delete(kPassword);
}

}  // namespace island
