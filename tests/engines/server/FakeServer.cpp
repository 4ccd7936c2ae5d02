/*
 * Listens on a loopback port, gathers the bytes of each connection until a whole HTTP request is
 * there, logs it, asks the handler for a reply and sends that after its delay. Sockets, timers and
 * the waiting queue are used in the server thread, while the handler, the log, the limit and the
 * open counts are shared with the test's thread under m_mutex. When a limit is set, a finished job
 * starts the one that has waited longest.
 */
#include "FakeServer.h"

#include <QHostAddress>
#include <QMetaObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace {

// Parses one request once all of it has arrived; false while more is due.
bool parseRequest(const QByteArray& data, FakeServer::Request& request)
{
    const int headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = data.left(headEnd).split('\n');
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.path = first.value(1);
    request.headers.clear();
    // Stays 0 without a Content-Length header, so such a request is complete as soon as its head
    // is.
    qsizetype length = 0;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = lines[i].left(colon).trimmed().toLower();
        const QByteArray value = lines[i].mid(colon + 1).trimmed();
        request.headers.append({name, value});
        if (name == "content-length")
            length = value.toLongLong();
    }
    // The 4 is the length of the blank line's "\r\n\r\n": with headEnd 50 and a length of 20, 74
    // bytes must be there. On false the caller keeps its buffer and parses from the start again
    // when more arrives.
    if (data.size() < headEnd + 4 + length)
        return false;
    request.body = data.mid(headEnd + 4, length);
    return true;
}

QByteArray statusText(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

} // namespace

// A reply on its way to a socket. The QPointer becomes null if the socket is destroyed first, so
// the job can still run to its end and give up its place. startWork deletes it.
struct FakeServer::Waiting
{
    QPointer<QTcpSocket> socket;
    Reply reply;
};

QByteArray FakeServer::Request::header(const QByteArray& name) const
{
    for (const auto& h : headers) {
        // Exact comparison with names stored in lower case, so the caller must pass lower case
        // too. The first of several equal names wins, and a missing one gives an empty array.
        if (h.first == name)
            return h.second;
    }
    return {};
}

FakeServer::FakeServer()
{
    // The sockets live in (and are used only from) the server thread.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    m_thread.start();
    // Waits until serve() has run in the server thread, so m_port is set before the constructor
    // returns and can then be read without the lock.
    QMetaObject::invokeMethod(
        m_context, [this] { serve(); }, Qt::BlockingQueuedConnection);
}

FakeServer::~FakeServer()
{
    // The server and its child sockets must be deleted in their own thread while its event loop
    // still runs, hence before quit(). The context object goes last, once the thread has ended.
    QMetaObject::invokeMethod(
        m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    delete m_context;
}

QByteArray FakeServer::baseUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(m_port);
}

void FakeServer::setHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

QList<FakeServer::Request> FakeServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

void FakeServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
    // Only the peak is reset. Requests still open stay in m_nOpen and count towards the next peak.
    m_nMostOpen = 0;
}

void FakeServer::setConcurrency(int limit)
{
    QMutexLocker lock(&m_mutex);
    m_nLimit = limit;
}

int FakeServer::mostOpen() const
{
    QMutexLocker lock(&m_mutex);
    return m_nMostOpen;
}

// Runs in the server thread.
void FakeServer::startWork(Waiting* job)
{
    // Changed only in the server thread, like m_waiting, so neither needs the lock.
    ++m_nWorking;
    QTimer::singleShot(job->reply.delayMs, m_context, [this, job] {
        if (QTcpSocket* socket = job->socket) {
            const Reply& reply = job->reply;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' +
                              statusText(reply.status) + "\r\n";
            head += "Content-Type: application/json\r\n";
            head += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
            head += reply.extraHeaders;
            head += "Connection: close\r\n\r\n";
            socket->write(head);
            // The head has already announced the full size: a cut body of 10 bytes is sent as 5
            // under a Content-Length of 10.
            socket->write(reply.cutShort ? reply.body.left(reply.body.size() / 2) : reply.body);
            socket->disconnectFromHost();
        }
        delete job;
        // The place must be free before the next job starts, since startWork takes it again.
        --m_nWorking;
        {
            QMutexLocker lock(&m_mutex);
            --m_nOpen;
        }
        if (!m_waiting.isEmpty())
            startWork(m_waiting.takeFirst());
    });
}

FakeServer::Reply FakeServer::answer(const Request& request)
{
    Handler handler;
    {
        // The request is logged before the handler runs, so one that is left hanging is recorded
        // too. The handler is copied and called after the lock is released, so it may itself call
        // requests() or setHandler() without a deadlock.
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
        handler = m_handler;
    }
    if (!handler)
        return Reply{404, "{}"};
    return handler(request);
}

void FakeServer::serve()
{
    m_server = new QTcpServer;
    m_server->listen(QHostAddress::LocalHost, 0);
    m_port = m_server->serverPort();
    QObject::connect(m_server, &QTcpServer::newConnection, m_server, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            auto* buffer = new QByteArray;
            QObject::connect(socket, &QObject::destroyed, [buffer] { delete buffer; });
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                buffer->append(socket->readAll());
                Request request;
                if (!parseRequest(*buffer, request))
                    return;
                buffer->clear();
                const Reply reply = answer(request);
                // The socket stays open without an answer, and the request enters neither the open
                // count nor the queue.
                if (reply.hang)
                    return;
                int limit = 0;
                {
                    QMutexLocker lock(&m_mutex);
                    // Counts the new request before taking the maximum, and includes those that
                    // wait for a turn, so the peak can exceed the limit.
                    m_nMostOpen = std::max(m_nMostOpen, ++m_nOpen);
                    limit = m_nLimit;
                }
                auto* job = new Waiting{socket, reply};
                if (limit > 0 && m_nWorking >= limit)
                    m_waiting.append(job);
                else
                    startWork(job);
            });
        }
    });
}
