// The progress store: what it writes where, the economy's numbers, the upgrade listeners and
// the user's identity, all on a real preference store in a temporary data directory.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <climits>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/platform/RecordingHaptics.h"
#include "engine/storage/CredentialStore.h"
#include "engine/storage/PreferenceStore.h"
#include "engine/ui/Label.h"
#include "game/core/GameServices.h"
#include "game/core/IUpgradeListener.h"
#include "game/progress/UserManager.h"
#include "game/progress/Utility.h"
#include "game/setup/StoredValues.h"
#include "tests/game/fixture/GameWorld.h"

namespace island {
namespace {

using testing::GameWorld;

// The store alone, and the store with the in-game gold label it refreshes.
constexpr const char* kStoreScene =
    R"({"objects": [{"name": "Managers", "components": [{"type": "UserManager"}]}]})";
// The paths in the components must match the object names below: goldText points at the Label
// child of InGame. The label test looks that label up by the same path.
constexpr const char* kStoreWithHud = R"({"objects": [
  {"name": "Managers", "components": [{"type": "UserManager"}, {"type": "UIController", "inGameUI": "InGame"}]},
  {"name": "InGame", "components": [{"type": "InGameUIController", "goldText": "InGame/Gold"}],
   "children": [{"name": "Gold", "components": [{"type": "Label"}]}]}]})";

// Each test runs on its own GameWorld with the plain store scene already loaded. Since that first
// load credits the starting gold, a test body begins at 20 gold and one haptic pulse unless it
// restarts or resets them.
class UserManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { world.Load(kStoreScene); }
  // Looked up at every call instead of being kept in a field, so that user() after Restart() means
  // the manager of the newly loaded scene.
  UserManager& user() { return *UserManager::Instance(); }
  engine::PreferenceStore& prefs() { return world.preferences(); }
  const std::vector<std::string>& notices() { return StoredValues::Notices(world.scene()); }
  // Ends the session and loads a scene again on the same stored data. The pulses are cleared
  // before the load, so what a test counts afterwards includes any pulse given by the start
  // itself. Clearing them after the load would hide a second welcome credit.
  void Restart(const char* scene = kStoreScene) {
    world.Restart();
    world.haptics().Reset();
    world.Load(scene);
  }

  GameWorld world;
};

TEST_F(UserManagerTest, FreshDeviceStartsWithTwentyGoldAndEveryDefault) {
  // The gift is checked through the manager and in the store, because the presence of the key is
  // what stops it from being given again on the next start.
  EXPECT_EQ(user().GetGoldNuggets(), 20);
  EXPECT_EQ(prefs().GetInt("gold_nuggets", -1), 20);
  EXPECT_EQ(world.haptics().pulses(), 1);
  // No level key has been written yet, so an absent level must read as 1 and not as 0.
  for (int u = 0; u <= 4; ++u)
    EXPECT_EQ(user().GetUpgradeLevel(static_cast<UpgradeType>(u)), 1) << u;
  // The flag chooses whose capacity is asked for: false is the player, true a helper. Both start
  // at 6 but follow separate levels.
  EXPECT_EQ(user().GetPlayerCapacity(false), 6);
  EXPECT_EQ(user().GetPlayerCapacity(true), 6);
  EXPECT_FLOAT_EQ(user().GetWorkerSpeed(), 1.0f);
  EXPECT_FLOAT_EQ(user().GetHelperSpeed(), 0.75f);
  for (int s = 0; s <= 4; ++s) EXPECT_FALSE(user().HasSpot(static_cast<SpotType>(s), 0)) << s;
  EXPECT_FALSE(user().HasSeenGameTutorial());
  EXPECT_EQ(user().GetNumberOfGamesPlayed(), 0);
  EXPECT_FALSE(user().GetUserName());
  EXPECT_FALSE(user().GetUserPseudo());
  EXPECT_FALSE(user().GetUserPassword());
}

TEST_F(UserManagerTest, RestartKeepsTheGoldAndCreditsNothing) {
  // 20 from the first start plus 5 makes the 25 expected after the restart; another gift would
  // show as 45.
  user().AddGoldNuggets(5);
  Restart();
  EXPECT_EQ(user().GetGoldNuggets(), 25);
  EXPECT_EQ(world.haptics().pulses(), 0);

  // Spent down to nothing: the key still exists, so there is no second welcome gift.
  user().AddGoldNuggets(-25);
  Restart();
  EXPECT_EQ(user().GetGoldNuggets(), 0);
  EXPECT_EQ(world.haptics().pulses(), 0);
}

