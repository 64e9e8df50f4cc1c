/*
 * Runs a loopback HTTP server on a QThread so that a test thread can block on a synchronous
 * request while the server answers. The constructor starts the thread and waits for its listening
 * port. The thread then serves connections one at a time: it reads the heading and the
 * Content-Length body, records the request, and answers according to the current mode. The test
 * thread sets mode, status, body and the read limit under the mutex, and serve reads them as it
 * handles each connection. The destructor raises stop; every wait in the thread ends within 50 ms
 * or 2 s, so the thread notices it.
 */
#include "http_recorder.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>

#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

struct HttpRecorder::Impl : QThread {
    // Set by the destructor and checked between the server thread's short waits.
    std::atomic<bool> stop{false};
    // Fulfilled exactly once, with 0 when listening fails, so the constructor never waits forever.
    std::promise<quint16> portPromise;
    quint16 port = 0;
    // Guards every field below that both threads touch: requests, status, body, mode, missing,
    // readLimit, lastRead and connections.
    mutable std::mutex mutex;
    std::vector<Request> requests;
    int status = 200;
    QByteArray body = "OK";
    enum class Mode { Answer, Silent, Close, CloseAtHeading, StallAtHeading, Reset, Short, StallAt, ResetAt } mode =
        Mode::Answer;
    int missing = 0;   // Short: bytes of the stated body never sent
    qsizetype readLimit = 0;   // StallAt, ResetAt: bytes read before it
    qsizetype lastRead = 0;
    // Counts every accepted connection, including those that were never recorded.
    int connections = 0;

    Mode currentMode() const
    {
        std::lock_guard lock(mutex);
        return mode;
    }

    void run() override
    {
        QTcpServer server;
        // Port 0 lets the system pick a free port, so parallel test runs do not collide.
        const bool ok = server.listen(QHostAddress::LocalHost, 0);
        portPromise.set_value(ok ? server.serverPort() : 0);
        if (!ok)
            return;
        while (!stop) {
            // The 50 ms timeout bounds how long stop goes unnoticed while the server is idle.
            if (!server.waitForNewConnection(50))
                continue;
            // Connections are served in turn on this one thread, so a held or stalled connection
            // keeps later ones waiting until it ends.
            while (QTcpSocket *socket = server.nextPendingConnection()) {
                serve(socket);
                delete socket;
            }
        }
    }

