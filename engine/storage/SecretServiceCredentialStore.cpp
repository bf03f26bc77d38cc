#include "engine/storage/SecretServiceCredentialStore.h"

#include <dlfcn.h>
#include <libsecret/secret.h>

#include <cstdio>
#include <cstdlib>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/Log.h"

namespace engine {
namespace {

// libsecret, and GLib's D-Bus under it, are opened only where a session bus may hold a keyring:
// linked at build time they would load a dozen libraries at every start, and resolve their
// symbols, for a service most runs never reach.
#define ISLAND_SECRET_FUNCTIONS(X)          \
  X(g_error_free)                           \
  X(g_clear_error)                          \
  X(g_dbus_connection_new_for_address_sync) \
  X(g_dbus_connection_call_sync)            \
  X(g_dbus_connection_close_sync)           \
  X(g_object_unref)                         \
  X(g_strcmp0)                              \
  X(g_variant_new)                          \
  X(g_variant_get)                          \
  X(g_variant_iter_init)                    \
  X(g_variant_iter_next)                    \
  X(g_variant_unref)                        \
  X(secret_password_lookup_binary_sync)     \
  X(secret_password_store_binary_sync)      \
  X(secret_password_clear_sync)             \
  X(secret_value_get)                       \
  X(secret_value_new)                       \
  X(secret_value_unref)

struct SecretLibrary {
#define ISLAND_DECLARE(name) decltype(&::name) name = nullptr;
  ISLAND_SECRET_FUNCTIONS(ISLAND_DECLARE)
#undef ISLAND_DECLARE
};

// The library's functions, or nullptr where it is not installed (or lacks one of them). Opened
// once, on first use, and kept for the process's life (GLib cannot be unloaded).
const SecretLibrary* OpenSecretLibrary() {
  static const SecretLibrary* const library = []() -> const SecretLibrary* {
    void* handle = dlopen("libsecret-1.so.0", RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (handle == nullptr) return nullptr;
    static SecretLibrary functions;
    bool complete = true;
#define ISLAND_RESOLVE(name)                                                         \
  functions.name = reinterpret_cast<decltype(functions.name)>(dlsym(handle, #name)); \
  complete = complete && functions.name != nullptr;
    ISLAND_SECRET_FUNCTIONS(ISLAND_RESOLVE)
#undef ISLAND_RESOLVE
    return complete ? &functions : nullptr;
  }();
  return library;
}

// Only called once OpenSecretLibrary has answered (a store exists only after Available).
const SecretLibrary& Lib() { return *OpenSecretLibrary(); }

// Error messages come from the keyring and name the operation, never the secret.
void ReportError(const char* what, std::string_view name, GError* error) {
  LogWarning(std::string("credential store (secret service): cannot ") + what + " \"" +
             std::string(name) + "\": " + (error != nullptr ? error->message : "unknown error"));
  if (error != nullptr) Lib().g_error_free(error);
}

// Two round trips to the service on a private connection. Asking for a property makes a
// service that is only activatable start, so an answer means it is really there; and it must
// have a default collection to store into, or every write would fail (a keyring started
// without a login collection wants to prompt for one, which a headless machine cannot show).
bool Probe(const std::string& address, int timeoutMs) {
  GError* error = nullptr;
  GDBusConnection* connection = Lib().g_dbus_connection_new_for_address_sync(
      address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  if (connection == nullptr) {
    Lib().g_clear_error(&error);
    return false;
  }
  auto call = [&](const char* interface, const char* method, GVariant* arguments) {
    return Lib().g_dbus_connection_call_sync(
        connection, "org.freedesktop.secrets", "/org/freedesktop/secrets", interface, method,
        arguments, nullptr, G_DBUS_CALL_FLAGS_NONE, timeoutMs, nullptr, nullptr);
  };
  bool usable = false;
  GVariant* collections =
      call("org.freedesktop.DBus.Properties", "Get",
           Lib().g_variant_new("(ss)", "org.freedesktop.Secret.Service", "Collections"));
  GVariant* alias = collections != nullptr ? call("org.freedesktop.Secret.Service", "ReadAlias",
                                                  Lib().g_variant_new("(s)", "default"))
                                           : nullptr;
  if (alias != nullptr) {
    const gchar* defaultPath = nullptr;
    Lib().g_variant_get(alias, "(&o)", &defaultPath);
    GVariant* boxed = nullptr;
    Lib().g_variant_get(collections, "(v)", &boxed);
    GVariantIter it;
    Lib().g_variant_iter_init(&it, boxed);
    const gchar* path = nullptr;
    while (!usable && Lib().g_variant_iter_next(&it, "&o", &path)) {
      usable = Lib().g_strcmp0(path, defaultPath) == 0;
    }
    Lib().g_variant_unref(boxed);
    Lib().g_variant_unref(alias);
  }
  if (collections != nullptr) Lib().g_variant_unref(collections);
  Lib().g_dbus_connection_close_sync(connection, nullptr, nullptr);
  Lib().g_object_unref(connection);
  return usable;
}

}  // namespace

bool SecretServiceCredentialStore::Available(std::chrono::milliseconds timeout) {
  // Without a session bus address GLib would try to launch a bus through X11, which can hang
  // or leave a daemon behind on a headless machine; there is simply no keyring then.
  // "disabled:" is D-Bus's own word for no bus (the game says so where none can be reached).
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (address == nullptr || address[0] == '\0' || std::string_view(address) == "disabled:")
    return false;
  if (OpenSecretLibrary() == nullptr) return false;

  // Connecting itself has no timeout in GDBus (a bus that accepts but never answers would
  // block), so the probe runs on its own thread and is abandoned if it takes too long.
  auto answer = std::make_shared<std::promise<bool>>();
  std::future<bool> result = answer->get_future();
  std::thread([answer, address = std::string(address), ms = static_cast<int>(timeout.count())] {
    answer->set_value(Probe(address, ms));
  }).detach();
  if (result.wait_for(timeout + std::chrono::milliseconds(100)) != std::future_status::ready) {
    return false;
  }
  return result.get();
}

bool SecretServiceCredentialStore::LibraryFound() { return OpenSecretLibrary() != nullptr; }

bool SecretServiceCredentialStore::Ready() const {
  if (LibraryFound()) return true;
  LogWarning("credential store (secret service): libsecret-1.so.0 cannot be opened");
  return false;
}

SecretServiceCredentialStore::SecretServiceCredentialStore(std::string application)
    : application_(std::move(application)), schemaName_(application_ + ".Credential") {
  // Items are found by the schema's name: it must stay the same from one version to the next.
  schema_.name = schemaName_.c_str();
  schema_.flags = SECRET_SCHEMA_NONE;
  schema_.attributes[0].name = "name";
  schema_.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
}

std::optional<std::string> SecretServiceCredentialStore::Get(std::string_view name) {
  if (!Ready()) return std::nullopt;
  const std::string key(name);
  GError* error = nullptr;
  SecretValue* value = Lib().secret_password_lookup_binary_sync(Schema(), nullptr, &error, "name",
                                                                key.c_str(), nullptr);
  if (error != nullptr) {
    ReportError("read", name, error);
    return std::nullopt;
  }
  if (value == nullptr) return std::nullopt;
  gsize length = 0;
  const gchar* bytes = Lib().secret_value_get(value, &length);
  std::string secret(bytes, length);
  Lib().secret_value_unref(value);  // libsecret wipes the secret's memory when it frees it
  return secret;
}

bool SecretServiceCredentialStore::Set(std::string_view name, std::string_view value) {
  if (!Ready()) return false;
  const std::string key(name);
  const std::string label = application_ + ": " + key;
  SecretValue* secret = Lib().secret_value_new(value.data() != nullptr ? value.data() : "",
                                               static_cast<gssize>(value.size()), "text/plain");
  GError* error = nullptr;
  const gboolean stored = Lib().secret_password_store_binary_sync(
      Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(), secret, nullptr, &error, "name",
      key.c_str(), nullptr);
  Lib().secret_value_unref(secret);
  if (!stored) {
    ReportError("store", name, error);
    return false;
  }
  return true;
}

bool SecretServiceCredentialStore::Delete(std::string_view name) {
  if (!Ready()) return false;
  const std::string key(name);
  GError* error = nullptr;
  Lib().secret_password_clear_sync(Schema(), nullptr, &error, "name", key.c_str(), nullptr);
  if (error != nullptr) {
    ReportError("delete", name, error);
    return false;
  }
  return true;
}

}  // namespace engine
