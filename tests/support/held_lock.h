#pragma once
// Another program's lock on a database file, taken through a raw SQLite
// connection of its own before or while the program works: RESERVED (a
// counter in the middle of a save, other readers go on) or EXCLUSIVE (a
// counter committing, a long purge, a stale lock: nobody reads), or SOLE:
// the connection keeps its locks (locking_mode EXCLUSIVE) and has written in
// an exclusive transaction, so nobody reads or writes the file.
//
// A file kept in the write-ahead log lets readers on beside a transaction of
// any kind: there, nobody reads while another connection holds it in the
// exclusive locking mode, which it takes only while no other connection has
// the file open. The program's connections of this thread are closed first;
// they reopen on their next statement and meet the lock there.
#include "data/db.h"

#include <QFile>
#include <QString>

#include <sqlite3.h>

class HeldLock {
public:
    enum Kind { Reserved, Exclusive, Sole };
    HeldLock(const QString &path, Kind kind)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_handle, SQLITE_OPEN_READWRITE, nullptr)
            != SQLITE_OK)
            return;
        if (kind != Reserved && db::keptInLog(path)) {
            db::closeAll();
            exec("PRAGMA locking_mode=EXCLUSIVE");
        }
        if (kind == Sole) {
            m_held = exec("PRAGMA locking_mode=EXCLUSIVE") && exec("BEGIN EXCLUSIVE")
                     && exec("CREATE TABLE HELD_BY_ANOTHER_PROGRAM (X)");
            return;
        }
        m_held = exec(kind == Exclusive ? "BEGIN EXCLUSIVE" : "BEGIN IMMEDIATE");
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    bool held() const { return m_held; }
    void release()
    {
        if (m_handle) {
            if (m_held)
                sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
            sqlite3_close(m_handle);
            m_handle = nullptr;
        }
        m_held = false;
    }

private:
    bool exec(const char *sql) { return sqlite3_exec(m_handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
    sqlite3 *m_handle = nullptr;
    bool m_held = false;
};

// Makes the log's index of the data file unreadable from its header, as it
// is while another program rebuilds it, through SQLite's own mapping of it
// (a descriptor of the index opened and closed here would drop the locks):
// a reader must rebuild it, which takes the write lock. While another
// counter holds that lock, SQLite retries in sleeps of its own and never
// calls the busy handler.
inline bool spoilLogIndexHeader(const QString &path)
{
    sqlite3 *h = nullptr;
    bool done = false;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &h, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK
        && sqlite3_exec(h, "SELECT COUNT(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK) {
        sqlite3_file *file = nullptr;
        volatile void *index = nullptr;
        if (sqlite3_file_control(h, "main", SQLITE_FCNTL_FILE_POINTER, &file) == SQLITE_OK && file
            && file->pMethods->iVersion >= 2 && file->pMethods->xShmMap(file, 0, 32768, 0, &index) == SQLITE_OK
            && index) {
            auto *header = static_cast<volatile unsigned char *>(index);
            header[12] = 0;        // isInit of the header's first copy
            header[48 + 12] = 0;   // and of its second
            done = true;
        }
    }
    sqlite3_close(h);
    return done;
}
