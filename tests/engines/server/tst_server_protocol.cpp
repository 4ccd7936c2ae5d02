// The libretranslate exchange of several texts in one request, against a
// fake server on 127.0.0.1: when the server's answers decide that it takes
// them, and when they say nothing about it.

#include "FakeServer.h"
#include "HttpClient.h"
#include "LanguagePair.h"
#include "LibreTranslateProtocol.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <atomic>

namespace {

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

// Each text answered "译:" + text, in one array.
Reply arrayAnswer(const Request& r)
{
    QJsonArray answers;
    for (const QJsonValue& text : QJsonDocument::fromJson(r.body).object().value("q").toArray())
        answers.append("译:" + text.toString());
    return Reply{200, QJsonDocument(QJsonObject{{"translatedText", answers}}).toJson()};
}

} // namespace

class TestServerProtocol : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void severalInOneRequest_data()
    {
        // The statuses of the first requests of several; 200 takes them. The
        // last request is answered as a server that takes several would.
        QTest::addColumn<QList<int>>("before");
        QTest::addColumn<bool>("askedAgain");
        QTest::newRow("too many requests") << QList<int>{429} << true;
        QTest::newRow("key refused") << QList<int>{401} << true;
        QTest::newRow("forbidden") << QList<int>{403} << true;
        QTest::newRow("request timeout") << QList<int>{408} << true;
        QTest::newRow("server trouble") << QList<int>{503} << true;
        QTest::newRow("refused after several were taken") << QList<int>{200, 400} << true;
        QTest::newRow("refused from the start") << QList<int>{400} << false;
    }
    void severalInOneRequest()
    {
        QFETCH(QList<int>, before);
        QFETCH(bool, askedAgain);
        FakeServer server;
        std::atomic<int> asked{0};
        server.setHandler([&](const Request& r) {
            if (r.path != "/translate")
                return Reply{200, "[{\"code\":\"en\"},{\"code\":\"zh\"}]"};
            const int status = before.value(asked++, 200);
            return status == 200 ? arrayAnswer(r) : Reply{status, "{\"error\":\"no\"}"};
        });
        HttpClient http;
        LibreTranslateProtocol protocol(http, server.baseUrl().toStdString(),
                                        *LanguagePair::forDirection(0), std::string());
        const std::vector<std::string> texts{"A.", "B."};
        const auto deadline = [] {
            return TranslationProtocol::Clock::now() + std::chrono::seconds(10);
        };
        std::vector<std::string> results;
        for (int status : before)
            QCOMPARE(protocol.translateMany(texts, deadline(), results), status == 200);
        QCOMPARE(protocol.translateMany(texts, deadline(), results), askedAgain);
        QCOMPARE(asked.load(), int(before.size()) + (askedAgain ? 1 : 0));
        if (askedAgain)
            QCOMPARE(results, (std::vector<std::string>{"译:A.", "译:B."}));
    }
};

QTEST_GUILESS_MAIN(TestServerProtocol)
#include "tst_server_protocol.moc"