// Spending more than there is (no caller does) leaves 0, never a debt.
TEST_F(UserManagerTest, GoldChangesPulseOnlyOnGainsAndAlwaysRefreshTheLabel) {
  // The plain scene loaded by SetUp has already taken the welcome credit, so this second start
  // adds nothing and the first case below begins at 20.
  Restart(kStoreWithHud);
  engine::Label& label = world.Get<engine::Label>("InGame/Gold");
  struct Case {
    int amount;
    int pulses;
    int gold;
    const char* shown;
  };
  // The cases build on each other, so their order matters: 20 + 1 = 21, then 21 + 0 = 21, then 21
  // - 120 would be -99 and is held at 0, then 0 + 1000 = 1000, which the label shortens to 1K.
  const Case cases[] = {
      {1, 1, 21, "21"}, {0, 0, 21, "21"}, {-120, 0, 0, "0"}, {1000, 1, 1000, "1K"}};
  for (const Case& c : cases) {
    world.haptics().Reset();
    // A wrong text is put in first, so that a missing refresh is noticed even when the amount is 0
    // and the number to show has not changed.
    label.SetText("stale");
    user().AddGoldNuggets(c.amount);
    EXPECT_EQ(world.haptics().pulses(), c.pulses) << c.amount;
    EXPECT_EQ(user().GetGoldNuggets(), c.gold) << c.amount;
    EXPECT_EQ(prefs().GetInt("gold_nuggets"), c.gold) << c.amount;
    EXPECT_EQ(label.text(), c.shown) << c.amount;
  }
}

TEST_F(UserManagerTest, EachOperationWritesItsOwnKey) {
  struct Case {
    const char* what;
    std::function<void(UserManager&)> run;
    const char* key;
    int intValue;                // checked when text is null
    const char* text = nullptr;  // a string value
  };
  // A spot's key is its type's name, a dash and its index; Island has an empty name, so its key is
  // just the dash and the index. Upgrades write 2 because a missing level counts as 1. For avatars
  // the first argument is the value and the second is the user id, which ends the key even when it
  // is empty.
  const Case cases[] = {
      {"bought factory 2", [](UserManager& u) { u.AddSpot(SpotType::Factory, 2); }, "factory-2", 1},
      {"bought palm 0", [](UserManager& u) { u.AddSpot(SpotType::Coconut, 0); }, "coconut-0", 1},
      {"bought hut 1", [](UserManager& u) { u.AddSpot(SpotType::Robinsons, 1); }, "robinsons-1", 1},
      {"bought home 4", [](UserManager& u) { u.AddSpot(SpotType::Home, 4); }, "home-4", 1},
      {"island spot has no name", [](UserManager& u) { u.AddSpot(SpotType::Island, 3); }, "-3", 1},
      {"helper capacity",
       [](UserManager& u) { u.IncrementUpgradeLevel(UpgradeType::HelperCapacity); },
       "helper_capacity_level", 2},
      {"player capacity",
       [](UserManager& u) { u.IncrementUpgradeLevel(UpgradeType::PlayerCapacity); },
       "player_capacity_level", 2},
      {"worker speed", [](UserManager& u) { u.IncrementUpgradeLevel(UpgradeType::WorkerSpeed); },
       "worker_speed_level", 2},
      {"helper speed", [](UserManager& u) { u.IncrementUpgradeLevel(UpgradeType::HelperSpeed); },
       "helper_speed_level", 2},
      {"helper hire", [](UserManager& u) { u.IncrementUpgradeLevel(UpgradeType::HelperHire); },
       "helper_hire_level", 2},
      {"tutorial seen", [](UserManager& u) { u.SetHasSeenGameTutorial(); }, "game_tutorial", 1},
      {"a game played", [](UserManager& u) { u.IncreaseNumberOfGamesPlayed(); }, "games_played", 1},
      {"user name", [](UserManager& u) { u.SetUserName("Mango Joe"); }, "user_name", 0,
       "Mango Joe"},
      {"avatar", [](UserManager& u) { u.SetUserAvatar("parrot", "u7"); }, "user_avatar_u7", 0,
       "parrot"},
      {"avatar of no id", [](UserManager& u) { u.SetUserAvatar("crab", ""); }, "user_avatar_", 0,
       "crab"},
  };
  for (const Case& c : cases) {
    // The key has to be absent beforehand, or a value left by an earlier case could pass for this
    // one's. A new case therefore needs a key that no other case uses.
    ASSERT_FALSE(prefs().HasKey(c.key)) << c.what;
    c.run(user());
    if (c.text) {
      EXPECT_EQ(prefs().GetString(c.key), c.text) << c.what;
    } else {
      EXPECT_EQ(prefs().GetInt(c.key, -1), c.intValue) << c.what;
    }
  }
  // Both halves of the key count: the same index under another type, and the same type with
  // another index, are still unbought.
  EXPECT_TRUE(user().HasSpot(SpotType::Factory, 2));
  EXPECT_FALSE(user().HasSpot(SpotType::Coconut, 2));
  EXPECT_FALSE(user().HasSpot(SpotType::Factory, 3));
  EXPECT_EQ(user().GetNumberOfGamesPlayed(), 1);
  user().IncreaseNumberOfGamesPlayed();
  EXPECT_EQ(user().GetNumberOfGamesPlayed(), 2);
}

