/*
 * Wraps SQLite's default VFS so that a test can make storage fail on demand. Register adds the
 * wrapper, a connection opened under its name goes through Open, and each file then forwards its
 * calls to the real file stored behind its own header. The current fault is one process-wide value
 * looked at on each affected call, so a full disk can strike files that are already open, while
 * read-only access is decided when a file is opened.
 */
#pragma once
// A SQLite VFS over the default one that plants the faults of a bad day: a full disk (every
// write, truncation and shared-memory map fails) or a read-only file system (every file
// opens read-only). Registered once under the name kName, never the default.

#include <sqlite3.h>

namespace faulty_vfs {

inline constexpr const char* kName = "mx-faulty";

enum class Fault { None, Full, ReadOnly };

inline Fault& Current() {
    static Fault fault = Fault::None;
    return fault;
}

// SQLite sees only the base, which must stay the first member so that its sqlite3_file pointer can
// be cast to File and back.
struct File {
    sqlite3_file base;
    sqlite3_file* real;  // right after this struct
};

inline sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}
inline sqlite3_vfs* Base() {
    // Looked up once and kept. The wrapper is not registered as the default, so this finds the
    // real one and not itself.
    static sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
    return base;
}

// One table serves all wrapped files, since the state of each is in its File. Under a full disk,
// reads, syncs and locks still go through, so existing data stays readable.
inline const sqlite3_io_methods* Methods() {
    static const sqlite3_io_methods methods = {
        3,
        [](sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) { return Real(f)->pMethods->xRead(Real(f), p, n, at); },
        [](sqlite3_file* f, const void* p, int n, sqlite3_int64 at) {
            if (Current() == Fault::Full) return SQLITE_FULL;
            return Real(f)->pMethods->xWrite(Real(f), p, n, at);
        },
        [](sqlite3_file* f, sqlite3_int64 size) {
            if (Current() == Fault::Full) return SQLITE_FULL;
            return Real(f)->pMethods->xTruncate(Real(f), size);
        },
        [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
        [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
        [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
        [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
        [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
        [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
        [](sqlite3_file* f, int page, int size, int extend, void volatile** out) {
            // Shared memory has its own error code, unlike the plain writes above. A database in
            // WAL mode needs this mapping for its index.
            if (Current() == Fault::Full) return SQLITE_IOERR_SHMMAP;
            return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
        },
        [](sqlite3_file* f, int offset, int n, int flags) {
            return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
        },
        [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
        [](sqlite3_file* f, int del) { return Real(f)->pMethods->xShmUnmap(Real(f), del); },
        [](sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
            return Real(f)->pMethods->xFetch(Real(f), at, n, out);
        },
        [](sqlite3_file* f, sqlite3_int64 at, void* p) { return Real(f)->pMethods->xUnfetch(Real(f), at, p); },
    };
    return &methods;
}

inline int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* out_flags) {
    auto* f = reinterpret_cast<File*>(file);
    // SQLite calls xClose on a file whose pMethods is set, even after a failed open, so this stays
    // null until the real file is open.
    f->base.pMethods = nullptr;
    f->real = reinterpret_cast<sqlite3_file*>(f + 1);
    // CREATE is valid only together with READWRITE, so both are cleared. Opens that ask for
    // read-only access pass unchanged.
    if (Current() == Fault::ReadOnly && (flags & SQLITE_OPEN_READWRITE))
        flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    const int rc = Base()->xOpen(Base(), name, f->real, flags, out_flags);
    if (rc != SQLITE_OK) return rc;
    if (Current() == Fault::Full && f->real->pMethods->iVersion < 3) return SQLITE_CANTOPEN;
    f->base.pMethods = f->real->pMethods ? Methods() : nullptr;
    return SQLITE_OK;
}

inline void Register() {
    static sqlite3_vfs vfs = [] {
        // Starts as a copy, so entries not replaced below, such as those for time and randomness,
        // are the default's own functions. The replaced ones pass Base() on in place of this copy.
        sqlite3_vfs v = *Base();
        v.zName = kName;
        // SQLite allocates this many bytes per open file: the wrapper's header and, right behind
        // it, room for the real file.
        v.szOsFile = static_cast<int>(sizeof(File)) + Base()->szOsFile;
        v.pNext = nullptr;
        v.xOpen = &Open;
        v.xDelete = [](sqlite3_vfs*, const char* name, int sync) {
            // Deletion fails under both faults, so a journal that SQLite wants to remove stays on
            // disk.
            if (Current() != Fault::None) return SQLITE_IOERR_DELETE;
            return Base()->xDelete(Base(), name, sync);
        };
        v.xAccess = [](sqlite3_vfs*, const char* name, int flags, int* out) {
            return Base()->xAccess(Base(), name, flags, out);
        };
        v.xFullPathname = [](sqlite3_vfs*, const char* name, int n, char* out) {
            return Base()->xFullPathname(Base(), name, n, out);
        };
        return v;
    }();
    // SQLite keeps the pointer, which is why vfs is static. The static result makes later calls do
    // nothing, and the 0 leaves the default VFS as it was.
    static const bool registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
    (void)registered;
}

}  // namespace faulty_vfs
