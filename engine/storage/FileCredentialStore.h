#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/storage/CredentialStore.h"

namespace engine {

/// Secrets kept in one file in the data directory, encrypted with libsodium's secretbox under a
/// key in a second file; both files are readable by their owner only (0600). Every write uses a
/// fresh nonce and replaces the file atomically, so a crash leaves the old or the new file. A
/// damaged file reads as empty and is moved aside next to itself.
class FileCredentialStore final : public CredentialStore {
 public:
  /// File of the encrypted secrets inside the data directory.
  static constexpr const char* kFileName = "credentials.bin";
  /// File of the key inside the data directory, created on first use.
  static constexpr const char* kKeyFileName = "credentials.key";

  /// Keeps the files in `dataDir`, which must exist. Throws std::runtime_error when libsodium
  /// cannot start.
  explicit FileCredentialStore(std::filesystem::path dataDir);
  ~FileCredentialStore() override;
  FileCredentialStore(const FileCredentialStore&) = delete;
  FileCredentialStore& operator=(const FileCredentialStore&) = delete;

  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Delete(std::string_view name) override;
  std::string_view backendName() const override { return "encrypted file"; }

 private:
  using Entries = std::vector<std::pair<std::string, std::string>>;
  bool LoadKey();
  bool Load(Entries& entries);
  bool Store(const Entries& entries);
  void MoveAside(const std::filesystem::path& file, const std::string& reason);

  std::filesystem::path file_;
  std::filesystem::path keyFile_;
  std::array<unsigned char, 32> key_{};
  bool haveKey_ = false;
};

}  // namespace engine
