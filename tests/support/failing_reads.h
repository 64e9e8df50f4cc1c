#pragma once
// A disk that fails to read a file: while an instance lives, every read of a
// file whose name ends with `suffix` past its first page is refused with
// SQLite's read error, as a failing disk or a broken network share does.
#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstring>

class FailingReads {
public:
    explicit FailingReads(const QString &suffix)
    {
        s_suffix = suffix.toUtf8();
        if (!s_real) {
            s_real = sqlite3_vfs_find(nullptr);
            s_vfs = *s_real;
            s_vfs.zName = "vl_failing_reads";
            s_vfs.szOsFile = int(sizeof(Wrapped)) + s_real->szOsFile;
            s_vfs.xOpen = open;
        }
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // Connections opened meanwhile keep it: it stays in memory.
    ~FailingReads()
    {
        s_suffix.clear();
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    FailingReads(const FailingReads &) = delete;
    FailingReads &operator=(const FailingReads &) = delete;

private:
    struct Wrapped {
        sqlite3_file base;
        bool failing;
        sqlite3_file *real() { return reinterpret_cast<sqlite3_file *>(this + 1); }
    };
    static Wrapped *w(sqlite3_file *f) { return reinterpret_cast<Wrapped *>(f); }
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        static const sqlite3_io_methods methods = {
            1,
            [](sqlite3_file *f) { return w(f)->real()->pMethods->xClose(w(f)->real()); },
            [](sqlite3_file *f, void *b, int n, sqlite3_int64 o) {
                return w(f)->failing && !s_suffix.isEmpty() && o >= 4096
                           ? SQLITE_IOERR_READ
                           : w(f)->real()->pMethods->xRead(w(f)->real(), b, n, o);
            },
            [](sqlite3_file *f, const void *b, int n, sqlite3_int64 o) {
                return w(f)->real()->pMethods->xWrite(w(f)->real(), b, n, o);
            },
            [](sqlite3_file *f, sqlite3_int64 s) { return w(f)->real()->pMethods->xTruncate(w(f)->real(), s); },
            [](sqlite3_file *f, int fl) { return w(f)->real()->pMethods->xSync(w(f)->real(), fl); },
            [](sqlite3_file *f, sqlite3_int64 *s) { return w(f)->real()->pMethods->xFileSize(w(f)->real(), s); },
            [](sqlite3_file *f, int l) { return w(f)->real()->pMethods->xLock(w(f)->real(), l); },
            [](sqlite3_file *f, int l) { return w(f)->real()->pMethods->xUnlock(w(f)->real(), l); },
            [](sqlite3_file *f, int *r) { return w(f)->real()->pMethods->xCheckReservedLock(w(f)->real(), r); },
            [](sqlite3_file *f, int op, void *a) { return w(f)->real()->pMethods->xFileControl(w(f)->real(), op, a); },
            [](sqlite3_file *f) { return w(f)->real()->pMethods->xSectorSize(w(f)->real()); },
            [](sqlite3_file *f) { return w(f)->real()->pMethods->xDeviceCharacteristics(w(f)->real()); },
        };
        Wrapped *me = w(file);
        const size_t len = name ? std::strlen(name) : 0;
        me->failing = len >= size_t(s_suffix.size()) && !s_suffix.isEmpty()
                      && std::strcmp(name + len - size_t(s_suffix.size()), s_suffix.constData()) == 0;
        const int rc = s_real->xOpen(s_real, name, me->real(), flags, outFlags);
        me->base.pMethods = me->real()->pMethods ? &methods : nullptr;
        return rc;
    }
    static inline sqlite3_vfs *s_real = nullptr;
    static inline QByteArray s_suffix;
    static inline sqlite3_vfs s_vfs{};
};
