#include "engine/storage/FileCredentialStore.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/storage/FileQuarantine.h"

namespace engine {
namespace {

static_assert(crypto_secretbox_KEYBYTES == 32);

// File layout: magic, nonce, then the secretbox of the entries. The entries are a count and
// length-prefixed name/value pairs (little-endian 32-bit lengths); names are encrypted too.
constexpr char kMagic[8] = {'I', 'S', 'L', 'C', 'R', 'E', 'D', '1'};
constexpr size_t kHeaderBytes = sizeof kMagic + crypto_secretbox_NONCEBYTES;
// Far beyond a few passwords; a bigger file is not one of ours.
constexpr size_t kMaxFileBytes = 1 << 20;

// Wipes a buffer that held secrets before its memory goes back to the heap.
struct WipedBytes {
  std::vector<unsigned char> bytes;
  ~WipedBytes() { sodium_memzero(bytes.data(), bytes.size()); }
};

void Wipe(std::vector<std::pair<std::string, std::string>>& entries) {
  for (auto& [name, value] : entries) sodium_memzero(value.data(), value.size());
  entries.clear();
}

void PutLength(std::vector<unsigned char>& out, size_t n) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(n >> (8 * i)));
}

bool TakeLength(const std::vector<unsigned char>& in, size_t& at, uint32_t& n) {
  if (in.size() - at < 4) return false;
  n = 0;
  for (int i = 0; i < 4; ++i) n |= static_cast<uint32_t>(in[at + i]) << (8 * i);
  at += 4;
  return true;
}

bool TakeString(const std::vector<unsigned char>& in, size_t& at, std::string& out) {
  uint32_t n = 0;
  if (!TakeLength(in, at, n) || in.size() - at < n) return false;
  out.assign(reinterpret_cast<const char*>(in.data() + at), n);
  at += n;
  return true;
}

// Reads a whole file; false with errno set on failure (ENOENT when it does not exist,
// EFBIG when it is larger than `limit`).
bool ReadFile(const std::filesystem::path& path, size_t limit, std::vector<unsigned char>& out) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  unsigned char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int saved = errno;
      ::close(fd);
      errno = saved;
      return false;
    }
    if (n == 0) break;
    if (out.size() + static_cast<size_t>(n) > limit) {
      ::close(fd);
      errno = EFBIG;
      return false;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  sodium_memzero(chunk, sizeof chunk);
  ::close(fd);
  return true;
}