// Writes a value of any type straight into the store's file, as a hand edit, another program
// or an older version might leave it.
void RawSet(GameWorld& world, const std::string& key, const std::string& literal) {
  // Uses its own connection, because the store's setters could not leave a wrongly typed value.
  // The literal goes into the SQL as it stands, so the caller picks the type by how it is written:
  // '1200' in quotes is text, 12.5 a real, x'0102' a blob. The key is pasted in too and must not
  // contain a single quote.
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((world.dataDir() / "progress.db").c_str(), &db), SQLITE_OK);
  const std::string sql =
      "INSERT OR REPLACE INTO preferences (key, value) VALUES ('" + key + "', " + literal + ")";
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  sqlite3_close(db);
}

// Every key the game stores, with the values it cannot use: each is kept under KEY.original,
// replaced by a sound value (or removed where absence is the sound value) and told once. A
// bought spot must say 1 and a damaged paid amount pays nothing, so nothing is handed out.
TEST_F(UserManagerTest, StoredValuesTheGameCannotUseAreKeptAsideReplacedAndToldOnce) {
  using Type = engine::PreferenceStore::ValueType;
  constexpr std::optional<int> kRemoved = std::nullopt;
  struct Case {
    // The last two fields describe two different keys: sound is what must stand under the key
    // itself after a restart, kept is the type of the untouched value under the .original key.
    const char* key;
    const char* stored;
    std::optional<int> sound;  // kRemoved: the key is gone
    Type kept;
  };
  // This is an SQL expression that SQLite evaluates on insert: hex() gives two digits for each of
  // the 40000 zero bytes, so the Category text becomes 80000 letters. The string is a named local
  // because the table below keeps only its c_str() pointer, which must stay valid through the
  // loop.
  const std::string longRound =
      "'<WordRound><Category>' || replace(hex(zeroblob(40000)), '0', 'a') || "
      "'</Category></WordRound>'";
  // What replaces a bad value depends on the key. Whole numbers outside a level's range go to the
  // nearer end (999 becomes 10, -3 becomes 1), and gold too large for an int becomes INT_MAX. A
  // paid amount of 2147483648, one above INT_MAX, becomes 0 instead, so damage never pays for a
  // spot. Numbers are not read out of text or rounded from reals: '1200' and 12.5 both give 0
  // gold.
  const Case cases[] = {
      {"gold_nuggets", "'1200'", 0, Type::kText},
      {"gold_nuggets", "12.5", 0, Type::kReal},
      {"gold_nuggets", "x'0102'", 0, Type::kBlob},
      {"gold_nuggets", "4294967296", INT_MAX, Type::kWideInt},
      {"gold_nuggets", "-50", 0, Type::kInt},
      {"helper_hire_level", "999", 10, Type::kInt},
      {"helper_hire_level", "2147483647", 10, Type::kInt},
      {"worker_speed_level", "-3", 1, Type::kInt},
      {"player_capacity_level", "'abc'", 1, Type::kText},
      {"helper_speed_level", "0", 1, Type::kInt},
      {"helper_capacity_level", "2.5", 1, Type::kReal},
      {"games_played", "9999999999", INT_MAX, Type::kWideInt},
      {"coconut-13", "0", kRemoved, Type::kInt},
      {"coconut-13", "'yes'", kRemoved, Type::kText},
      {"-2", "2", kRemoved, Type::kInt},
      {"factory-1-paid", "2147483648", 0, Type::kWideInt},
      {"home-0-paid", "-40", 0, Type::kInt},
      {"robinsons-0-paid", "'half'", 0, Type::kText},
      {"factory-4-nuggets", "999", 0, Type::kInt},
      {"starter_factory-nuggets", "-1", 0, Type::kInt},
      {"starter_factory-basket", "'full'", 0, Type::kText},
      {"player_stack", "16", 0, Type::kInt},
      {"game_tutorial", "0", kRemoved, Type::kInt},
      {"guide_purchases", "'lots'", 3, Type::kText},
      {"guide_purchases", "-5", 3, Type::kInt},
      {"guide_purchases", "2147483648", 3, Type::kWideInt},
      {"settings_music", "'off'", 0, Type::kText},
      {"settings_haptics", "7", 1, Type::kInt},
      {"settings_sound_effects", "'banana'", 1, Type::kText},
      {"words_best_score", "-4", 0, Type::kInt},
      {"words_best_score", "'many'", 0, Type::kText},
      {"words_last_round", "12", kRemoved, Type::kInt},
      {"words_last_round", "'<WordRound><Score>x</Score></WordRound>'", kRemoved, Type::kText},
      {"words_last_round", "'<Answer/>'", kRemoved, Type::kText},
      {"words_last_round", longRound.c_str(), kRemoved, Type::kText},
      {"user_name", "5", kRemoved, Type::kInt},
      {"user_pseudo", "x'00'", kRemoved, Type::kBlob},
      {"user_avatar_42", "3.5", kRemoved, Type::kReal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " = " + std::string(c.stored).substr(0, 60));
    // Clears what the previous case left, its .original copy included. Gold is then set to 77 so
    // that the restart sees a known device and gives no welcome credit; for the gold cases RawSet
    // replaces that 77 with the damaged value.
    prefs().DeleteAll();
    prefs().SetInt("gold_nuggets", 77);
    RawSet(world, c.key, c.stored);
    {
      // Must exist before the restart, since the repair and its message happen while the scene
      // loads. The inner scope ends this capture before the second one starts, so the two starts
      // are counted apart.
      engine::LogCapture log;
      Restart();
      if (c.sound) {
        EXPECT_EQ(prefs().TypeOf(c.key), Type::kInt);
        EXPECT_EQ(prefs().GetInt(c.key, -1), *c.sound);
      } else {
        EXPECT_FALSE(prefs().HasKey(c.key));
      }
      // The copy keeps the type it had, not only its digits: a number too wide for an int stays
      // kWideInt here although the key itself now holds an ordinary int.
      EXPECT_EQ(prefs().TypeOf(std::string(c.key) + ".original"), c.kept);
      EXPECT_EQ(log.Count(c.key), 1) << log.text();
      ASSERT_EQ(notices().size(), 1u);
      EXPECT_NE(notices()[0].find(c.key), std::string::npos);
    }
    if (std::string(c.key) == "gold_nuggets") {
      EXPECT_EQ(user().GetGoldNuggets(), *c.sound) << "no first-start credit for a damaged value";
    } else {
      // Repairing some other key must not touch the gold.
      EXPECT_EQ(user().GetGoldNuggets(), 77);
    }
    // Said once: the next start finds a sound store.
    engine::LogCapture later;
    // The .original copy is still in the store during this start, so this also shows that the copy
    // is not itself taken for a damaged value.
    Restart();
    EXPECT_EQ(later.Count(c.key), 0) << later.text();
    EXPECT_TRUE(notices().empty());
  }
}

