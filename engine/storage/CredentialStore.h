#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Which place keeps the secrets.
enum class CredentialBackend {
  kAutomatic,  ///< The desktop's Secret Service when one answers, else the encrypted file.
  kFile,       ///< Always the encrypted file in the data directory.
};

/// Named secret strings (e.g. the user's password) kept outside the preference store. No
/// implementation writes a secret in the clear or into a log line. Use from one thread.
class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  /// The secret stored under `name`, or nothing when there is none (or it cannot be read).
  virtual std::optional<std::string> Get(std::string_view name) = 0;
  /// Stores `value` under `name`, replacing what was there. False when it could not be kept.
  virtual bool Set(std::string_view name, std::string_view value) = 0;
  /// Removes the secret under `name`; true when it is gone afterwards (also when it never was).
  virtual bool Delete(std::string_view name) = 0;
  /// Short name of the backend for start-up logs ("secret service", "encrypted file").
  virtual std::string_view backendName() const = 0;

  /// Picks the backend for `application`'s secrets: with kAutomatic, the Secret Service when
  /// it answers within a short probe, otherwise the encrypted file kept in `dataDir`.
  static std::unique_ptr<CredentialStore> Open(
      const std::filesystem::path& dataDir, std::string_view application,
      CredentialBackend backend = CredentialBackend::kAutomatic);
};

}  // namespace engine
