#pragma once
// A small HTTP peer on 127.0.0.1 for the server-engine tests. It runs in its
// own thread (the engine blocks the test's thread while it waits), records
// every request and answers through a handler the test sets.

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QThread>
#include <functional>

class QTcpServer;

class FakeServer
{
public:
    struct Request
    {
        QByteArray method;
        QByteArray path;
        QList<QPair<QByteArray, QByteArray>> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray& name) const;
    };
    struct Reply
    {
        Reply() = default;
        Reply(int status, QByteArray body, QByteArray extraHeaders = {})
            : status(status), body(std::move(body)), extraHeaders(std::move(extraHeaders))
        {
        }
        static Reply hanging()
        {
            Reply r;
            r.hang = true;
            return r;
        }
        static Reply cut(int status, QByteArray body)
        {
            Reply r(status, std::move(body));
            r.cutShort = true;
            return r;
        }

        int status = 200;
        QByteArray body;
        QByteArray extraHeaders; // full lines with "\r\n"
        bool hang = false;       // never answer; the client must give up
        bool cutShort = false;   // announce the full length, send half, close
    };
    using Handler = std::function<Reply(const Request&)>;

    FakeServer();
    ~FakeServer();

    quint16 port() const { return m_port; }
    QByteArray baseUrl() const;

    void setHandler(Handler handler);
    QList<Request> requests() const;
    void clearRequests();

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    Handler m_handler;
    QList<Request> m_requests;

    void serve();
    Reply answer(const Request& request);
};
