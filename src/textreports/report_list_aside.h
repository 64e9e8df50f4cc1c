#pragma once
// A report list search read on a thread of its own: every step of one
// ListSearch reads inside one read transaction (one state of the data from
// its first statement to its last), and the window's thread takes the rows
// as they come, so no older day is read there and the window keeps
// answering while they are read.
#include "textreports/report_list_data.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace db {
class Aside;
}

namespace textreports {

class ListReadAside {
public:
    // Starts the reading: a first step of `firstRows` rows at least, then
    // steps of `moreRows`, each handed over as it is read.
    ListReadAside(ListKey key, const QString &text, int firstRows, int moreRows);
    // Stops the reading (its statement under way is interrupted) and waits
    // for its thread.
    ~ListReadAside();
    ListReadAside(const ListReadAside &) = delete;
    ListReadAside &operator=(const ListReadAside &) = delete;

    // Waits for the first step and takes it. `waiting` is called at a short
    // beat meanwhile with whether the read waits for another counter's lock;
    // when it gives false the reading is stopped (the step then comes with
    // the error it stopped on).
    ListSearch::Step first(const std::function<bool(bool held)> &waiting);
    // Whether its thread still reads (its connection open).
    bool reading() const { return m_reading; }
    // Every step read and not taken yet, as one: rows to append, or a whole
    // listing in place of what was listed (a failed read: the error, no
    // rows). With none read yet it waits up to `waitMs` for one; none read
    // by then: no rows.
    ListSearch::Step take(int waitMs = 0);

    // As of the steps taken: the search's state (see ListSearch).
    bool done() const { return m_taken.done; }
    bool searched() const { return m_taken.searched; }
    bool billsKnown() const { return m_taken.billsKnown; }
    bool billsFound() const { return m_taken.billsFound; }
    const QString &error() const { return m_taken.error; }
    // The read was stopped by CANCEL or held up by another counter past the
    // wait: the error is told in its own words.
    bool ownWords() const { return m_taken.ownWords; }

private:
    // A step read, with the search's state after it.
    struct Read {
        ListSearch::Step step;
        bool done = false;
        bool searched = false;
        bool billsKnown = false;
        bool billsFound = false;
        bool ownWords = false;
        QString error;
    };
    void readAll(ListKey key, const QString &text, int firstRows, int moreRows);
    void put(Read &&read);
    ListSearch::Step takeLocked(std::unique_lock<std::mutex> &lock);

    std::unique_ptr<db::Aside> m_aside;
    mutable std::mutex m_mutex;
    std::condition_variable m_read;
    std::deque<Read> m_steps;   // read, not taken
    Read m_taken;               // the state of the last step taken (no rows)
    std::atomic<bool> m_reading{true};
    std::thread m_thread;
};

} // namespace textreports