TEST_F(UserManagerTest, SoundStoredValuesAreLeftAsTheyAre) {
  // Several of these sit at the edge of what is accepted: level 10, a paid amount of INT_MAX, and
  // a stack of 15 where the test above has 16 refused. An empty last round is sound, a key the
  // game does not know is left alone, and the text '1200', refused as gold, is fine under the
  // .original name.
  const std::pair<const char*, const char*> sound[] = {
      {"gold_nuggets", "0"},       {"helper_hire_level", "10"},
      {"coconut-13", "1"},         {"factory-1-paid", "2147483647"},
      {"game_tutorial", "1"},      {"guide_purchases", "900"},
      {"settings_music", "0"},     {"words_best_score", "12"},
      {"user_name", "'ana'"},      {"user_avatar_7", "'Avatar3'"},
      {"words_last_round", "''"},  {"some_other_program_key", "'kept'"},
      {"factory-2-nuggets", "48"}, {"starter_factory-basket", "500"},
      {"player_stack", "15"},      {"gold_nuggets.original", "'1200'"},
  };
  for (const auto& [key, literal] : sound) RawSet(world, key, literal);
  engine::LogCapture log;
  Restart();
  EXPECT_TRUE(notices().empty());
  EXPECT_EQ(log.Count("could not be used"), 0) << log.text();
  EXPECT_EQ(log.Count(".original"), 0) << log.text();
  EXPECT_TRUE(user().HasSpot(SpotType::Coconut, 13));
  EXPECT_EQ(user().GetSpotPaid(SpotType::Factory, 1), INT_MAX);
  EXPECT_EQ(prefs().GetString("some_other_program_key"), "kept");
}

