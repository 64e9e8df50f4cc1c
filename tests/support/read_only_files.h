#pragma once
// Database files SQLite can only read, as a file whose rights or attribute
// refuse writing is (root, whom the rights do not bind, still meets it so):
// while an instance lives, a database file whose name ends with `fileName`
// is opened read-only, whatever the program asks for; every other file and
// the folder stay writable.
#include <QByteArray>
#include <QFile>
#include <QString>

#include <sqlite3.h>

class ReadOnlyFiles {
public:
    explicit ReadOnlyFiles(const QString &fileName)
    {
        s_name = QFile::encodeName(fileName);
        if (!s_real) {
            s_real = sqlite3_vfs_find(nullptr);
            s_vfs = *s_real;
            s_vfs.zName = "varnolab-read-only-files";
            s_vfs.xOpen = open;
        }
        sqlite3_vfs_register(&s_vfs, 1);
    }
    // Connections opened meanwhile keep it: it stays in memory.
    ~ReadOnlyFiles()
    {
        sqlite3_vfs_unregister(&s_vfs);
        sqlite3_vfs_register(s_real, 1);
    }
    ReadOnlyFiles(const ReadOnlyFiles &) = delete;
    ReadOnlyFiles &operator=(const ReadOnlyFiles &) = delete;

private:
    static int open(sqlite3_vfs *, const char *name, sqlite3_file *file, int flags, int *outFlags)
    {
        if (name && (flags & SQLITE_OPEN_MAIN_DB) && QByteArray(name).endsWith(s_name)) {
            flags &= ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
            flags |= SQLITE_OPEN_READONLY;
        }
        return s_real->xOpen(s_real, name, file, flags, outFlags);
    }
    static inline QByteArray s_name;
    static inline sqlite3_vfs *s_real = nullptr;
    static inline sqlite3_vfs s_vfs{};
};
