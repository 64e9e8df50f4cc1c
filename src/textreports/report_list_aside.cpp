/*
 * Runs one ListSearch on a thread of its own and hands its steps to the window's thread through a
 * queue guarded by a mutex. The reading thread puts each step with the search's state after it.
 * take() and first() pop the queued steps, merging their rows, and keep the last step's state in
 * m_taken for the getters. Destruction stops the reading and joins the thread, even while a
 * statement is under way.
 */
#include "textreports/report_list_aside.h"

#include "data/db.h"

#include <chrono>
#include <iterator>

namespace textreports {

ListReadAside::ListReadAside(ListKey key, const QString &text, int firstRows, int moreRows)
    : m_aside(std::make_unique<db::Aside>())
{
    m_thread = std::thread([this, key, text, firstRows, moreRows] {
        readAll(key, text, firstRows, moreRows);
        m_reading = false;
    });
}

ListReadAside::~ListReadAside()
{
    // Stopping before the join interrupts the running statement; without it the join would wait
    // for the whole search to finish.
    m_aside->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void ListReadAside::put(Read &&read)
{
    std::lock_guard lock(m_mutex);
    m_steps.push_back(std::move(read));
    m_read.notify_all();
}

// On the reading thread: every step in one read of the data, its
// connections closed as it ends.
void ListReadAside::readAll(ListKey key, const QString &text, int firstRows, int moreRows)
{
    db::Aside::Within within(*m_aside);
    // Every step reads inside this one transaction, so later steps see the same data as the first.
    db::ReadTransaction one(db::File::Data);
    if (!one.ok()) {
        Read failed;
        failed.done = true;
        failed.error = one.error().isEmpty() ? QStringLiteral("the search could not be run") : one.error();
        failed.ownWords = m_aside->heldByAnotherCounter();
        put(std::move(failed));
        return;
    }
    ListSearch search(key, text);
    int wanted = firstRows;
    for (;;) {
        Read read;
        read.step = search.next(wanted);
        wanted = moreRows;
        read.done = search.done();
        read.searched = search.searched();
        read.billsKnown = search.billsKnown();
        read.billsFound = search.billsFound();
        read.error = search.error();
        read.ownWords = !read.error.isEmpty() && m_aside->heldByAnotherCounter();
        // A step with an error ends the reading even when the search is not done.
        const bool last = read.done || !read.error.isEmpty();
        put(std::move(read));
        if (last)
            return;
    }
}

ListSearch::Step ListReadAside::takeLocked(std::unique_lock<std::mutex> &lock)
{
    Q_UNUSED(lock);
    ListSearch::Step out;
    while (!m_steps.empty()) {
        Read read = std::move(m_steps.front());
        m_steps.pop_front();
        // A failed step drops the rows merged before it, so the caller gets the error and no rows.
        if (!read.error.isEmpty()) {
            out.rows.clear();
            out.replace = false;
        } else if (read.step.replace || out.rows.empty()) {
            out.rows = std::move(read.step.rows);
            out.replace = out.replace || read.step.replace;
        } else {
            out.rows.insert(out.rows.end(), std::make_move_iterator(read.step.rows.begin()),
                            std::make_move_iterator(read.step.rows.end()));
        }
        read.step.rows.clear();
        m_taken = std::move(read);
    }
    return out;
}

ListSearch::Step ListReadAside::first(const std::function<bool(bool held)> &waiting)
{
    std::unique_lock lock(m_mutex);
    bool stopped = false, stoppedWhileHeld = false;
    while (m_steps.empty()) {
        // A short beat, so the window's wait can be shown and answered.
        if (m_read.wait_for(lock, std::chrono::milliseconds(10), [this] { return !m_steps.empty(); }))
            break;
        lock.unlock();
        const bool held = m_aside->heldByAnotherCounter();
        // waiting runs without the lock, so the reading thread can put its step meanwhile; the
        // reading is stopped at most once.
        if (waiting && !waiting(held) && !stopped) {
            stopped = true;
            stoppedWhileHeld = held;
            m_aside->stop();
        }
        lock.lock();
    }
    // CANCEL is told in its own words, whatever the statement stopped on.
    if (stopped && !m_steps.front().error.isEmpty()) {
        m_steps.front().error = stoppedWhileHeld ? db::READ_WAIT_STOPPED_TEXT : db::STOPPED_TEXT;
        m_steps.front().ownWords = true;
    }
    // The first step alone: it is shown before the rest is taken.
    std::deque<Read> rest;
    // The later steps are held back in order and restored afterwards, so they come with the next
    // take().
    while (m_steps.size() > 1) {
        rest.push_front(std::move(m_steps.back()));
        m_steps.pop_back();
    }
    ListSearch::Step step = takeLocked(lock);
    m_steps = std::move(rest);
    return step;
}

ListSearch::Step ListReadAside::take(int waitMs)
{
    std::unique_lock lock(m_mutex);
    if (waitMs > 0)
        m_read.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return !m_steps.empty(); });
    return takeLocked(lock);
}

} // namespace textreports
