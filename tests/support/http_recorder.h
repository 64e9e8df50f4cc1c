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
    std::vector<Request> requests() const;

    // "a=1&b=2" split into its fields in order (values left encoded).
    static std::vector<std::pair<QByteArray, QByteArray>> formFields(const QByteArray &body);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
