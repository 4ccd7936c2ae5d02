// The server engine through the binding, walked as the whole-text run walks a
// document (the engine finds each sentence in the rest of its paragraph, then
// translates it), against a loopback fake server that answers every request
// after 100 ms and works on 8 at once (and takes several texts in one
// request, as the libretranslate protocol allows): one sentence at a time,
// with the default 4 requests at once, and a second run answered from the
// cache.
//
//   bench_server [--sentences 1000]

#include "EngineCatalog.h"
#include "FakeServer.h"
#include "ServerProgramFolder.h"
#include "TransEngine.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr int kLatencyMs = 100;
constexpr int kServerWorkers = 8;

// Paragraphs of two to eight sentences, count sentences in all.
std::vector<std::u16string> paragraphs(int count)
{
    std::mt19937 random(5);
    std::vector<std::u16string> out;
    int made = 0;
    while (made < count) {
        const int length = std::min(2 + int(random() % 7), count - made);
        QString text;
        for (int i = 0; i < length; ++i)
            text += QStringLiteral("Sentence number %1 goes to the server. ").arg(made + i);
        text += QStringLiteral("\r\n");
        out.push_back(text.toStdU16String());
        made += length;
    }
    return out;
}

struct Run
{
    double seconds = 0;
    int translated = 0;
    int failed = 0;
};

Run walk(const std::vector<std::u16string>& text)
{
    Run run;
    CTransEngine engine;
    QElapsedTimer timer;
    timer.start();
    if (engine.Load(EngineCatalog::EnToHans) != 1)
        return run;
    std::vector<char16_t> out;
    for (const std::u16string& paragraph : text) {
        int cursor = 0;
        int state = 0;
        const int length = int(paragraph.size());
        for (;;) {
            int n = length - cursor;
            if (engine.ExtractSentenceW(paragraph.c_str() + cursor, &n, &state, 0) != 0 || n <= 0)
                break;
            while (n > 0 && (paragraph[std::size_t(cursor + n - 1)] == u'\r' ||
                             paragraph[std::size_t(cursor + n - 1)] == u'\n'))
                --n;
            if (n == 0)
                break;
            const std::u16string sentence = paragraph.substr(std::size_t(cursor), std::size_t(n));
            out.assign(std::size_t(8 * n + 1), 0);
            if (engine.SimpleTransSent(sentence.c_str(), out.data(), 8 * n, 0) == 0)
                ++run.translated;
            else
                ++run.failed;
            cursor += n;
        }
    }
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    return run;
}

QByteArray conf(const QByteArray& base, int inFlight, bool cache)
{
    return "[EnHans]\nkind=server\nprotocol=libretranslate\nbaseUrl=" + base +
           "\ninFlight=" + QByteArray::number(inFlight) + "\ncache=" + (cache ? "on" : "off") +
           "\n";
}

void print(const char* what, const Run& run, double target)
{
    std::printf("%-34s %8.2f s  %5d translated, %d failed", what, run.seconds, run.translated,
                run.failed);
    if (target > 0)
        std::printf("  (target <= %.1f s)", target);
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    // The engines run in the host the build made; the program folder here is a temporary one.
    if (qEnvironmentVariableIsEmpty("PARLEX_ENGINE_HOST"))
        qputenv("PARLEX_ENGINE_HOST", PARLEX_ENGINE_HOST_PATH);
    QCoreApplication app(argc, argv);
    int count = 1000;
    const qsizetype at = app.arguments().indexOf(QStringLiteral("--sentences"));
    if (at > 0 && at + 1 < app.arguments().size())
        count = std::max(1, app.arguments().at(at + 1).toInt());

    FakeServer server;
    server.setConcurrency(kServerWorkers);
    server.setHandler([](const FakeServer::Request& r) {
        if (r.path == "/languages")
            return FakeServer::Reply{200, R"([{"code":"en"},{"code":"zh"}])"};
        // A string is answered by a string, an array of them by an array.
        const QJsonValue q = QJsonDocument::fromJson(r.body).object().value("q");
        QJsonValue answer = "译:" + q.toString();
        if (q.isArray()) {
            QJsonArray all;
            for (const QJsonValue& text : q.toArray())
                all.append("译:" + text.toString());
            answer = all;
        }
        FakeServer::Reply reply{200,
                                QJsonDocument(QJsonObject{{"translatedText", answer}}).toJson()};
        reply.delayMs = kLatencyMs;
        return reply;
    });
    ServerProgramFolder folder;
    if (!folder.install(EngineCatalog::EnToHans)) {
        std::fprintf(stderr, "cannot install the server engine\n");
        return 1;
    }
    const std::vector<std::u16string> text = paragraphs(count);
    std::printf("%d sentences in %zu paragraphs; the server answers after %d ms, %d at once\n",
                count, text.size(), kLatencyMs, kServerWorkers);

    folder.writeConf(conf(server.baseUrl(), 1, false));
    print("one sentence at a time", walk(text), 0);
    folder.writeConf(conf(server.baseUrl(), 4, true));
    print("4 requests at once", walk(text), 1.2 * count * kLatencyMs / 4 / 1000.0);
    print("again, from the cache", walk(text), 2.0);
    return 0;
}