TEST_F(UserManagerTest, LevelsNeverLeaveOneToTenAndGoldNeverWraps) {
  // At the top level a further rise changes nothing, so 10 does not become 11.
  prefs().SetInt("helper_hire_level", 10);
  user().IncrementUpgradeLevel(UpgradeType::HelperHire);
  EXPECT_EQ(user().GetUpgradeLevel(UpgradeType::HelperHire), 10);
  // 2147483640 + 400 is 393 more than an int can hold. The sum has to be held at INT_MAX, as
  // wrapping round would give a negative amount.
  prefs().SetInt("gold_nuggets", 2147483640);
  user().AddGoldNuggets(400);
  EXPECT_EQ(user().GetGoldNuggets(), INT_MAX);
  user().AddGoldNuggets(-INT_MAX);
  EXPECT_EQ(user().GetGoldNuggets(), 0);
}

TEST_F(UserManagerTest, HasSpotLooksOnlyAtPresence) {
  // Within a session even 0 or a text counts as bought, because the value is not looked at. Such
  // marks are sorted out at start, where a spot key that does not say 1 is removed; changing one
  // of the two rules affects the other.
  prefs().SetInt("home-1", 0);
  prefs().SetString("factory-5", "yes");
  EXPECT_TRUE(user().HasSpot(SpotType::Home, 1));
  EXPECT_TRUE(user().HasSpot(SpotType::Factory, 5));
}

TEST_F(UserManagerTest, GoldPaidIntoASpotIsKeptUntilTheSpotIsBought) {
  EXPECT_EQ(user().GetSpotPaid(SpotType::Factory, 2), 0);
  user().SetSpotPaid(SpotType::Factory, 2, 15);
  EXPECT_EQ(prefs().GetInt("factory-2-paid"), 15);
  EXPECT_EQ(user().GetSpotPaid(SpotType::Factory, 2), 15);
  EXPECT_EQ(user().GetSpotPaid(SpotType::Coconut, 2), 0);
  Restart();
  EXPECT_EQ(user().GetSpotPaid(SpotType::Factory, 2), 15);
  user().SetSpotPaid(SpotType::Factory, 2, 0);
  // Setting the amount to 0 removes the key instead of storing a zero, so an untouched spot and a
  // reset one look the same in the store.
  EXPECT_FALSE(prefs().HasKey("factory-2-paid"));
  user().SetSpotPaid(SpotType::Coconut, 1, 4);
  user().AddSpot(SpotType::Coconut, 1);
  // Buying the spot clears its part payment, so the bought mark and a leftover amount never stand
  // side by side.
  EXPECT_FALSE(prefs().HasKey("coconut-1-paid"));
  EXPECT_TRUE(user().HasSpot(SpotType::Coconut, 1));
}

