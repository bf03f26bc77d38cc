#pragma once

#include <libsecret/secret.h>

#include <chrono>
#include <string>

#include "engine/storage/CredentialStore.h"

namespace engine {

/// Secrets kept by the desktop's Secret Service (a keyring) through libsecret, one item per name
/// in the default collection. libsecret is opened when first needed (see Available), not linked:
/// a run without a keyring never loads it or GLib.
class SecretServiceCredentialStore final : public CredentialStore {
 public:
  /// The secrets of `application` ("<application>.Credential" items, labelled with its name).
  explicit SecretServiceCredentialStore(std::string application);

  /// Whether a Secret Service with a default collection answers on the session bus within
  /// `timeout`. Returns false at once when there is no session bus (or no libsecret), and never
  /// waits much longer than `timeout`.
  static bool Available(std::chrono::milliseconds timeout);
  /// Whether libsecret opens, with every function the store calls (loading it and GLib on the
  /// first call).
  static bool LibraryFound();

  std::optional<std::string> Get(std::string_view name) override;
  bool Set(std::string_view name, std::string_view value) override;
  bool Delete(std::string_view name) override;
  std::string_view backendName() const override { return "secret service"; }

 private:
  const SecretSchema* Schema() const { return &schema_; }
  /// Whether libsecret could be opened (says why not, once per call, when it could not).
  bool Ready() const;

  std::string application_;
  std::string schemaName_;  // the schema points into it
  SecretSchema schema_{};
};

}  // namespace engine
