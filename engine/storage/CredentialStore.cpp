#include "engine/storage/CredentialStore.h"

#include <chrono>

#include "engine/storage/FileCredentialStore.h"
#ifndef __EMSCRIPTEN__
#include "engine/storage/SecretServiceCredentialStore.h"
#else
#include "engine/platform/WebPage.h"
#include "engine/storage/WebCredentialStore.h"
#endif

namespace engine {

std::unique_ptr<CredentialStore> CredentialStore::Open(const std::filesystem::path& dataDir,
                                                       std::string_view application,
                                                       CredentialBackend backend) {
#ifndef __EMSCRIPTEN__
  // Long enough for a running keyring on a loaded machine, short enough not to be noticed at
  // start-up when nothing answers.
  constexpr std::chrono::milliseconds kProbeTimeout{500};
  if (backend == CredentialBackend::kAutomatic &&
      SecretServiceCredentialStore::Available(kProbeTimeout)) {
    return std::make_unique<SecretServiceCredentialStore>(std::string(application));
  }
#else
  // A browser has no Secret Service; its page keeps secrets in IndexedDB, encrypted under a key
  // no script can read. Under node (headless runs) the encrypted file serves.
  (void)application;
  (void)backend;
  if (WebPage::InBrowser()) return std::make_unique<WebCredentialStore>();
#endif
  return std::make_unique<FileCredentialStore>(dataDir);
}

}  // namespace engine