TEST_F(UserManagerTest, EconomyFollowsTheStoredLevelsAtEveryCall) {
  struct Case {
    int level;
    int capacity;
    float workerSpeed;
    float helperSpeed;
  };
  // Capacity is the level plus 5: level 5 gives 10 and level 10 gives 15. The speeds are written
  // to two decimals, which is why they are compared with a tolerance of 0.006.
  const Case cases[] = {
      {1, 6, 1.0f, 0.75f}, {2, 7, 1.1f, 0.8f}, {5, 10, 1.46f, 0.96f}, {10, 15, 2.12f, 1.25f}};
  for (const Case& c : cases) {
    // The levels go straight into the store, past IncrementUpgradeLevel. A manager that cached
    // levels and renewed them only on an upgrade would fail here.
    prefs().SetInt("player_capacity_level", c.level);
    prefs().SetInt("worker_speed_level", c.level);
    prefs().SetInt("helper_speed_level", c.level);
    EXPECT_EQ(user().GetPlayerCapacity(false), c.capacity) << c.level;
    // The helper capacity level is not written in this loop, so it stays at 1 and the answer at 6
    // whatever the player's level is.
    EXPECT_EQ(user().GetPlayerCapacity(true), 6) << "helpers read their own level";
    EXPECT_NEAR(user().GetWorkerSpeed(), c.workerSpeed, 0.006f) << c.level;
    EXPECT_NEAR(user().GetHelperSpeed(), c.helperSpeed, 0.006f) << c.level;
  }
  user().IncrementUpgradeLevel(UpgradeType::HelperCapacity);
  EXPECT_EQ(user().GetPlayerCapacity(true), 7);
  EXPECT_EQ(user().GetPlayerCapacity(false), 15);
}

// Remembers every call in one shared journal, with the level the store held at that moment.
struct JournalListener : IUpgradeListener {
  // The journal is held by reference and shared, so the order of calls across listeners can be
  // seen. It must outlive every listener that writes to it.
  JournalListener(std::string name, std::vector<std::string>& journal)
      : name(std::move(name)), journal(journal) {}
  void OnUpgrade(UpgradeType type) override {
    // An entry reads name:type@level, so b:3@2 means that b heard of type 3 while the store said
    // level 2. If listeners were told before the write, it would end in @1.
    journal.push_back(name + ":" + std::to_string(static_cast<int>(type)) + "@" +
                      std::to_string(UserManager::Instance()->GetUpgradeLevel(type)));
  }
  std::string name;
  std::vector<std::string>& journal;
};

TEST_F(UserManagerTest, ListenersHearEveryRiseInRegistrationOrderAfterTheWrite) {
  std::vector<std::string> journal;
  JournalListener a("a", journal), b("b", journal), c("c", journal);
  // Registered as b, a, c so that the expected order differs from both the names and the order of
  // construction.
  user().RegisterUpgradeListener(&b);
  user().RegisterUpgradeListener(&a);
  user().RegisterUpgradeListener(&c);
  user().RegisterUpgradeListener(&a);  // twice means twice
  user().RegisterUpgradeListener(nullptr);
  world.haptics().Reset();

  user().IncrementUpgradeLevel(UpgradeType::HelperCapacity);
  // Four entries for five registrations: a appears twice, and the null listener is accepted
  // without a call.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:3@2", "a:3@2", "c:3@2", "a:3@2"}));
  // One pulse for the rise itself, however many listeners are told.
  EXPECT_EQ(world.haptics().pulses(), 1);

  journal.clear();
  user().IncrementUpgradeLevel(UpgradeType::HelperHire);
  EXPECT_EQ(journal, (std::vector<std::string>{"b:4@2", "a:4@2", "c:4@2", "a:4@2"}));
  EXPECT_EQ(prefs().GetInt("helper_hire_level"), 2);
}

// A behaviour that listens, as the characters and workers do.
class ListeningBehaviour final : public engine::Behaviour, public IUpgradeListener {
 public:
  std::string_view TypeName() const override { return "ListeningBehaviour"; }
  void OnUpgrade(UpgradeType) override { ++heard; }
  int heard = 0;
};

