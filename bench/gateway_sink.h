/*
 * Runs a one-shot loopback HTTP listener in a forked child process. The constructor binds an
 * ephemeral loopback port, creates a pipe and forks. The child accepts one connection, reads one
 * request's headers and body, answers with a fixed 200 reply, writes the body byte count it saw
 * into the pipe and exits. The parent keeps the pipe's read end, hands out the address through
 * baseUrl and reads the count with received. The destructor reaps the child, so received and
 * destruction both wait on the child, which can only finish after a connection arrives.
 */
#pragma once
// A loopback SMS gateway in a child process of its own: it takes one post,
// answers "ok-id" and ends, so what it receives is not counted in the memory
// of the process that posts.
#include <QString>

#include <arpa/inet.h>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace bench {

class GatewaySink {
public:
    GatewaySink()
    {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        // The zero-initialised address leaves sin_port at 0, so bind lets the kernel choose a free
        // port, and getsockname then reads the chosen port back into the same struct.
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // On any failure m_child stays -1, so ok() reports false and received returns -1 without
        // touching the pipe; the pipe is created last, so an earlier failure leaves no pipe
        // descriptors open.
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || listen(fd, 1) != 0
            || getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) != 0 || pipe(m_pipe) != 0) {
            if (fd >= 0)
                close(fd);
            return;
        }
        m_port = ntohs(a.sin_port);
        // The child runs serveOne, which never returns, so only the parent reaches the closes
        // below.
        m_child = fork();
        if (m_child == 0)
            serveOne(fd, m_pipe[1]);
        // The parent drops its copy of the listening socket and the pipe's write end, so the read
        // in received sees end-of-file instead of hanging if the child exits without writing.
        close(fd);
        close(m_pipe[1]);
    }
    ~GatewaySink()
    {
        // waitpid blocks until the child exits, which happens only after it has served or failed
        // one connection.
        if (m_child > 0)
            waitpid(m_child, nullptr, 0);
        if (m_pipe[0] >= 0)
            close(m_pipe[0]);
    }
    // Copies would both wait on the same child and close the same read descriptor.
    GatewaySink(const GatewaySink &) = delete;
    GatewaySink &operator=(const GatewaySink &) = delete;

    bool ok() const { return m_child > 0; }
    QString baseUrl() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    // The body bytes the child took; -1 when it took no whole post.
    long long received()
    {
        long long n = -1;
        // A short read or end-of-file (the child ended without writing eight bytes) maps to -1;
        // the child itself also writes -1 when no whole post arrived.
        if (m_child > 0 && read(m_pipe[0], &n, sizeof n) != sizeof n)
            n = -1;
        return n;
    }

private:
    int m_port = 0;
    pid_t m_child = -1;
    int m_pipe[2] = {-1, -1};

    // System calls only: the parent may have threads.
    [[noreturn]] static void serveOne(int fd, int out)
    {
        // Stays -1 unless a complete body is read, and that value is reported through the pipe
        // either way.
        long long body = -1;
        const int c = accept(fd, nullptr, nullptr);
        if (c >= 0) {
            // The 64 KiB read buffer is kept off the stack, which is harmless here because the
            // forked child runs a single thread.
            static char buf[65536];
            char head[8192];
            size_t headLen = 0;
            long long length = -1, got = 0;
            // Bytes are gathered into head until the blank line that ends the headers; after that,
            // each read only adds to the body count.
            for (;;) {
                const ssize_t n = read(c, buf, sizeof buf);
                if (n <= 0)
                    break;
                size_t from = 0;
                if (length < 0) {
                    // One byte of head is always left free for the terminator that strstr and
                    // strcasestr need.
                    const size_t take = std::min(sizeof head - 1 - headLen, size_t(n));
                    memcpy(head + headLen, buf, take);
                    headLen += take;
                    head[headLen] = 0;
                    const char *end = strstr(head, "\r\n\r\n");
                    if (!end) {
                        // A header block that fills all 8191 bytes without a blank line ends the
                        // read, and the post is reported as not taken.
                        if (headLen == sizeof head - 1)
                            break;
                        continue;
                    }
                    // Searching for the header behind a CRLF skips the request line; 17 is the
                    // length of that search string, and atoll skips the spaces after the colon. A
                    // request without the header counts as having an empty body.
                    const char *cl = strcasestr(head, "\r\nContent-Length:");
                    length = cl ? atoll(cl + 17) : 0;
                    // The offset in this chunk where the body starts: the blank line's end inside
                    // head, minus the head bytes that came from earlier reads. Example: 100 head
                    // bytes before, 200 taken now, blank line ending at head offset 150 gives from
                    // = 50.
                    from = size_t(end + 4 - head) - (headLen - take);
                }
                // Later chunks have from = 0 and count whole; a zero Content-Length ends the loop
                // on the chunk that completes the headers.
                got += n - ssize_t(from);
                if (got >= length)
                    break;
            }
            // Only a whole body gets the reply; a short or broken request is just closed.
            if (length >= 0 && got >= length) {
                body = got;
                // The Content-Length of 5 matches the five body bytes "ok-id".
                static const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nok-id";
                [[maybe_unused]] ssize_t w = write(c, answer, sizeof answer - 1);
            }
            close(c);
        }
        [[maybe_unused]] ssize_t w = write(out, &body, sizeof body);
        // _exit skips the atexit handlers and static destructors that the forked copy shares with
        // the parent.
        _exit(0);
    }
};

} // namespace bench
