#pragma once

#include "engine/storage/CredentialStore.h"

namespace engine {

/// Secrets in a browser: kept in the page's IndexedDB ("island-credentials"), each one
/// encrypted (AES-GCM, its name bound to it) under a key the browser made for the game and
/// keeps itself: the key is stored as a non-extractable CryptoKey, so no script can read it
/// out, and the records are of no use outside this browser's profile. The page reads and
/// decrypts them before the program starts (web/pre.js), so reads answer at once; a write is
/// encrypted and stored right after the call. Without IndexedDB or WebCrypto (a page not
/// served from a secure origin) nothing is kept, rather than kept in the clear.
class WebCredentialStore final : public CredentialStore {
 public:
  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Delete(std::string_view name) override;
  std::string_view backendName() const override { return "browser storage (encrypted)"; }
};

}  // namespace engine