TEST_F(UserManagerTest, ADestroyedListenerIsNoLongerCalled) {
  engine::GameObject* object = world.scene().CreateObject("Listener");
  auto* listener = object->AddComponent<ListeningBehaviour>();
  // The manager is given a bare pointer to a component that belongs to the scene's object. Nothing
  // in this test unregisters it before the object is destroyed.
  user().RegisterUpgradeListener(listener);
  user().IncrementUpgradeLevel(UpgradeType::WorkerSpeed);
  EXPECT_EQ(listener->heard, 1);
  world.scene().Destroy(object);
  // The destruction is carried through by this step. From here on the listener pointer must not be
  // read, so the test goes by the stored level instead: 1, then 2 and 3 after the two rises.
  world.Step();
  // Calling it now would touch freed memory (the sanitizer build reports that).
  user().IncrementUpgradeLevel(UpgradeType::WorkerSpeed);
  EXPECT_EQ(user().GetUpgradeLevel(UpgradeType::WorkerSpeed), 3);
}

TEST_F(UserManagerTest, ListenersStartEmptyOnEveryStart) {
  std::vector<std::string> journal;
  JournalListener a("a", journal);
  user().RegisterUpgradeListener(&a);
  // A listener has to register again after each start; the registration made before the restart
  // brings no call.
  Restart();
  user().IncrementUpgradeLevel(UpgradeType::WorkerSpeed);
  EXPECT_TRUE(journal.empty());
}

TEST_F(UserManagerTest, TheTutorialFlagStartsFromTheStore) {
  EXPECT_FALSE(user().HasSeenGameTutorial());
  user().SetHasSeenGameTutorial();
  // Read once in the session that set it and once after a restart, so both the value in use and
  // the stored one are covered.
  EXPECT_TRUE(user().HasSeenGameTutorial());
  Restart();
  EXPECT_TRUE(user().HasSeenGameTutorial());
}

TEST_F(UserManagerTest, EmptyNamesReadAsNone) {
  // The keys exist here but hold empty text, and the getters still answer with no value, just as
  // for a missing key.
  prefs().SetString("user_name", "");
  prefs().SetString("user_pseudo", "");
  EXPECT_FALSE(user().GetUserName());
  EXPECT_FALSE(user().GetUserPseudo());
  prefs().SetString("user_pseudo", "Captain Coco");
  EXPECT_EQ(user().GetUserPseudo(), "Captain Coco");
}

