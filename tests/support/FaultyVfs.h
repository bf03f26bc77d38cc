#pragma once

#include <sqlite3.h>
#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <stdexcept>

namespace engine::test {

/// SQLite's file layer with faults a test switches on and off: a full disk, a failing shared
/// memory index, a file that cannot be opened or only read. Installed as SQLite's default while
/// it lives, so every connection of the process (the store's and its checkpointer's) goes
/// through it; a test needs no size-limited file system and no second user.
class FaultyVfs {
 public:
  /// Returned by every write and truncation of any file (SQLITE_OK: none). SQLITE_FULL is a full
  /// disk.
  std::atomic<int> writeError{SQLITE_OK};
  /// Returned when the shared-memory index is mapped (SQLITE_IOERR_SHMSIZE is what a full
  /// disk gives there).
  std::atomic<int> shmMapError{SQLITE_OK};
  /// Returned when a main database file is opened.
  std::atomic<int> openError{SQLITE_OK};
  /// Main database files open read-only, as for a file the game may not write.
  std::atomic<bool> readOnly{false};
  /// Writes that got an error so far.
  std::atomic<int> refusedWrites{0};

  /// A small disk: the bytes the files may still grow by, all files together (writes past a
  /// file's end and truncations count; what a deleted or truncated file gave back is free
  /// again). A write that does not fit gets SQLITE_FULL, as the real file layer gives for a
  /// full disk. Unlimited until set.
  void LimitFreeSpace(int64_t bytes) {
    std::lock_guard lock(spaceMutex_);
    freeBytes_ = bytes;
    limited_ = true;
  }
  /// The bytes still free (meaningless while unlimited).
  int64_t FreeSpace() {
    std::lock_guard lock(spaceMutex_);
    return freeBytes_;
  }

  FaultyVfs() {
    real_ = sqlite3_vfs_find(nullptr);
    if (real_ == nullptr) throw std::runtime_error("no SQLite file layer");
    vfs_.iVersion = 2;
    vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
    vfs_.mxPathname = real_->mxPathname;
    vfs_.zName = "island-faulty";
    vfs_.pAppData = this;
    vfs_.xOpen = &Open;
    vfs_.xDelete = [](sqlite3_vfs* v, const char* name, int sync) {
      struct stat st {};
      const bool sized = ::stat(name, &st) == 0;
      const int rc = Real(v)->xDelete(Real(v), name, sync);
      if (rc == SQLITE_OK && sized) static_cast<FaultyVfs*>(v->pAppData)->Give(st.st_size);
      return rc;
    };
    vfs_.xAccess = [](sqlite3_vfs* v, const char* name, int flags, int* out) {
      return Real(v)->xAccess(Real(v), name, flags, out);
    };
    vfs_.xFullPathname = [](sqlite3_vfs* v, const char* name, int n, char* out) {
      return Real(v)->xFullPathname(Real(v), name, n, out);
    };
    vfs_.xDlOpen = [](sqlite3_vfs* v, const char* name) { return Real(v)->xDlOpen(Real(v), name); };
    vfs_.xDlError = [](sqlite3_vfs* v, int n, char* out) { Real(v)->xDlError(Real(v), n, out); };
    vfs_.xDlSym = [](sqlite3_vfs* v, void* h, const char* s) {
      return Real(v)->xDlSym(Real(v), h, s);
    };
    vfs_.xDlClose = [](sqlite3_vfs* v, void* h) { Real(v)->xDlClose(Real(v), h); };
    vfs_.xRandomness = [](sqlite3_vfs* v, int n, char* out) {
      return Real(v)->xRandomness(Real(v), n, out);
    };
    vfs_.xSleep = [](sqlite3_vfs* v, int us) { return Real(v)->xSleep(Real(v), us); };
    vfs_.xCurrentTime = [](sqlite3_vfs* v, double* t) { return Real(v)->xCurrentTime(Real(v), t); };
    vfs_.xGetLastError = [](sqlite3_vfs* v, int n, char* out) {
      return Real(v)->xGetLastError(Real(v), n, out);
    };
    vfs_.xCurrentTimeInt64 = [](sqlite3_vfs* v, sqlite3_int64* t) {
      return Real(v)->xCurrentTimeInt64(Real(v), t);
    };
    if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK)
      throw std::runtime_error("cannot install the faulty file layer");
  }
  ~FaultyVfs() {
    sqlite3_vfs_unregister(&vfs_);
    sqlite3_vfs_register(real_, 1);
  }
  FaultyVfs(const FaultyVfs&) = delete;
  FaultyVfs& operator=(const FaultyVfs&) = delete;

  /// Switches every fault off.
  void Heal() {
    writeError = SQLITE_OK;
    shmMapError = SQLITE_OK;
    openError = SQLITE_OK;
    readOnly = false;
  }

 private:
  struct File {
    sqlite3_file base;
    sqlite3_file* real;
    FaultyVfs* owner;
  };