    void serve(QTcpSocket *socket)
    {
        {
            std::lock_guard lock(mutex);
            ++connections;
        }
        // The heading alone is taken from the connection, a byte at a time.
        if (currentMode() == Mode::CloseAtHeading)
            socket->setReadBufferSize(1);
        QByteArray data;
        int headerEnd = -1;
        qsizetype length = 0;
        // StallAt and ResetAt read a fixed number of bytes and never parse or record the request.
        const Mode partWay = currentMode();
        if (partWay == Mode::StallAt || partWay == Mode::ResetAt) {
            qsizetype limit;
            {
                std::lock_guard lock(mutex);
                limit = readLimit;
            }
            // Only what is read is taken from the connection.
            socket->setReadBufferSize(std::min<qsizetype>(limit, 4096));
            while (!stop && data.size() < limit) {
                // Two seconds with nothing new ends the reading early, so lastRead is then below
                // the limit.
                if (socket->bytesAvailable() == 0 && !socket->waitForReadyRead(2000))
                    break;
                data += socket->read(limit - data.size());
            }
            {
                std::lock_guard lock(mutex);
                lastRead = data.size();
            }
            if (partWay == Mode::ResetAt) {
                // The reset comes once the rest of the post lies in the
                // connection's buffers, unread: what the client handed over
                // stops growing.
                int pending = -1, now = 0, still = 0;
                // This waits until the kernel's count of unread bytes stays the same for four 50
                // ms checks in a row. The count starts at -1 so that the first reading never
                // counts as unchanged.
                while (!stop && still < 4) {
                    ::poll(nullptr, 0, 50);
                    if (::ioctl(int(socket->socketDescriptor()), FIONREAD, &now) != 0)
                        break;
                    still = now == pending ? still + 1 : 0;
                    pending = now;
                }
                // A linger time of zero makes the abort send a reset instead of an orderly close.
                const linger l{1, 0};
                ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
                socket->abort();
                return;
            }
            // POLLRDHUP reports the client shutting down its side. The loop also ends on hangup,
            // error, failure of poll or stop.
            pollfd p{int(socket->socketDescriptor()), POLLRDHUP, 0};
            while (!stop && ::poll(&p, 1, 50) >= 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
                p.revents = 0;
            return;
        }
        while (!stop) {
            // The heading's end is looked for until found, not in every
            // piece of a long body again.
            if (headerEnd < 0)
                headerEnd = data.indexOf("\r\n\r\n");
            if (headerEnd >= 0 && currentMode() == Mode::CloseAtHeading) {
                socket->abort();
                return;
            }
            if (headerEnd >= 0 && currentMode() == Mode::StallAtHeading) {
                // Nothing more is read; held until the client leaves.
                pollfd p{int(socket->socketDescriptor()), POLLRDHUP, 0};
                while (!stop && ::poll(&p, 1, 50) >= 0 && !(p.revents & (POLLRDHUP | POLLHUP | POLLERR)))
                    p.revents = 0;
                return;
            }
            // The heading is lowercased before searching. The value starts 15 bytes after the
            // match, which is the length of "content-length:". With no such header the length
            // stays 0, so the request ends at the heading.
            if (headerEnd >= 0) {
                const QByteArray head = data.left(headerEnd).toLower();
                const int at = head.indexOf("content-length:");
                if (at >= 0) {
                    const int eol = head.indexOf("\r\n", at);
                    length = head.mid(at + 15, eol < 0 ? -1 : eol - at - 15).trimmed().toLongLong();
                }
                // For example, a heading ending at 100 with length 20 needs 124 bytes: the four
                // bytes of CRLFCRLF are included.
                if (data.size() >= headerEnd + 4 + length)
                    break;
            }
            // Two seconds of silence before the request is complete drops the connection without
            // recording it.
            if (!socket->waitForReadyRead(2000))
                return;
            data += socket->readAll();
        }
        Request r;
        // Splitting on '\n' and trimming removes each '\r'. A first line "POST /a?b=1 HTTP/1.1"
        // gives method "POST" and target "/a?b=1".
        const QList<QByteArray> lines = data.left(headerEnd).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        r.method = first.value(0);
        r.target = first.value(1);
        for (int i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const int colon = line.indexOf(':');
            // Lines with no name before the colon are skipped. A repeated header keeps its last
            // value, because QMap::insert replaces the earlier one.
            if (colon > 0)
                r.headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
        }
        // Bytes past the stated length are dropped from the recorded body.
        r.body = data.mid(headerEnd + 4, length);
        int code;
        QByteArray answer;
        bool hold, close, reset;
        int shortBy;
        {
            // The request is recorded before the mode is applied, so Silent, Close, Reset and
            // Short requests also appear in requests().
            std::lock_guard lock(mutex);
            requests.push_back(r);
            code = status;
            answer = body;
            hold = mode == Mode::Silent;
            close = mode == Mode::Close;
            reset = mode == Mode::Reset;
            shortBy = mode == Mode::Short ? missing : 0;
        }
        if (reset) {
            // A zero linger makes the close a reset.
            const linger l{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &l, sizeof l);
            socket->abort();
            return;
        }
        if (close) {
            socket->disconnectFromHost();
            if (socket->state() != QAbstractSocket::UnconnectedState)
                socket->waitForDisconnected(2000);
            return;
        }
        // The connection is held until the client disconnects or stop is raised; nothing is ever
        // written to it.
        if (hold) {
            while (!stop && socket->state() == QAbstractSocket::ConnectedState)
                socket->waitForReadyRead(50);
            return;
        }
        // The stated length exceeds the body by shortBy. For example, body "OK" with missing 3
        // states 5 and sends 2. The status text is always "X".
        QByteArray out = "HTTP/1.1 " + QByteArray::number(code) + " X\r\nContent-Type: text/plain\r\n"
                         + "Content-Length: " + QByteArray::number(answer.size() + shortBy)
                         + "\r\nConnection: close\r\n\r\n" + answer;
        socket->write(out);
        socket->waitForBytesWritten(2000);
        socket->disconnectFromHost();
        if (socket->state() != QAbstractSocket::UnconnectedState)
            socket->waitForDisconnected(2000);
    }
};

HttpRecorder::HttpRecorder() : d(std::make_unique<Impl>())
{
    // The future is taken before the thread starts, and get() blocks until run has tried to
    // listen.
    auto ready = d->portPromise.get_future();
    d->start();
    d->port = ready.get();
}

HttpRecorder::~HttpRecorder()
{
    // A connection that is stuck in one of the 2000 ms waits can delay the join by up to that
    // long.
    d->stop = true;
    d->wait();
}

QString HttpRecorder::baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(d->port); }
quint16 HttpRecorder::port() const { return d->port; }

// Only status and body change; a mode set earlier stays in force.
void HttpRecorder::reply(int status, const QByteArray &body)
{
    std::lock_guard lock(d->mutex);
    d->status = status;
    d->body = body;
}

void HttpRecorder::neverAnswer()
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::Silent;
}

void HttpRecorder::closeWithoutAnswer()
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::Close;
}

void HttpRecorder::closeBeforeTheBody()
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::CloseAtHeading;
}

void HttpRecorder::stopReadingAfterTheHeading()
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::StallAtHeading;
}

void HttpRecorder::resetAfterThePost()
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::Reset;
}

void HttpRecorder::stopReadingAfter(qsizetype bytes)
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::StallAt;
    d->readLimit = bytes;
}

void HttpRecorder::resetAfterReading(qsizetype bytes)
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::ResetAt;
    d->readLimit = bytes;
}

// Only StallAt and ResetAt connections update this value; other modes leave it as it was.
qsizetype HttpRecorder::bytesRead() const
{
    std::lock_guard lock(d->mutex);
    return d->lastRead;
}

void HttpRecorder::answerShort(int status, const QByteArray &body, int missing)
{
    std::lock_guard lock(d->mutex);
    d->mode = Impl::Mode::Short;
    d->status = status;
    d->body = body;
    d->missing = missing;
}

int HttpRecorder::connections() const
{
    std::lock_guard lock(d->mutex);
    return d->connections;
}

std::vector<HttpRecorder::Request> HttpRecorder::requests() const
{
    std::lock_guard lock(d->mutex);
    return d->requests;
}

// For example, "a=1&b" gives (a,1) and (b,""), and "a=b=c" splits at the first '=' into (a,"b=c").
// An empty body gives one pair of empty arrays.
std::vector<std::pair<QByteArray, QByteArray>> HttpRecorder::formFields(const QByteArray &body)
{
    std::vector<std::pair<QByteArray, QByteArray>> out;
    for (const QByteArray &part : body.split('&')) {
        const int eq = part.indexOf('=');
        if (eq < 0)
            out.emplace_back(part, QByteArray());
        else
            out.emplace_back(part.left(eq), part.mid(eq + 1));
    }
    return out;
}
