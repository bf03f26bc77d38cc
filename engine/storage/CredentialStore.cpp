#include "engine/storage/CredentialStore.h"

#include <chrono>

#include "engine/storage/FileCredentialStore.h"
#include "engine/storage/SecretServiceCredentialStore.h"

namespace engine {

std::unique_ptr<CredentialStore> CredentialStore::Open(const std::filesystem::path& dataDir,
                                                       std::string_view application,
                                                       CredentialBackend backend) {
  // Long enough for a running keyring on a loaded machine, short enough not to be noticed at
  // start-up when nothing answers.
  constexpr std::chrono::milliseconds kProbeTimeout{500};
  if (backend == CredentialBackend::kAutomatic &&
      SecretServiceCredentialStore::Available(kProbeTimeout)) {
    return std::make_unique<SecretServiceCredentialStore>(std::string(application));
  }
  return std::make_unique<FileCredentialStore>(dataDir);
}

}  // namespace engine
