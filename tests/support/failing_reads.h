#pragma once
// A disk that fails to read a file: while an instance lives, every read of a
// file whose name ends with `suffix` past its first page is refused with
// SQLite's read error, as a failing disk or a broken network share does.
#include "support/failing_disk.h"

#include <QByteArray>
#include <QString>

#include <sqlite3.h>

#include <cstring>

class FailingReads {
public:
    explicit FailingReads(const QString &suffix) { Faults::s_suffix = suffix.toUtf8(); }
    // Connections opened meanwhile keep the failing disk; their reads pass
    // once this is gone.
    ~FailingReads() { Faults::s_suffix.clear(); }
    FailingReads(const FailingReads &) = delete;
    FailingReads &operator=(const FailingReads &) = delete;

private:
    struct Faults {
        static bool chosen(const char *name)
        {
            const size_t len = name ? std::strlen(name) : 0;
            return len >= size_t(s_suffix.size()) && !s_suffix.isEmpty()
                   && std::strcmp(name + len - size_t(s_suffix.size()), s_suffix.constData()) == 0;
        }
        static int read(sqlite3_int64 offset)
        {
            return !s_suffix.isEmpty() && offset >= 4096 ? SQLITE_IOERR_READ : SQLITE_OK;
        }
        static int write() { return SQLITE_OK; }
        static int sync() { return SQLITE_OK; }
        static inline QByteArray s_suffix;
    };
    FailingDisk<Faults> m_disk{"vl_failing_reads"};
};
