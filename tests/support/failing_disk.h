#pragma once
// A disk that fails under SQLite: while an instance lives it is SQLite's
// default file system, passing every call on to the real one, except that a
// file `Faults::chosen` picks when it is opened has its reads, writes and
// syncs answered by `Faults` first (SQLITE_OK: the real disk answers).
//
// `Faults` gives static functions:
//   bool chosen(const char *name);
//   int read(sqlite3_int64 offset);
//   int write();
//   int sync();
// Each `Faults` is a file system of its own, named `name`.
#include <sqlite3.h>

template <class Faults>
class FailingDisk {
public:
    explicit FailingDisk(const char *name)
    {
        if (!s_real) {
            s_real = sqlite3_vfs_find(nullptr);
            s_vfs = *s_real;
            s_vfs.zName = name;
            s_vfs.szOsFile = int(sizeof(Wrapped)) + s_real->szOsFile;
            s_vfs.xOpen = open;
        }
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // Connections opened meanwhile keep it: it stays in memory.
    ~FailingDisk()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    FailingDisk(const FailingDisk &) = delete;
    FailingDisk &operator=(const FailingDisk &) = delete;

private:
    struct Wrapped {
        sqlite3_file base;
        bool failing;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static Wrapped *w(sqlite3_file *f) { return reinterpret_cast<Wrapped *>(f); }
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        // Version 2: the shared memory of a file kept in the write-ahead log
        // goes to the real file.
        static const sqlite3_io_methods methods = {
            2,
            [](sqlite3_file *f) { return w(f)->real()->pMethods->xClose(w(f)->real()); },
            [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
                const int fault = w(f)->failing ? Faults::read(o) : SQLITE_OK;
                return fault != SQLITE_OK ? fault : w(f)->real()->pMethods->xRead(w(f)->real(), b, n, o);
            },
            [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
                const int fault = w(f)->failing ? Faults::write() : SQLITE_OK;
                return fault != SQLITE_OK ? fault : w(f)->real()->pMethods->xWrite(w(f)->real(), b, n, o);
            },
            [](sqlite3_file *f, sqlite3_int64 s) { return w(f)->real()->pMethods->xTruncate(w(f)->real(), s); },
            [](sqlite3_file *f, int fl) {
                const int fault = w(f)->failing ? Faults::sync() : SQLITE_OK;
                return fault != SQLITE_OK ? fault : w(f)->real()->pMethods->xSync(w(f)->real(), fl);
            },
            [](sqlite3_file *f, sqlite3_int64 *s) { return w(f)->real()->pMethods->xFileSize(w(f)->real(), s); },
            [](sqlite3_file *f, int l) { return w(f)->real()->pMethods->xLock(w(f)->real(), l); },
            [](sqlite3_file *f, int l) { return w(f)->real()->pMethods->xUnlock(w(f)->real(), l); },
            [](sqlite3_file *f, int *r) { return w(f)->real()->pMethods->xCheckReservedLock(w(f)->real(), r); },
            [](sqlite3_file *f, int op, void *a) { return w(f)->real()->pMethods->xFileControl(w(f)->real(), op, a); },
            [](sqlite3_file *f) { return w(f)->real()->pMethods->xSectorSize(w(f)->real()); },
            [](sqlite3_file *f) { return w(f)->real()->pMethods->xDeviceCharacteristics(w(f)->real()); },
            [](sqlite3_file *f, int pg, int sz, int extend, void volatile **p) {
                return w(f)->real()->pMethods->xShmMap(w(f)->real(), pg, sz, extend, p);
            },
            [](sqlite3_file *f, int offset, int n, int flags) {
                return w(f)->real()->pMethods->xShmLock(w(f)->real(), offset, n, flags);
            },
            [](sqlite3_file *f) { w(f)->real()->pMethods->xShmBarrier(w(f)->real()); },
            [](sqlite3_file *f, int deleteFlag) { return w(f)->real()->pMethods->xShmUnmap(w(f)->real(), deleteFlag); },
            nullptr,
            nullptr,
        };
        Wrapped *me = w(file);
        me->failing = Faults::chosen(name);
        const int rc = s_real->xOpen(s_real, name, me->real(), flags, outFlags);
        me->base.pMethods = me->real()->pMethods ? &methods : nullptr;
        return rc;
    }
    static inline sqlite3_vfs *s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
};