bool WriteAll(int fd, const unsigned char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

void SyncDirectory(const std::filesystem::path& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Writes `data` to a new owner-only temporary file beside `target` and flushes it; returns its
// path, or an empty path with errno set.
std::filesystem::path WriteTemporary(const std::filesystem::path& target,
                                     const std::vector<unsigned char>& data) {
  std::string name = target.string() + ".tmp-XXXXXX";
  const int fd = ::mkstemp(name.data());  // mode 0600
  if (fd < 0) return {};
  const bool ok = ::fchmod(fd, S_IRUSR | S_IWUSR) == 0 && WriteAll(fd, data.data(), data.size()) &&
                  ::fsync(fd) == 0;
  const int saved = errno;
  ::close(fd);
  if (!ok) {
    ::unlink(name.c_str());
    errno = saved;
    return {};
  }
  return name;
}

// A key or credential file that others may read (made by an older version, copied in with a
// loose mode) becomes the owner's alone before anything is read from or sealed with it, as the
// preference store is made. A file of another owner, or not a plain file, stays as it is.
void MakeOwnerOnly(const std::filesystem::path& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
      (st.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    if (::fchmod(fd, S_IRUSR | S_IWUSR) == 0) {
      LogWarning("credential store: " + path.string() +
                 " could be read by other users; it is the owner's alone now");
    } else {
      LogError(
          "credential store: " + path.string() +
          " can be read by other users and cannot be made owner-only: " + std::strerror(errno));
    }
  }
  ::close(fd);
}

}  // namespace

FileCredentialStore::FileCredentialStore(std::filesystem::path dataDir)
    : file_(dataDir / kFileName), keyFile_(dataDir / kKeyFileName) {
  if (sodium_init() < 0) throw std::runtime_error("cannot start libsodium");
  MakeOwnerOnly(keyFile_);
  MakeOwnerOnly(file_);
}

FileCredentialStore::~FileCredentialStore() { sodium_memzero(key_.data(), key_.size()); }

void FileCredentialStore::MoveAside(const std::filesystem::path& file, const std::string& reason) {
  try {
    const std::filesystem::path kept = FileQuarantine::MoveAside(file);
    LogWarning("credential store " + file.string() + " is damaged (" + reason + "); moved it to " +
               kept.string());
  } catch (const std::system_error& e) {
    LogError("credential store " + file.string() + " is damaged (" + reason +
             ") and cannot be moved aside: " + e.what());
  }
}

bool FileCredentialStore::LoadKey() {
  if (haveKey_) return true;
  WipedBytes stored;
  if (ReadFile(keyFile_, 4096, stored.bytes)) {
    if (stored.bytes.size() == key_.size()) {
      std::memcpy(key_.data(), stored.bytes.data(), key_.size());
      haveKey_ = true;
      return true;
    }
    // A key of the wrong size decrypts nothing; the secrets under it are lost either way, so
    // both files go aside and a new key starts.
    MoveAside(keyFile_, "key file has " + std::to_string(stored.bytes.size()) + " bytes");
    std::error_code ec;
    if (std::filesystem::exists(file_, ec)) MoveAside(file_, "its key file was damaged");
  } else if (errno != ENOENT) {
    LogError("credential store: cannot read the key file " + keyFile_.string() + ": " +
             std::strerror(errno));
    return false;
  }

  // First use: the key is written complete to a temporary file and then linked into place, so
  // two copies of the game starting at once agree on one key and none sees half a key.
  WipedBytes fresh;
  fresh.bytes.resize(key_.size());
  crypto_secretbox_keygen(fresh.bytes.data());
  const std::filesystem::path temporary = WriteTemporary(keyFile_, fresh.bytes);
  if (temporary.empty()) {
    LogError("credential store: cannot create the key file " + keyFile_.string() + ": " +
             std::strerror(errno));
    return false;
  }
  const bool linked = ::link(temporary.c_str(), keyFile_.c_str()) == 0;
  const int saved = errno;
  ::unlink(temporary.c_str());
  if (!linked) {
    if (saved == EEXIST) return LoadKey();  // another copy of the game made it first
    LogError("credential store: cannot create the key file " + keyFile_.string() + ": " +
             std::strerror(saved));
    return false;
  }
  SyncDirectory(keyFile_.parent_path());
  std::memcpy(key_.data(), fresh.bytes.data(), key_.size());
  haveKey_ = true;
  return true;
}

bool FileCredentialStore::Load(Entries& entries) {
  entries.clear();
  if (!LoadKey()) return false;
  WipedBytes sealed;
  if (!ReadFile(file_, kMaxFileBytes, sealed.bytes)) {
    if (errno == ENOENT) return true;
    if (errno == EFBIG) {
      MoveAside(file_, "larger than any credential file");
      return true;
    }
    LogError("credential store: cannot read " + file_.string() + ": " + std::strerror(errno));
    return false;
  }
  if (sealed.bytes.size() < kHeaderBytes + crypto_secretbox_MACBYTES ||
      std::memcmp(sealed.bytes.data(), kMagic, sizeof kMagic) != 0) {
    MoveAside(file_, "not a credential file");
    return true;
  }

  WipedBytes plain;
  plain.bytes.resize(sealed.bytes.size() - kHeaderBytes - crypto_secretbox_MACBYTES);
  const unsigned char* nonce = sealed.bytes.data() + sizeof kMagic;
  if (crypto_secretbox_open_easy(plain.bytes.data(), sealed.bytes.data() + kHeaderBytes,
                                 sealed.bytes.size() - kHeaderBytes, nonce, key_.data()) != 0) {
    MoveAside(file_, "cannot be decrypted with the current key");
    return true;
  }

  // Authenticated, so a layout error here means a bug or a foreign writer with our key.
  size_t at = 0;
  uint32_t count = 0;
  bool ok = TakeLength(plain.bytes, at, count);
  for (uint32_t i = 0; ok && i < count; ++i) {
    std::string name, value;
    ok = TakeString(plain.bytes, at, name) && TakeString(plain.bytes, at, value);
    if (ok) entries.emplace_back(std::move(name), std::move(value));
    sodium_memzero(value.data(), value.size());
  }
  if (!ok || at != plain.bytes.size()) {
    Wipe(entries);
    MoveAside(file_, "entries are malformed");
  }
  return true;
}

bool FileCredentialStore::Store(const Entries& entries) {
  if (!LoadKey()) return false;
  WipedBytes plain;
  PutLength(plain.bytes, entries.size());
  for (const auto& [name, value] : entries) {
    PutLength(plain.bytes, name.size());
    plain.bytes.insert(plain.bytes.end(), name.begin(), name.end());
    PutLength(plain.bytes, value.size());
    plain.bytes.insert(plain.bytes.end(), value.begin(), value.end());
  }

  std::vector<unsigned char> sealed(kHeaderBytes + crypto_secretbox_MACBYTES + plain.bytes.size());
  std::memcpy(sealed.data(), kMagic, sizeof kMagic);
  unsigned char* nonce = sealed.data() + sizeof kMagic;
  // A random 24-byte nonce per write: never reused under the same key in practice.
  randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
  crypto_secretbox_easy(sealed.data() + kHeaderBytes, plain.bytes.data(), plain.bytes.size(), nonce,
                        key_.data());

  const std::filesystem::path temporary = WriteTemporary(file_, sealed);
  if (temporary.empty() || ::rename(temporary.c_str(), file_.c_str()) != 0) {
    const int saved = errno;
    if (!temporary.empty()) ::unlink(temporary.c_str());
    LogError("credential store: cannot write " + file_.string() + ": " + std::strerror(saved));
    return false;
  }
  SyncDirectory(file_.parent_path());
  return true;
}

std::optional<std::string> FileCredentialStore::Get(std::string_view name) {
  Entries entries;
  if (!Load(entries)) return std::nullopt;
  std::optional<std::string> found;
  for (const auto& [entryName, value] : entries) {
    if (entryName == name) found = value;
  }
  Wipe(entries);
  return found;
}

bool FileCredentialStore::Set(std::string_view name, std::string_view value) {
  Entries entries;
  if (!Load(entries)) return false;
  bool replaced = false;
  for (auto& [entryName, entryValue] : entries) {
    if (entryName == name) {
      sodium_memzero(entryValue.data(), entryValue.size());
      entryValue.assign(value);
      replaced = true;
    }
  }
  if (!replaced) entries.emplace_back(std::string(name), std::string(value));
  const bool stored = Store(entries);
  Wipe(entries);
  return stored;
}

bool FileCredentialStore::Delete(std::string_view name) {
  Entries entries;
  if (!Load(entries)) return false;
  const size_t before = entries.size();
  std::erase_if(entries, [&](auto& entry) {
    if (entry.first != name) return false;
    sodium_memzero(entry.second.data(), entry.second.size());
    return true;
  });
  const bool stored = entries.size() == before || Store(entries);
  Wipe(entries);
  return stored;
}

}  // namespace engine