// Every byte the preference store keeps on disk, to look for a secret in the clear.
std::string StoreBytes(const GameWorld& world) {
  std::string all;
  // SQLite can hold recent writes in a -wal or -journal file beside the main one, so looking at
  // the main file alone could miss them. A file that does not exist simply adds no bytes.
  for (const char* suffix : {"", "-wal", "-journal"}) {
    std::ifstream in(world.dataDir() / (std::string(engine::PreferenceStore::kFileName) + suffix),
                     std::ios::binary);
    all.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  return all;
}

TEST_F(UserManagerTest, PasswordLivesInTheCredentialStoreOnly) {
  user().SetUser("Mango Joe", "s3cret-Palm!");
  EXPECT_EQ(user().GetUserName(), "Mango Joe");
  EXPECT_EQ(user().GetUserPassword(), "s3cret-Palm!");
  EXPECT_EQ(world.credentials().Get("user_password"), "s3cret-Palm!");
  EXPECT_FALSE(prefs().HasKey("user_password"));
  // A missing key would not be enough: the raw bytes are searched too, in case the password was
  // written under another key or left behind in the file.
  EXPECT_EQ(StoreBytes(world).find("s3cret-Palm!"), std::string::npos);

  user().SetUserPassword("second-Reef");
  Restart();
  EXPECT_EQ(user().GetUserPassword(), "second-Reef");
}

TEST_F(UserManagerTest, ALegacyPasswordIsMovedOnFirstRead) {
  // Written after the scene has loaded, so the move at start is already over and only the read on
  // the next line can do it.
  prefs().SetString("user_password", "old-Lagoon");
  EXPECT_EQ(user().GetUserPassword(), "old-Lagoon");
  EXPECT_FALSE(prefs().HasKey("user_password"));
  EXPECT_EQ(world.credentials().Get("user_password"), "old-Lagoon");
  Restart();
  EXPECT_EQ(user().GetUserPassword(), "old-Lagoon");
  // Deleting a row in SQLite does not by itself wipe its bytes from the file, so the text is
  // searched for after a restart as well as the key being checked.
  EXPECT_EQ(StoreBytes(world).find("old-Lagoon"), std::string::npos)
      << "the old clear text is still on disk";
}

TEST_F(UserManagerTest, ALegacyPasswordLeavesThePreferenceStoreAtStart) {
  // Called directly instead of the fixture's Restart(), because the old password has to be in the
  // store before the scene loads and the manager starts.
  world.Restart();
  prefs().SetString("user_password", "old-Lagoon");
  world.Load(kStoreScene);
  EXPECT_FALSE(prefs().HasKey("user_password")) << "moved without anything asking for it";
  EXPECT_EQ(world.credentials().Get("user_password"), "old-Lagoon");

  // The credential store already has a password: that one stays, the clear copy goes anyway.
  world.Restart();
  prefs().SetString("user_password", "older-Cove");
  world.Load(kStoreScene);
  EXPECT_FALSE(prefs().HasKey("user_password"));
  // The credential store wins over the clear copy: old-Lagoon stays and older-Cove is dropped, not
  // moved.
  EXPECT_EQ(world.credentials().Get("user_password"), "old-Lagoon");
  Restart();
  EXPECT_EQ(StoreBytes(world).find("older-Cove"), std::string::npos);
}

TEST_F(UserManagerTest, SettingAPasswordDropsTheLegacyOne) {
  prefs().SetString("user_password", "old-Lagoon");
  user().SetUserPassword("new-Reef");
  // Without this removal a later read that falls back to the old key could bring back a password
  // the user has replaced.
  EXPECT_FALSE(prefs().HasKey("user_password"));
  EXPECT_EQ(user().GetUserPassword(), "new-Reef");
}

TEST_F(UserManagerTest, AnEmptyCredentialFallsBackToTheLegacyValue) {
  world.credentials().Set("user_password", "");
  // An empty credential counts as no password, which is also why it does not hide the old value
  // set on the next line.
  EXPECT_FALSE(user().GetUserPassword());
  prefs().SetString("user_password", "old-Lagoon");
  EXPECT_EQ(user().GetUserPassword(), "old-Lagoon");
}

TEST_F(UserManagerTest, WithoutACredentialStoreTheLegacyPasswordStaysReadable) {
  GameServices::Of(world.scene()).credentials = nullptr;
  prefs().SetString("user_password", "old-Lagoon");
  EXPECT_EQ(user().GetUserPassword(), "old-Lagoon");
  // Read a second time on purpose: with nowhere to move the password to, the first read must leave
  // it in place.
  EXPECT_EQ(user().GetUserPassword(), "old-Lagoon");
  EXPECT_TRUE(prefs().HasKey("user_password"));
  // A new password has nowhere safe to go; it is never written in the clear instead.
  user().SetUserPassword("new-Reef");
  // Setting a password removes the old copy even when the new one cannot be kept.
  EXPECT_FALSE(prefs().HasKey("user_password"));
  EXPECT_EQ(StoreBytes(world).find("new-Reef"), std::string::npos);
}

TEST_F(UserManagerTest, AUserKeepsTheAvatarDrawnForThem) {
  // The first request picks an avatar and stores it under the user's id; later requests return the
  // stored one, so the choice stays the same for that user.
  const std::string first = user().GetUserAvatar("u1");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(prefs().GetString("user_avatar_u1"), first);
  EXPECT_EQ(user().GetUserAvatar("u1"), first);
  user().SetUserAvatar("chosen", "u2");
  EXPECT_EQ(user().GetUserAvatar("u2"), "chosen");
  // An empty id is handled like any other and gets its own entry, under the bare prefix.
  EXPECT_FALSE(user().GetUserAvatar("").empty());
  EXPECT_TRUE(prefs().HasKey("user_avatar_"));
}

TEST_F(UserManagerTest, DeleteAllForgetsEverythingIncludingThePassword) {
  user().SetUser("Mango Joe", "s3cret-Palm!");
  user().AddSpot(SpotType::Factory, 1);
  user().DeleteAll();
  // The gold key is gone and not set back to 20 on the spot.
  EXPECT_FALSE(prefs().HasKey("gold_nuggets"));
  EXPECT_FALSE(user().HasSpot(SpotType::Factory, 1));
  EXPECT_FALSE(user().GetUserName());
  EXPECT_FALSE(user().GetUserPassword());
  // The password lives outside the preference store, so clearing the preferences alone would leave
  // it behind; both places are checked.
  EXPECT_FALSE(world.credentials().Get("user_password"));
}

}  // namespace
}  // namespace island
