#pragma once
// A small HTTP peer on 127.0.0.1 for the server-engine tests. It runs in its
// own thread (the engine blocks the test's thread while it waits), records
// every request and answers through a handler the test sets. An answer may
// come after a delay; a limit on the requests worked on at once makes the
// others wait their turn, as a real server's workers would.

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
        int delayMs = 0;         // answered this long after its turn came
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
    // Requests worked on at once (0: no limit); set before requests arrive.
    void setConcurrency(int limit);
    // The most requests that were open at once (arrived, not yet answered).
    int mostOpen() const;

private:
    QThread m_thread;
    QObject* m_context = nullptr;
    QTcpServer* m_server = nullptr;
    quint16 m_port = 0;
    mutable QMutex m_mutex;
    Handler m_handler;
    QList<Request> m_requests;
    int m_nLimit = 0;
    int m_nWorking = 0;
    int m_nOpen = 0;
    int m_nMostOpen = 0;
    struct Waiting;
    QList<Waiting*> m_waiting;

    void serve();
    Reply answer(const Request& request);
    void startWork(Waiting* job);
};
