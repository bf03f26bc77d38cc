// Whatever bytes sit where the store or its log should be, opening must end in a usable store
// (the damaged file moved aside) and never in a crash.
#include <stdlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "engine/storage/FileCredentialStore.h"
#include "engine/storage/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Dir() {
  static const fs::path dir = [] {
    // In memory where there is such a folder: every input opens and closes a store, and each
    // close flushes to disk, which would make a few inputs a second on a busy disk.
    std::error_code ec;
    const fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string name = (base / "island-fuzz-store-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr) abort();
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(Dir(), ec);
    });
    return fs::path(name);
  }();
  return dir;
}

void Write(const fs::path& file, const uint8_t* data, size_t size) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// A real store as the game leaves it, made once; random bytes almost never get past SQLite's
// header, so two of the shapes below start from this image instead.
const std::string& ValidImage() {
  static const std::string image = [] {
    const fs::path file = Dir() / "image.db";
    {
      engine::PreferenceStore store(file);
      for (int i = 0; i < 24; ++i) store.SetInt("spot-" + std::to_string(i), i);
      store.SetString("user_name", "ana");
      store.SetString("user_avatar_7", std::string(300, 'x'));
      store.Save();
    }
    std::ifstream in(file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    fs::remove(file);
    return bytes;
  }();
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string& image = ValidImage();
  // libFuzzer may end the process without running exit handlers; emptying the folder after
  // every input leaves at most an empty one behind.
  struct Cleanup {
    ~Cleanup() {
      for (const auto& entry : fs::directory_iterator(Dir())) fs::remove_all(entry.path());
    }
  } cleanup;

  const fs::path file = Dir() / "progress.db";
  const uint8_t shape = data[0] % 4;
  ++data;
  --size;
  if (shape == 0) {
    // The bytes are the store.
    Write(file, data, size);
  } else if (shape == 1) {
    // The bytes are patches (two offset bytes, one value) on a real store.
    std::string patched = image;
    for (size_t i = 0; i + 3 <= size; i += 3) {
      const size_t at =
          (static_cast<size_t>(data[i]) | static_cast<size_t>(data[i + 1]) << 8) % patched.size();
      patched[at] = static_cast<char>(data[i + 2]);
    }
    Write(file, reinterpret_cast<const uint8_t*>(patched.data()), patched.size());
  } else if (shape == 2) {
    // A real store with the bytes as its log.
    Write(file, reinterpret_cast<const uint8_t*>(image.data()), image.size());
    Write(Dir() / "progress.db-wal", data, size);
  } else {
    // The bytes as the encrypted credential file.
    Write(Dir() / engine::FileCredentialStore::kFileName, data, size);
    engine::FileCredentialStore credentials(Dir());
    (void)credentials.Get("user_password");
    return 0;
  }

  try {
    engine::PreferenceStore store(file);
    // Every key the game reads, of whatever type the bytes gave it, read every way and kept
    // aside as the game keeps a value it cannot use.
    for (const char* key : {"gold_nuggets", "spot-3", "user_name", "user_avatar_7",
                            "helper_hire_level", "worker_speed_level", "helper_speed_level",
                            "helper_capacity_level", "games_played", "user_password"}) {
      const engine::PreferenceStore::ValueType type = store.TypeOf(key);
      (void)store.GetInt(key);
      (void)store.GetWideInt(key);
      (void)store.GetString(key);
      if ((type != engine::PreferenceStore::ValueType::kMissing) !=
          store.CopyValue(key, std::string(key) + ".kept")) {
        abort();
      }
      if (store.TypeOf(std::string(key) + ".kept") != type) abort();
    }
    // Whatever was there, the store that opened must take the game's writes, a purchase too.
    if (!store.SetInt("gold_nuggets", 20)) abort();
    {
      engine::PreferenceStore::Transaction purchase(store);
      store.SetInt("gold_nuggets", 5);
      store.SetInt("factory-1", 1);
      store.DeleteKey("spot-3");
    }
    if (store.HasUnsavedChanges()) abort();
    if (store.GetInt("gold_nuggets") != 5 || !store.HasKey("factory-1") || store.HasKey("spot-3"))
      abort();
  } catch (const std::runtime_error& e) {
    // Only a disk, lock or permission problem throws, which a temporary folder never has.
    std::fprintf(stderr, "fuzz_store: %s\n", e.what());
    abort();
  }
  return 0;
}
