#pragma once
// Files written to stay: flushed to their disk before they take their name,
// and the folder's entry after; a file under way is marked (a lock on it)
// so that the clean-up of what a crash left passes it by. A file is reached
// by its own name: a symbolic link at it is not followed (ELOOP).
#include <QString>

// Flushes what was written to the file to its disk. False with the system's
// error number in `err` when the disk refuses.
bool syncToDisk(const QString &path, int *err = nullptr);
// Flushes a folder's entries (a file renamed into it) to its disk.
bool syncFolderToDisk(const QString &folder, int *err = nullptr);
// Renames `from` over `to` in one step, the data flushed before and the
// folder after. False with the system's error number in `err`.
bool renameToStay(const QString &from, const QString &to, int *err = nullptr);

// Gives the file at `path` the permissions and the group of the file at
// `like`, so that whoever reads one reads the other. A group the user may
// not give (only root can give any) is left as it is. False with the
// system's error number in `err` when `like` cannot be looked at or the
// permissions cannot be set.
bool takeRightsOf(const QString &path, const QString &like, int *err = nullptr);

// True when a program holds the mark of a file under way on `path`.
bool markedAsUnderWay(const QString &path);

// The mark of a file under way, held while this lives (made with the file
// when it is not there yet).
class UnderWayMark {
public:
    explicit UnderWayMark(const QString &path);
    ~UnderWayMark();
    UnderWayMark(const UnderWayMark &) = delete;
    UnderWayMark &operator=(const UnderWayMark &) = delete;
    bool held() const { return m_fd >= 0; }

private:
    int m_fd = -1;
};