  static sqlite3_vfs* Real(sqlite3_vfs* v) { return static_cast<FaultyVfs*>(v->pAppData)->real_; }
  static File* Self(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
  static sqlite3_file* R(sqlite3_file* f) { return Self(f)->real; }
  static int Refuse(sqlite3_file* f) {
    FaultyVfs* owner = Self(f)->owner;
    const int rc = owner->writeError.load();
    if (rc != SQLITE_OK) ++owner->refusedWrites;
    return rc;
  }

  // Takes room for `f` to become `newSize` bytes long; false (nothing taken) when it does not
  // fit. A smaller size gives the difference back.
  static bool Resize(sqlite3_file* f, sqlite3_int64 newSize) {
    FaultyVfs* owner = Self(f)->owner;
    std::lock_guard lock(owner->spaceMutex_);
    if (!owner->limited_) return true;
    sqlite3_int64 size = 0;
    if (R(f)->pMethods->xFileSize(R(f), &size) != SQLITE_OK) return true;
    const int64_t growth = newSize - size;
    if (growth > owner->freeBytes_) {
      ++owner->refusedWrites;
      return false;
    }
    owner->freeBytes_ -= growth;
    return true;
  }
  void Give(int64_t bytes) {
    std::lock_guard lock(spaceMutex_);
    if (limited_) freeBytes_ += bytes;
  }

  static int Open(sqlite3_vfs* v, sqlite3_filename name, sqlite3_file* file, int flags,
                  int* outFlags) {
    FaultyVfs* self = static_cast<FaultyVfs*>(v->pAppData);
    File* f = reinterpret_cast<File*>(file);
    f->base.pMethods = nullptr;
    f->owner = self;
    f->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
    const bool mainDb = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    if (mainDb && self->openError.load() != SQLITE_OK) return self->openError.load();
    if (mainDb && self->readOnly.load()) {
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = self->real_->xOpen(self->real_, name, f->real, flags, outFlags);
    if (f->real->pMethods != nullptr) f->base.pMethods = &kMethods;
    return rc;
  }

  static constexpr sqlite3_io_methods kMethods = {
      3,
      [](sqlite3_file* f) { return R(f)->pMethods->xClose(R(f)); },
      [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return R(f)->pMethods->xRead(R(f), p, n, at);
      },
      [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
        if (int rc = Refuse(f); rc != SQLITE_OK) return rc;
        sqlite3_int64 size = 0;
        R(f)->pMethods->xFileSize(R(f), &size);
        if (at + n > size && !Resize(f, at + n)) return SQLITE_FULL;
        return R(f)->pMethods->xWrite(R(f), p, n, at);
      },
      [](sqlite3_file* f, sqlite3_int64 size) {
        if (int rc = Refuse(f); rc != SQLITE_OK) return rc;
        if (!Resize(f, size)) return SQLITE_FULL;
        return R(f)->pMethods->xTruncate(R(f), size);
      },
      [](sqlite3_file* f, int flags) { return R(f)->pMethods->xSync(R(f), flags); },
      [](sqlite3_file* f, sqlite3_int64* size) { return R(f)->pMethods->xFileSize(R(f), size); },
      [](sqlite3_file* f, int lock) { return R(f)->pMethods->xLock(R(f), lock); },
      [](sqlite3_file* f, int lock) { return R(f)->pMethods->xUnlock(R(f), lock); },
      [](sqlite3_file* f, int* out) { return R(f)->pMethods->xCheckReservedLock(R(f), out); },
      [](sqlite3_file* f, int op, void* arg) {
        return R(f)->pMethods->xFileControl(R(f), op, arg);
      },
      [](sqlite3_file* f) { return R(f)->pMethods->xSectorSize(R(f)); },
      [](sqlite3_file* f) { return R(f)->pMethods->xDeviceCharacteristics(R(f)); },
      [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
        if (int rc = Self(f)->owner->shmMapError.load(); rc != SQLITE_OK) return rc;
        return R(f)->pMethods->xShmMap(R(f), page, size, extend, out);
      },
      [](sqlite3_file* f, int offset, int n, int flags) {
        return R(f)->pMethods->xShmLock(R(f), offset, n, flags);
      },
      [](sqlite3_file* f) { R(f)->pMethods->xShmBarrier(R(f)); },
      [](sqlite3_file* f, int deleteFlag) { return R(f)->pMethods->xShmUnmap(R(f), deleteFlag); },
      [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
        return R(f)->pMethods->xFetch(R(f), at, n, out);
      },
      [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return R(f)->pMethods->xUnfetch(R(f), at, p);
      },
  };

  sqlite3_vfs* real_ = nullptr;
  sqlite3_vfs vfs_{};
  std::mutex spaceMutex_;
  int64_t freeBytes_ = -1;
  bool limited_ = false;
};

}  // namespace engine::test
