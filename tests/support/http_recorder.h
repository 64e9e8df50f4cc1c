#pragma once
// A loopback HTTP server for tests: records every request and answers each
// with the status and body it was told. It serves from its own thread, so code
// under test may block on a synchronous request.
#include <QByteArray>
#include <QMap>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class HttpRecorder {
public:
    struct Request {
        QByteArray method;
        QByteArray target;                       // path and query as sent
        QMap<QByteArray, QByteArray> headers;    // names in lower case
        QByteArray body;
    };

    HttpRecorder();
    ~HttpRecorder();
    HttpRecorder(const HttpRecorder &) = delete;
    HttpRecorder &operator=(const HttpRecorder &) = delete;

    // "http://127.0.0.1:<port>"
    QString baseUrl() const;
    quint16 port() const;

    // The answer to every later request.
    void reply(int status, const QByteArray &body);
    // Later requests are recorded and never answered: the connection stays
    // open until the client leaves it.
    void neverAnswer();
    // Later requests are recorded and the connection is closed with no answer.
    void closeWithoutAnswer();
    // Later requests: the heading is read, then the connection is closed
    // with the body unread; nothing is recorded.
    void closeBeforeTheBody();
    // Later requests: the heading is read and nothing more (a body bigger
    // than the connection's buffers stops half-way), never answered, the
    // connection held until the client leaves; nothing is recorded.
    void stopReadingAfterTheHeading();
    // Later requests are read whole and recorded, then the connection is
    // reset with no answer.
    void resetAfterThePost();
    // Later requests: `bytes` of the request are read (heading included) and
    // nothing more, never answered, the connection held until the client
    // leaves; nothing is recorded.
    void stopReadingAfter(qsizetype bytes);
    // Later requests: `bytes` of the request are read (heading included),
    // and once what the client handed over lies unread in the connection's
    // buffers (it stops growing), the connection is reset with no answer;
    // nothing is recorded.
    void resetAfterReading(qsizetype bytes);
    // The bytes of the last connection read.
    qsizetype bytesRead() const;
    // Later requests are read whole and recorded, then answered with the
    // status and body given, the body `missing` bytes short of its stated
    // length, and the connection closed.
    void answerShort(int status, const QByteArray &body, int missing);
    // The requests read whole.
    std::vector<Request> requests() const;
    // The connections the client opened.
    int connections() const;

    // "a=1&b=2" split into its fields in order (values left encoded).
    static std::vector<std::pair<QByteArray, QByteArray>> formFields(const QByteArray &body);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
