// The server engine through the real binding: the plug-in installed as a
// direction's slot library, talking to a fake server on 127.0.0.1.

#include "CodePage.h"
#include "FakeServer.h"
#include "ServerProgramFolder.h"
#include "TransEngine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTcpServer>
#include <QTest>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Reply = FakeServer::Reply;
using Request = FakeServer::Request;

// A body that is not a JSON object gives an empty object, so reading a field from it yields an
// undefined value or an empty string instead of an error.
QJsonObject bodyOf(const Request& r)
{
    return QJsonDocument::fromJson(r.body).object();
}

QByteArray json(const QJsonObject& o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// Each code doubles as its display name, so a list entry for "zt" is {"code":"zt","name":"zt"}.
// The tests choose the codes to steer which Chinese code the engine sends.
QByteArray languageList(const QStringList& codes)
{
    QJsonArray list;
    for (const QString& c : codes)
        list.append(QJsonObject{{"code", c}, {"name", c}});
    return QJsonDocument(list).toJson(QJsonDocument::Compact);
}

// The default finish reason marks a complete answer. Passing "length" builds a reply that is well
// formed and has HTTP status 200 but was cut off, which the failures rows expect the engine to
// reject.
QByteArray chatAnswer(const QString& content, const QString& finish = "stop")
{
    const QJsonObject message{{"role", "assistant"}, {"content", content}};
    return json(QJsonObject{
        {"choices",
         QJsonArray{QJsonObject{{"index", 0}, {"message", message}, {"finish_reason", finish}}}}});
}

// A LibreTranslate-style peer: "译:" + q, with the given language list (404 when empty).
FakeServer::Handler libreHandler(const QStringList& languages = {"en", "zh", "zt", "ja"})
{
    // The list is captured by value because the handler is stored in the server and called long
    // after the argument is gone.
    return [languages](const Request& r) {
        if (r.path == "/languages")
            return languages.isEmpty() ? Reply{404, "{}"} : Reply(200, languageList(languages));
        if (r.method == "POST" && r.path == "/translate") {
            // An array in q converts to an empty string here, so a request carrying several
            // sentences gets the single string "译:" back and not an array of answers.
            const QString q = bodyOf(r).value("q").toString();
            return Reply{200, json(QJsonObject{{"translatedText", "译:" + q}})};
        }
        return Reply{404, "{}"};
    };
}

// The answer is the same whatever was asked, so tests that need the reply to depend on the
// sentence bring their own handler. Only the completions path is served. Configurations with and
// without "/v1/" in the base address both have to end up there.
FakeServer::Handler chatHandler(const QString& content, const QString& finish = "stop")
{
    return [content, finish](const Request& r) {
        if (r.method == "POST" && r.path == "/v1/chat/completions")
            return Reply(200, chatAnswer(content, finish));
        return Reply{404, "{}"};
    };
}

// The options in extra come last and each needs its own line feed. A key repeated there follows
// the one written here, which is how cacheAnswersAgain replaces the protocol for its second load.
QByteArray confGroup(int direction, const QByteArray& protocol, const QByteArray& base,
                     const QByteArray& extra = {})
{
    // The index is the direction number used throughout these tests and must lie between 0 and 5.
    // Direction 3, for instance, writes the group "[JaHant]", which goes with the source "ja" and
    // a traditional Chinese target.
    static const char* codes[] = {"EnHans", "EnHant", "JaHans", "JaHant", "HansEn", "HantEn"};
    return "[" + QByteArray(codes[direction]) + "]\nkind=server\nprotocol=" + protocol +
           "\nbaseUrl=" + base + "\n" + extra;
}

// Translates through the binding with the capacity the application uses (8 x n).
int translate(CTransEngine& engine, const QString& sentence, QString* result = nullptr)
{
    const std::u16string in(reinterpret_cast<const char16_t*>(sentence.utf16()),
                            std::size_t(sentence.size()));
    // The room depends on the length of the source in UTF-16 units. "Hello." has 6 units and so
    // gets 48, which is why a 60-character answer to it counts as too long in failures and
    // tooLongIsNotKept.
    const int capacity = 8 * int(in.size());
    // The extra unit is for the terminator, which the capacity passed to the engine does not
    // count. The buffer is filled with '#' and holds no zero of its own, so the engine has to
    // terminate its text on failure as well as on success, because the result is read up to the
    // first zero unit.
    std::vector<char16_t> out(std::size_t(capacity) + 1, u'#');
    const int rc = engine.SimpleTransSent(in.c_str(), out.data(), capacity, 0);
    // A failed sentence leaves the engine's reason (or nothing) in the buffer.
    if (result)
        *result = QString::fromUtf16(out.data());
    return rc;
}

// The sentences of a paragraph as the application walks them: the engine
// finds each in the rest of the paragraph, then translates it. A failed
// sentence shows as "!".
QStringList walk(CTransEngine& engine, const QString& paragraph)
{
    const std::u16string text(reinterpret_cast<const char16_t*>(paragraph.utf16()),
                              std::size_t(paragraph.size()));
    QStringList out;
    int cursor = 0;
    // The state belongs to the whole paragraph: the same variable goes into each call, so the
    // engine can carry what it noted at one sentence over to the next.
    int state = 0;
    for (;;) {
        // The length works both ways: it goes in as the number of units left and comes back as the
        // length of the sentence found at the cursor.
        int n = int(text.size()) - cursor;
        // A length of zero or less ends the walk even when the call reports success, since the
        // cursor would otherwise stay where it is and the loop would not end.
        if (n <= 0 || engine.ExtractSentenceW(text.c_str() + cursor, &n, &state, 0) != 0 || n <= 0)
            break;
        QString result;
        const QString sentence = QString::fromUtf16(text.c_str() + cursor, qsizetype(n));
        // The cursor moves on after a failure too, so one broken sentence takes one "!" in the
        // list and the sentences after it are still tried.
        out << (translate(engine, sentence, &result) == 0 ? result : QStringLiteral("!"));
        cursor += n;
    }
    return out;
}

// "Sentence 0. Sentence 1. ..." and what the libre handler makes of it.
QString numbered(int count)
{
    // numbered(2) gives "Sentence 0. Sentence 1." with single blanks between the sentences and
    // none at the end.
    QStringList parts;
    for (int i = 0; i < count; ++i)
        parts << QStringLiteral("Sentence %1.").arg(i);
    return parts.join(QLatin1Char(' '));
}

// Listening on port 0 makes the system pick a free port, and closing the probe leaves nobody
// behind that number. The port is not reserved afterwards, so it is meant for immediate use.
quint16 closedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

} // namespace

// This lets a Reply travel as a column of test data. It has to stand outside the unnamed namespace
// and before failures_data, which adds such a column.
Q_DECLARE_METATYPE(FakeServer::Reply)

class TestServerEngine : public QObject
{
    Q_OBJECT

private:
    // One server lives through the whole run. Its handler and its list of requests are shared by
    // the tests, so init() resets both before each of them.
    std::unique_ptr<FakeServer> m_server;
    // Each test, and each data row, gets its own folder, so configuration, user words and cached
    // translations cannot leak from one into the next. Tests that load an engine twice rely on the
    // folder staying the same within one test function.
    std::unique_ptr<ServerProgramFolder> m_folder;

    // Only the path is compared, not the method. The result is a copy in the order the server
    // recorded the requests.
    QList<Request> requestsTo(const QByteArray& path) const
    {
        QList<Request> out;
        for (const Request& r : m_server->requests()) {
            if (r.path == path)
                out.append(r);
        }
        return out;
    }

    // Installs the direction, writes the configuration and loads the binding.
    bool prepare(CTransEngine& engine, int direction, const QByteArray& conf)
    {
        // The order matters, because the library and the configuration must be in the folder when
        // the engine loads. A load succeeds even with settings that cannot work, such as a refused
        // key or a missing model; those show up only when a sentence is translated.
        return m_folder->install(direction) && m_folder->writeConf(conf) &&
               engine.Load(direction) == 1;
    }

private Q_SLOTS:
    void initTestCase() { m_server = std::make_unique<FakeServer>(); }
    // Runs before every data row. The recorded requests must be cleared because many tests compare
    // exact counts, and the handler is put back because the previous test may have left one that
    // fails, or one that refers to its local variables.
    void init()
    {
        m_folder = std::make_unique<ServerProgramFolder>();
        QVERIFY(m_folder->isValid());
        m_server->clearRequests();
        m_server->setHandler(libreHandler());
    }
    // Runs after the test function has returned, also after a failed check, so the engines local
    // to it are gone before their folder is.
    void cleanup() { m_folder.reset(); }
    void cleanupTestCase() { m_server.reset(); }

    // The server's language list decides the code for Chinese: "zh-Hans" or "zh-Hant" when listed,
    // otherwise "zh" or "zt". An empty source column means that no request is expected at all.
    void libreTranslate_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");

        // The blank after the sentence is neither sent nor returned when the target is Chinese, so
        // "Hello world. " becomes "译:Hello world." with nothing behind it.
        QTest::newRow("en-zh") << 0 << QStringList{"en", "zh", "zt"} << "Hello world. "
                               << "en"
                               << "zh"
                               << "译:Hello world.";
        QTest::newRow("en-zh-Hans listed")
            << 0 << QStringList{"en", "zh-Hans", "zh-Hant"} << "Hello."
            << "en"
            << "zh-Hans"
            << "译:Hello.";
        QTest::newRow("traditional is zt") << 1 << QStringList{"en", "zh", "zt"} << "Hello."
                                           << "en"
                                           << "zt"
                                           << "译:Hello.";
        QTest::newRow("traditional is zh-Hant")
            << 1 << QStringList{"en", "zh-Hans", "zh-Hant"} << "Hello."
            << "en"
            << "zh-Hant"
            << "译:Hello.";
        // With an empty list the server answers 404 for its languages, and the engine must still
        // translate, using "zt" for traditional Chinese.
        QTest::newRow("no language list") << 3 << QStringList{} << "こんにちは。"
                                          << "ja"
                                          << "zt"
                                          << "译:こんにちは。";
        // English sentences need a blank between them, so the result ends in one although the
        // Chinese source "你好。" has none.
        QTest::newRow("to English keeps a space") << 4 << QStringList{"en", "zh"} << "你好。"
                                                  << "zh"
                                                  << "en"
                                                  << "译:你好。 ";
        // Leading blanks are kept out of the request and put back in front of the answer: "Hi." is
        // sent and "  译:Hi." returned.
        QTest::newRow("leading blanks stay") << 0 << QStringList{"en", "zh"} << "  Hi. "
                                             << "en"
                                             << "zh"
                                             << "  译:Hi.";
        // There is nothing to translate here, so the engine reports success and copies the three
        // blanks without asking the server.
        QTest::newRow("blank piece passes unchanged") << 0 << QStringList{"en", "zh"} << "   "
                                                      << ""
                                                      << ""
                                                      << "   ";
    }
    void libreTranslate()
    {
        QFETCH(int, direction);
        QFETCH(QStringList, languages);
        QFETCH(QString, sentence);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        m_server->setHandler(libreHandler(languages));

        CTransEngine engine;
        // The base address ends in a slash here and in other tests it does not. Both must lead to
        // exactly "/translate", since a doubled slash would miss the handler and the filter by
        // path.
        QVERIFY(prepare(engine, direction,
                        confGroup(direction, "libretranslate", m_server->baseUrl() + "/")));
        QString result;
        QCOMPARE(translate(engine, sentence, &result), 0);
        QCOMPARE(result, expected);

        const auto posts = requestsTo("/translate");
        // The blank piece ends here, because the checks below read the first request and this row
        // has none.
        if (source.isEmpty()) {
            QVERIFY(posts.isEmpty());
            return;
        }
        QCOMPARE(posts.size(), 1);
        const QJsonObject body = bodyOf(posts[0]);
        QCOMPARE(body.value("q").toString(), sentence.trimmed());
        QCOMPARE(body.value("source").toString(), source);
        QCOMPARE(body.value("target").toString(), target);
        QCOMPARE(body.value("format").toString(), QStringLiteral("text"));
        QVERIFY(!body.contains("api_key"));

        // The language list is asked for once per loaded engine.
        QCOMPARE(translate(engine, "Again."), 0);
        // This holds for the row with the 404 as well: a list that could not be had is not asked
        // for again with the next sentence.
        QCOMPARE(requestsTo("/languages").size(), 1);
    }

    void chatCompletion()
    {
        // The white space around the answer must be gone from the result, or the line feed would
        // end up in the paragraph.
        m_server->setHandler(chatHandler("  你好，世界。\n"));
        const QString keyFile = m_folder->path() + "key";
        QFile key(keyFile);
        QVERIFY(key.open(QIODevice::WriteOnly));
        // The file ends in a line feed, as one written with an editor would. The header checked
        // below must carry the key without it.
        key.write("sk-test-123\n");
        key.close();
        // The engine refuses a key file that group or others can read, and a newly created file
        // may well be readable by them, depending on the process's file mode mask.
        QVERIFY(key.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        CTransEngine engine;
        // The base address already contains the version segment, which must not appear twice in
        // the path of the request.
        QVERIFY(prepare(engine, 0,
                        confGroup(0, "openai", m_server->baseUrl() + "/v1/",
                                  "model=test-model\napiKeyFile=" + keyFile.toUtf8() + "\n")));
        QString result;
        QCOMPARE(translate(engine, "Hello, world. ", &result), 0);
        QCOMPARE(result, QStringLiteral("你好，世界。"));

        const auto posts = requestsTo("/v1/chat/completions");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts[0].header("authorization"), QByteArray("Bearer sk-test-123"));
        const QJsonObject body = bodyOf(posts[0]);
        QCOMPARE(body.value("model").toString(), QStringLiteral("test-model"));
        // The fallback of -1 makes a missing or non-numeric temperature fail the check, where a
        // fallback of 0 would let it pass.
        QCOMPARE(body.value("temperature").toDouble(-1), 0.0);
        const QJsonArray messages = body.value("messages").toArray();
        // Exactly two messages, the instruction and the sentence, so no earlier sentences travel
        // along as context.
        QCOMPARE(messages.size(), 2);
        QCOMPARE(messages[0].toObject().value("role").toString(), QStringLiteral("system"));
        const QString instruction = messages[0].toObject().value("content").toString();
        QVERIFY(instruction.contains("English"));
        QVERIFY(instruction.contains("Simplified Chinese"));
        QVERIFY(instruction.contains("translation only"));
        QCOMPARE(messages[1].toObject().value("role").toString(), QStringLiteral("user"));
        QCOMPARE(messages[1].toObject().value("content").toString(),
                 QStringLiteral("Hello, world."));
    }

    // Every kind of line break in an answer becomes the one space, so the
    // translation stays in its paragraph; a zero unit would end it early.
    void answerStaysOnItsLine_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("line feeds") << QStringLiteral("一\n\n二");
        QTest::newRow("line separator") << QStringLiteral("一\u2028二");
        QTest::newRow("paragraph separator") << QStringLiteral("一\u2029二");
        QTest::newRow("next line") << QStringLiteral("一\u0085二");
        QTest::newRow("vertical tab and form feed") << QStringLiteral("一\v\f二");
        // The text is three units long with the zero in the middle. It is joined from parts so
        // that the zero is an ordinary character of the string, and JSON carries it as an escape
        // sequence.
        QTest::newRow("zero unit")
            << QString(QStringLiteral("一") + QChar(0) + QStringLiteral("二"));
    }
    void answerStaysOnItsLine()
    {
        QFETCH(QString, answer);
        m_server->setHandler(chatHandler(answer));
        CTransEngine engine;
        QVERIFY(prepare(engine, 0,
                        confGroup(0, "openai", m_server->baseUrl(), "model=m\ncache=off\n")));
        QString result;
        // Both sentences are handed over in one call, which takes the text as it is given:
        // splitting is the work of ExtractSentenceW.
        QCOMPARE(translate(engine, "One. Two.", &result), 0);
        // A run of breaks collapses too: "一\n\n二" has two line feeds and "一\v\f二" two different
        // characters, and each gives a single space.
        QCOMPARE(result, QStringLiteral("一 二"));
    }

    void apiKey_data()
    {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<int>("filePermissions"); // of a key file "key"; 0 = no file
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("authorization");

        // The permissions are stored as int because the column is one, where 0 can also say that
        // no key file is to be created. The test converts them back.
        const int owner = int(QFile::ReadOwner | QFile::WriteOwner);
        QTest::newRow("none configured") << QByteArray() << 0 << true << QByteArray();
        QTest::newRow("owner-only file")
            << QByteArray("apiKeyFile=KEYFILE\n") << owner << true << QByteArray("Bearer secret-1");
        QTest::newRow("group-readable file refused")
            << QByteArray("apiKeyFile=KEYFILE\n") << int(owner | QFile::ReadGroup) << false
            << QByteArray();
        QTest::newRow("world-readable file refused")
            << QByteArray("apiKeyFile=KEYFILE\n") << int(owner | QFile::ReadOther) << false
            << QByteArray();
        // The option names a file that is never written. The engine must then refuse to work
        // instead of asking the server without a key.
        QTest::newRow("missing file refused")
            << QByteArray("apiKeyFile=KEYFILE\n") << 0 << false << QByteArray();
        QTest::newRow("environment variable") << QByteArray("apiKeyEnv=PARLEX_TEST_SERVER_KEY\n")
                                              << 0 << true << QByteArray("Bearer secret-env");
        QTest::newRow("unset variable refused")
            << QByteArray("apiKeyEnv=PARLEX_TEST_SERVER_KEY_UNSET\n") << 0 << false << QByteArray();
    }
    void apiKey()
    {
        QFETCH(QByteArray, options);
        QFETCH(int, filePermissions);
        QFETCH(bool, ok);
        QFETCH(QByteArray, authorization);
        // The engine runs inside this process and so sees these variables. Both are set to a known
        // state before it loads, whatever the surrounding environment holds.
        qputenv("PARLEX_TEST_SERVER_KEY", "secret-env");
        qunsetenv("PARLEX_TEST_SERVER_KEY_UNSET");
        const QString keyFile = m_folder->path() + "key";
        if (filePermissions) {
            QFile key(keyFile);
            QVERIFY(key.open(QIODevice::WriteOnly));
            key.write("secret-1\n");
            key.close();
            QVERIFY(key.setPermissions(QFile::Permissions(filePermissions)));
        }
        // The rows carry the placeholder KEYFILE because they are built before init() has created
        // the folder, so the real path is known only now. Rows without the placeholder stay as
        // they are.
        options.replace("KEYFILE", keyFile.toUtf8());
        m_server->setHandler(chatHandler("好。"));

        CTransEngine engine;
        // Loading succeeds in every row, the refused ones included. The refusal must come from the
        // translation.
        QVERIFY(
            prepare(engine, 0, confGroup(0, "openai", m_server->baseUrl(), "model=m\n" + options)));
        QCOMPARE(translate(engine, "Good.") == 0, ok);
        const auto posts = requestsTo("/v1/chat/completions");
        // A refused key stops the engine before anything is sent.
        QCOMPARE(posts.size(), ok ? 1 : 0);
        // The row without a key expects an empty value, which shows that no authorization is made
        // up when none was configured.
        if (ok)
            QCOMPARE(posts[0].header("authorization"), authorization);
        qunsetenv("PARLEX_TEST_SERVER_KEY");
    }

    // With this protocol the key travels as the field "api_key" of the request body and not in a
    // header. The file has no line feed at its end here, so both ways of writing a key file are
    // covered.
    void libreSendsKeyInBody()
    {
        const QString keyFile = m_folder->path() + "key";
        QFile key(keyFile);
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write("lt-key");
        key.close();
        QVERIFY(key.setPermissions(QFile::ReadOwner | QFile::WriteOwner));

        CTransEngine engine;
        QVERIFY(prepare(engine, 0,
                        confGroup(0, "libretranslate", m_server->baseUrl(),
                                  "apiKeyFile=" + keyFile.toUtf8() + "\n")));
        QCOMPARE(translate(engine, "Hi."), 0);
        const auto posts = requestsTo("/translate");
        QCOMPARE(posts.size(), 1);
        QCOMPARE(bodyOf(posts[0]).value("api_key").toString(), QStringLiteral("lt-key"));
    }

    void glossary_data()
    {
        QTest::addColumn<QByteArray>("protocol");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("meanings");
        QTest::addColumn<QString>("sentence");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("glossaryLine"); // in the instruction; empty = no glossary

        // Meanings are separated by semicolons, and the empty one between the two semicolons is
        // dropped: "词汇表;;术语表" must appear in the instruction as "词汇表 / 术语表".
        const QString en = "glossary", enMeanings = u"词汇表;;术语表"_s;
        const QString enLine = u"glossary => 词汇表 / 术语表"_s;
        // The capital letter in "Glossary" does not hinder the match, and one of the two meanings
        // in the answer is enough: "术语表很长。" contains the second.
        QTest::newRow("chat: term given and used")
            << QByteArray("openai") << 0 << en << enMeanings << "The Glossary is long."
            << u"术语表很长。"_s << true << enLine;
        QTest::newRow("chat: term given, answer ignores it")
            << QByteArray("openai") << 0 << en << enMeanings << "The glossary is long."
            << u"列表很长。"_s << false << enLine;
        // "glossaryish" begins with the word but is a different one, so no glossary goes into the
        // instruction and the answer is accepted without either meaning.
        QTest::newRow("chat: only whole words of the source count")
            << QByteArray("openai") << 0 << en << enMeanings << "The glossaryish list."
            << u"列表。"_s << true << QString();
        QTest::newRow("chat: an inflected English meaning counts")
            << QByteArray("openai") << 4 << u"苹果"_s << "apple" << u"我喜欢苹果。"_s
            << "I like apples." << true << u"苹果 => apple"_s;
        // "pineapples" contains the letters of "apple", so looking for the meaning as a plain
        // substring would wrongly accept this answer, while "apples" in the row above must still
        // count.
        QTest::newRow("chat: another English word does not")
            << QByteArray("openai") << 4 << u"苹果"_s << "apple" << u"我喜欢苹果。"_s
            << "I like pineapples." << false << u"苹果 => apple"_s;
        // This protocol has no instruction that could carry the term, yet the answer is checked
        // all the same: the default handler returns "译:A glossary.", which holds neither meaning.
        QTest::newRow("libre: answer ignores the term")
            << QByteArray("libretranslate") << 0 << en << enMeanings << "A glossary." << QString()
            << false << QString();
    }
    void glossary()
    {
        QFETCH(QByteArray, protocol);
        QFETCH(int, direction);
        QFETCH(QString, word);
        QFETCH(QString, meanings);
        QFETCH(QString, sentence);
        QFETCH(QString, answer);
        QFETCH(bool, ok);
        QFETCH(QString, glossaryLine);
        if (protocol == "openai")
            m_server->setHandler(chatHandler(answer));

        CTransEngine engine;
        QVERIFY(prepare(engine, direction,
                        confGroup(direction, protocol, m_server->baseUrl(), "model=m\n")));
        // Must come before AddWord, which fails as long as no user dictionary has been loaded, as
        // userWordsNeedTheUserFolder checks.
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        const int pos[] = {1, 0};
        // Words and meanings cross the binding as GBK bytes. The null second form stands for a
        // word without phonetic text or kanji.
        QCOMPARE(engine.AddWord(CodePage::encode(word, CodePage::Gbk).constData(), nullptr, 3, 0,
                                pos, CodePage::encode(meanings, CodePage::Gbk).constData(), 0, 1),
                 0);

        QCOMPARE(translate(engine, sentence) == 0, ok);
        const auto posts = requestsTo(protocol == "openai" ? "/v1/chat/completions" : "/translate");
        // One request also for an answer that ignores the term: it is rejected after it arrives
        // and not asked for again.
        QCOMPARE(posts.size(), 1);
        if (protocol == "openai") {
            const QString instruction = bodyOf(posts[0])
                                            .value("messages")
                                            .toArray()[0]
                                            .toObject()
                                            .value("content")
                                            .toString();
            // The closing parenthesis keeps the term itself from matching, because "glossary" is
            // also the word in the first rows and stands in the instruction as "glossary => ...".
            QCOMPARE(instruction.contains("glossary)"), !glossaryLine.isEmpty());
            if (!glossaryLine.isEmpty())
                QVERIFY2(instruction.contains(glossaryLine), qPrintable(instruction));
        }
    }

    void userWordsPersistAndDelete()
    {
        // This answer never contains the meaning "帕莱". A failed translation therefore shows that
        // the user word was applied, and a successful one that it was not.
        m_server->setHandler(chatHandler("列表。"));
        const QByteArray conf = confGroup(2, "openai", m_server->baseUrl(), "model=m\n");
        const QByteArray kana = CodePage::encode(u"ぱれくす", CodePage::Gbk);
        const QByteArray kanji = CodePage::encode(u"波列", CodePage::Gbk);
        const QByteArray meanings = CodePage::encode(u"帕莱", CodePage::Gbk);
        const int pos[] = {1, 0};
        {
            // The first engine lives only in this block, so the second one cannot take the word
            // from its memory and must read it from the file.
            CTransEngine engine;
            QVERIFY(prepare(engine, 2, conf));
            QCOMPARE(engine.LoadUserDictionary(1), 1);
            QCOMPARE(engine.AddWord(kana.constData(), kanji.constData(), 3, 0, pos,
                                    meanings.constData(), 0, 1),
                     0);
        }
        QVERIFY(QFile::exists(m_folder->userFolder(2) + "ServerGlossary.txt"));

        CTransEngine engine;
        // Only loads, since the library and the configuration are still in the folder from the
        // first engine.
        QVERIFY(engine.Load(2) == 1);
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        // Read back from the file; the kana form counts as a source form too.
        QVERIFY(translate(engine, QStringLiteral("ぱれくすです。")) != 0);
        QVERIFY(translate(engine, QStringLiteral("波列です。")) != 0);
        QCOMPARE(engine.DeleteWord(kana.constData(), kanji.constData(), 3, 0), 0);
        // The same sentence failed two lines up with the same server answer, so the success shows
        // that the word has stopped counting at once, without a reload.
        QCOMPARE(translate(engine, QStringLiteral("波列です。")), 0);
        // Deleting what is not there is "done" too.
        QCOMPARE(engine.DeleteWord(kana.constData(), kanji.constData(), 3, 0), 3);
    }

    // Words change as the user dictionary changes them: an update names the word
    // as the listing does, with a possibly new second form (phonetic text, kanji),
    // a deletion of an English word passes no phonetic text. Steps as the listing
    // passes them: "+word|second|meanings", "-word|second"; no second is no text.
    void userWordsKeepOneLineEach_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QByteArray>("fileBefore");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QByteArray>("fileAfter");

        // The file has one line for each word: source form, second form, meanings, separated by
        // tabs. The update replaces the line of "gizmo" in its place, so it still stands before
        // "widget", and a missing phonetic text leaves an empty column.
        QTest::newRow("English update with a new phonetic text")
            << 0 << QByteArray()
            << QStringList{u"+gizmo|'gizmo|小玩意"_s, u"+widget||部件"_s,
                           u"+gizmo|'gizmou|小装置"_s}
            << u"gizmo\t'gizmou\t小装置\nwidget\t\t部件\n"_s.toUtf8();
        QTest::newRow("English deletion without the phonetic text")
            << 0 << QByteArray()
            << QStringList{u"+gizmo|'gizmo|小玩意"_s, u"+widget||部件"_s, u"-gizmo"_s}
            << u"widget\t\t部件\n"_s.toUtf8();
        // The kana form alone identifies the word while the kanji change from "波列" to "巴列".
        // Deleting the only word leaves an empty file, not a missing one, because the test must be
        // able to open it.
        QTest::newRow("Japanese update with new kanji, then deleted")
            << 2 << QByteArray()
            << QStringList{u"+ぱれくす|波列|帕莱"_s, u"+ぱれくす|巴列|帕莱克斯"_s,
                           u"-ぱれくす|巴列"_s}
            << QByteArray();
        // The file starts with two lines for "gizmo". The update must leave one, at the place of
        // the first, and must not touch "widget" between them.
        QTest::newRow("stale copies of an older file go with the update")
            << 0 << u"gizmo\t'a\t甲\nwidget\t\t部件\ngizmo\t'b\t乙\n"_s.toUtf8()
            << QStringList{u"+gizmo|'c|丙"_s} << u"gizmo\t'c\t丙\nwidget\t\t部件\n"_s.toUtf8();
        QTest::newRow("stale copies of an older file go with the deletion")
            << 0 << u"gizmo\t'a\t甲\nwidget\t\t部件\ngizmo\t'b\t乙\n"_s.toUtf8()
            << QStringList{u"-gizmo"_s} << u"widget\t\t部件\n"_s.toUtf8();
        // For Japanese the kanji go into the first column and the kana into the second, although
        // the calls name the kana first: "+ぱれくす|波列|帕莱" is stored as "波列", "ぱれくす", "帕莱".
        QTest::newRow("Japanese kana word given kanji, another word kept")
            << 2 << QByteArray()
            << QStringList{u"+ぱれくす||帕莱"_s, u"+すし|寿司|寿司"_s, u"+ぱれくす|波列|帕莱"_s}
            << u"波列\tぱれくす\t帕莱\n寿司\tすし\t寿司\n"_s.toUtf8();
        QTest::newRow("Chinese words without readings")
            << 4 << QByteArray() << QStringList{u"+苹果||apple"_s, u"+苹果||apple;pome"_s}
            << u"苹果\t\tapple;pome\n"_s.toUtf8();
    }

    void userWordsKeepOneLineEach()
    {
        QFETCH(int, direction);
        QFETCH(QByteArray, fileBefore);
        QFETCH(QStringList, steps);
        QFETCH(QByteArray, fileAfter);
        const QString path = m_folder->userFolder(direction) + "ServerGlossary.txt";
        CTransEngine engine;
        QVERIFY(prepare(engine, direction,
                        confGroup(direction, "libretranslate", m_server->baseUrl())));
        // The older file has to be complete on disk before LoadUserDictionary reads it. The QFile
        // is local to this block, so it is flushed and closed at its end.
        if (!fileBefore.isEmpty()) {
            QVERIFY(QDir().mkpath(m_folder->userFolder(direction)));
            QFile before(path);
            QVERIFY(before.open(QIODevice::WriteOnly));
            QCOMPARE(before.write(fileBefore), fileBefore.size());
        }
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        const int pos[] = {1, 0};
        for (const QString& step : steps) {
            // The sign is cut off and the rest split at the bars: "+widget||部件" gives "widget", an
            // empty text and "部件", while "-gizmo" gives a single part.
            const QStringList parts = step.mid(1).split(u'|');
            const QByteArray written = CodePage::encode(parts[0], CodePage::Gbk);
            const QByteArray reading = CodePage::encode(parts.value(1), CodePage::Gbk);
            // An empty second form and a missing one are different calls: "+widget||部件" passes a
            // pointer to an empty text, "-gizmo" a null pointer. The pointer refers to the bytes
            // of reading, which must live until the call below is done.
            const char* second = parts.size() > 1 ? reading.constData() : nullptr;
            if (step.startsWith(u'+')) {
                const QByteArray meanings = CodePage::encode(parts.value(2), CodePage::Gbk);
                QCOMPARE(engine.AddWord(written.constData(), second, 3, 0, pos,
                                        meanings.constData(), 0, 1),
                         0);
            } else {
                QCOMPARE(engine.DeleteWord(written.constData(), second, 3, 0), 0);
            }
        }
        QFile after(path);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(after.readAll()), QString::fromUtf8(fileAfter));
    }

    void userWordsNeedTheUserFolder()
    {
        CTransEngine engine;
        QVERIFY(prepare(engine, 0, confGroup(0, "libretranslate", m_server->baseUrl())));
        const int pos[] = {1, 0};
        // LoadUserDictionary was not called, so there is nowhere to keep the word and the engine
        // must say so instead of reporting success.
        QVERIFY(engine.AddWord("word", nullptr, 3, 0, pos, "x", 0, 1) != 0);
    }

    void failures_data()
    {
        QTest::addColumn<QByteArray>("protocol");
        QTest::addColumn<QByteArray>("base"); // "FAKE" stands for the fake server
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<Reply>("reply");
        QTest::addColumn<int>("requests");   // to the translation path
        QTest::addColumn<QString>("reason"); // how the failure's reason starts

        const QByteArray fake = "FAKE";
        const QByteArray model = "model=m\n";
        // The address leads to a port where nobody listens, so the fake server sees no request and
        // the reason speaks of the connection.
        QTest::newRow("no server")
            << QByteArray("libretranslate")
            << "http://127.0.0.1:" + QByteArray::number(closedPort()) << QByteArray() << Reply()
            << 0 << QStringLiteral("无法连接服务器");
        QTest::newRow("HTTP 500") << QByteArray("libretranslate") << fake << QByteArray()
                                  << Reply{500, "{\"error\":\"boom\"}"} << 1
                                  << QStringLiteral("服务器返回错误");
        QTest::newRow("truncated JSON") << QByteArray("libretranslate") << fake << QByteArray()
                                        << Reply{200, "{\"translatedText\":\"你"} << 1
                                        << QStringLiteral("无法识别服务器的回答");
        // An empty reason matches any text, because every string starts with the empty one. Such
        // rows check only that the sentence fails, not what the user is told.
        QTest::newRow("connection cut short")
            << QByteArray("libretranslate") << fake << QByteArray()
            << Reply::cut(200, "{\"translatedText\":\"你好\"}") << 1 << QStringLiteral("");
        QTest::newRow("wrong shape") << QByteArray("libretranslate") << fake << QByteArray()
                                     << Reply{200, "{\"translation\":\"你好\"}"} << 1
                                     << QStringLiteral("无法识别服务器的回答");
        QTest::newRow("empty translation") << QByteArray("libretranslate") << fake << QByteArray()
                                           << Reply{200, "{\"translatedText\":\"  \"}"} << 1
                                           << QStringLiteral("服务器返回了空译文");
        // "Hello." leaves room for 48 units and the answer has 60, so the engine must fail and not
        // hand over a shortened translation.
        QTest::newRow("longer than the room")
            << QByteArray("libretranslate") << fake << QByteArray()
            << Reply{200, json(QJsonObject{{"translatedText", QString(60, u'长')}})} << 1
            << QStringLiteral("译文过长");
        // 5 << 20 is 5,242,880 characters of text. The answer is valid JSON, but far beyond any
        // room the sentence has.
        QTest::newRow("huge answer")
            << QByteArray("libretranslate") << fake << QByteArray()
            << Reply{200, "{\"translatedText\":\"" + QByteArray(5 << 20, 'x') + "\"}"} << 1
            << QStringLiteral("");
        // A followed redirect would send the user's sentence to another address, so status 302
        // counts as an error like any other.
        QTest::newRow("redirect not followed")
            << QByteArray("libretranslate") << fake << QByteArray()
            << Reply{302, "{}", "Location: http://127.0.0.2:9/translate\r\n"} << 1
            << QStringLiteral("服务器返回错误");
        // The status is 200 and the content is readable. Only the finish reason "length" tells
        // that the translation is incomplete.
        QTest::newRow("chat cut off by length")
            << QByteArray("openai") << fake << model << Reply(200, chatAnswer("你好", "length"))
            << 1 << QStringLiteral("回答被截断");
        QTest::newRow("chat without choices")
            << QByteArray("openai") << fake << model << Reply{200, "{\"choices\":[]}"} << 1
            << QStringLiteral("无法识别服务器的回答");
        QTest::newRow("chat content not text")
            << QByteArray("openai") << fake << model
            << Reply{200, "{\"choices\":[{\"message\":{\"content\":null}}]}"} << 1
            << QStringLiteral("无法识别服务器的回答");
        // A missing model is found before anything is sent, hence 0 requests, although the
        // prepared reply would have been a good one.
        QTest::newRow("chat without model")
            << QByteArray("openai") << fake << QByteArray() << Reply(200, chatAnswer("你好")) << 0
            << QStringLiteral("设置有误");
        QTest::newRow("not an http address")
            << QByteArray("libretranslate") << QByteArray("ftp://127.0.0.1:21") << QByteArray()
            << Reply() << 0 << QStringLiteral("设置有误");
    }
    void failures()
    {
        QFETCH(QByteArray, protocol);
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, extra);
        QFETCH(Reply, reply);
        QFETCH(int, requests);
        QFETCH(QString, reason);
        base.replace("FAKE", m_server->baseUrl());
        const QByteArray path = protocol == "openai" ? "/v1/chat/completions" : "/translate";
        // Other paths get a 404, the language list included, so the prepared reply meets only the
        // translation request and each row fails for its own reason.
        m_server->setHandler([reply, path](const Request& r) {
            return r.path == path ? reply : Reply{404, "{}"};
        });

        CTransEngine engine;
        QVERIFY(prepare(engine, 0, confGroup(0, protocol, base, extra)));
        QString result = "unchanged";
        QVERIFY(translate(engine, "Hello.", &result) != 0);
        QCOMPARE(requestsTo(path).size(), requests);
        // The user is told why, not only that it failed.
        QVERIFY2(result.startsWith(reason), qPrintable(result));

        // The engine stays usable: the next sentence against a sound server works.
        if (requests > 0) {
            m_server->setHandler(protocol == "openai" ? chatHandler("好。") : libreHandler());
            QCOMPARE(translate(engine, "Fine.", &result), 0);
        }
    }

    // A translation longer than the room fails and is not kept: asked again,
    // the sentence goes to the server again, in this load and the next.
    void tooLongIsNotKept()
    {
        // The handler refers to this flag, so clearing it later changes the answer without
        // installing a new handler. The atomic type keeps that well defined even if the handler
        // runs on another thread.
        std::atomic<bool> tooLong{true};
        m_server->setHandler([&tooLong](const Request& r) {
            if (r.path != "/translate")
                return Reply{200, languageList({"en", "zh"})};
            const QString answer = tooLong ? QString(60, u'长') : QStringLiteral("你好。");
            return Reply{200, json(QJsonObject{{"translatedText", answer}})};
        });
        QString result;
        {
            CTransEngine engine;
            // The cache is left on, which is the point here: with "cache=off" the repeated request
            // below would prove nothing.
            QVERIFY(prepare(engine, 0, confGroup(0, "libretranslate", m_server->baseUrl())));
            QVERIFY(translate(engine, "Hello.", &result) != 0);
            QVERIFY2(result.startsWith(QStringLiteral("译文过长")), qPrintable(result));
            QVERIFY(translate(engine, "Hello.", &result) != 0);
            QCOMPARE(requestsTo("/translate").size(), 2);
        }
        tooLong = false;
        CTransEngine engine;
        // The folder stays the same, so an answer kept by the first load would be found now and
        // the sentence would not get its new translation.
        QCOMPARE(engine.Load(0), 1);
        QCOMPARE(translate(engine, "Hello.", &result), 0);
        QCOMPARE(result, QStringLiteral("你好。"));
    }

    void unreadableOptionsSendNothing()
    {
        // Were the options ignored, the default address would be asked.
        QTcpServer defaultPort;
        // The test has to own the default port to see whether the engine asks there. If another
        // program holds it, nothing can be told and the test is skipped.
        if (!defaultPort.listen(QHostAddress::LocalHost, 5000))
            QSKIP("127.0.0.1:5000 is taken on this machine");
        QVERIFY(m_folder->install(0));
        // prepare() cannot be used here because it writes the file. A folder of that name makes
        // the configuration exist and yet be unreadable, which is a different case from having
        // none.
        QVERIFY(QDir().mkpath(m_folder->confPath())); // a folder cannot be read as the file
        CTransEngine engine;
        QCOMPARE(engine.Load(0), 1);
        QVERIFY(translate(engine, "Hello.") != 0);
        // A wait of 0 only looks for a connection that has already arrived. That is enough,
        // because the translation has returned by now.
        QVERIFY(!defaultPort.waitForNewConnection(0));
    }

    void timeoutBoundsTheWait_data()
    {
        QTest::addColumn<QByteArray>("protocol");
        QTest::newRow("libretranslate") << QByteArray("libretranslate");
        QTest::newRow("openai") << QByteArray("openai");
    }
    void timeoutBoundsTheWait()
    {
        QFETCH(QByteArray, protocol);
        // Every request hangs, the language list included: one deadline covers them all.
        m_server->setHandler([](const Request&) { return Reply::hanging(); });

        CTransEngine engine;
        QVERIFY(prepare(engine, 0,
                        confGroup(0, protocol, m_server->baseUrl(), "model=m\ntimeout=1\n")));
        QElapsedTimer timer;
        timer.start();
        QVERIFY(translate(engine, "Hello.") != 0);
        // Only the upper limit is checked, and it is a loose one, so a slow machine does not fail
        // the test while an engine that waits on without end does.
        QVERIFY2(timer.elapsed() < 10000, QByteArray::number(timer.elapsed()).constData());
    }

    void sentencesSplitLikeTheDictionaryEngine()
    {
        CTransEngine engine;
        QVERIFY(prepare(engine, 0, confGroup(0, "libretranslate", m_server->baseUrl())));
        const std::u16string text = u"Mr. Smith came. He left.";
        int n = int(text.size());
        int state = 0;
        QCOMPARE(engine.ExtractSentenceW(text.c_str(), &n, &state, 0), 0);
        // "Mr. Smith came." has 15 units and the blank after it belongs to the sentence, which
        // makes 16. The full stop after "Mr" must not end the sentence, or the length would be 4.
        QCOMPARE(n, 16);
        // With no text left the call must fail, which is one of the conditions that end the loop
        // in walk().
        n = 0;
        QVERIFY(engine.ExtractSentenceW(text.c_str(), &n, &state, 0) != 0);
    }

    void translatedAhead_data()
    {
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<bool>("arrays");
        QTest::newRow("one at a time") << 1 << true;
        QTest::newRow("four at once, several in a request") << 4 << true;
        QTest::newRow("four at once, server takes one a request") << 4 << false;
        QTest::newRow("sixteen at once") << 16 << true;
    }
    // Sentences sent side by side come back in order, and a failed one fails
    // where it stands, as one by one; every sentence is asked for once (a
    // request of several that failed is asked again one by one).
    void translatedAhead()
    {
        QFETCH(int, inFlight);
        QFETCH(bool, arrays);
        // Earlier sentences answer later, so the answers arrive out of order.
        m_server->setHandler([arrays](const Request& r) {
            if (r.path != "/translate")
                return Reply{200, languageList({"en", "zh"})};
            const QJsonValue q = bodyOf(r).value("q");
            // Stands for a server that knows only single texts. The engine must then fall back to
            // one sentence a request.
            if (q.isArray() && !arrays)
                return Reply{400, json(QJsonObject{{"error", "q must be a string"}})};
            // A single text is treated as a list of one, so the same loop serves both shapes of
            // request.
            const QJsonArray texts = q.isArray() ? q.toArray() : QJsonArray{q};
            QJsonArray answers;
            int delay = 0;
            for (const QJsonValue& text : texts) {
                const QString t = text.toString();
                // One bad sentence fails the whole request it travels in. Its neighbours must
                // still get their translations when asked again alone, and only this one may end
                // as "!".
                if (t == "Sentence 3.")
                    return Reply{500, json(QJsonObject{{"error", "broken"}})};
                answers.append("译:" + t);
                delay = std::max(delay, 4 * (12 - t.mid(9, 2).toInt()));
            }
            // The answer takes the shape of the question: an array for an array, in the same
            // order, and a plain string for a single text.
            Reply reply{200, json(QJsonObject{{"translatedText", q.isArray() ? QJsonValue(answers)
                                                                             : answers.first()}})};
            reply.delayMs = delay;
            return reply;
        });
        CTransEngine engine;
        // The cache is off so that each sentence has to reach the server, where it can be counted.
        QVERIFY(prepare(engine, 0,
                        confGroup(0, "libretranslate", m_server->baseUrl(),
                                  "cache=off\ninFlight=" + QByteArray::number(inFlight) + "\n")));
        QStringList expected;
        for (int i = 0; i < 10; ++i)
            expected << (i == 3 ? QStringLiteral("!") : QStringLiteral("译:Sentence %1.").arg(i));
        // The line break at the end of the paragraph must not show up as an eleventh entry, nor
        // change the text of the last sentence.
        QCOMPARE(walk(engine, numbered(10) + "\r\n"), expected);

        QStringList single;
        QSet<QString> inArrays;
        int arrayRequests = 0;
        for (const Request& r : requestsTo("/translate")) {
            const QJsonValue q = bodyOf(r).value("q");
            if (!q.isArray()) {
                single << q.toString();
                continue;
            }
            ++arrayRequests;
            for (const QJsonValue& t : q.toArray())
                inArrays << t.toString();
        }
        QSet<QString> asked(single.begin(), single.end());
        asked += inArrays;
        // Together, the single and the grouped requests cover exactly the ten sentences. A
        // different count would mean that one was left out or altered, for example sent with its
        // line break.
        QCOMPARE(asked.size(), 10);
        // Comparing the set with the list finds a sentence asked for twice on its own. One sent in
        // a group and then once alone is allowed, because that is how a failed group is repeated.
        QCOMPARE(QSet<QString>(single.begin(), single.end()).size(), single.size());
        QVERIFY(m_server->mostOpen() <= inFlight);
        // The limit alone would also hold for an engine that works one by one, so here at least
        // two requests must have been open together.
        if (inFlight > 1)
            QVERIFY(m_server->mostOpen() > 1);
        // Several go in one request when there are more than requests at once.
        if (inFlight == 1)
            QCOMPARE(arrayRequests, 0);
        else if (arrays && inFlight < 10)
            QVERIFY(arrayRequests > 0);
        else
            QVERIFY(arrayRequests <= inFlight); // refused once, not asked that way again
    }

    // Finding the sentences alone (as before a lookup in the translation
    // memory, which may hold them all) sends none of them; a sentence then
    // asked on its own is the only one sent.
    void splittingSendsNothingAhead()
    {
        CTransEngine engine;
        QVERIFY(
            prepare(engine, 0, confGroup(0, "libretranslate", m_server->baseUrl(), "cache=off\n")));
        const std::u16string text = numbered(20).toStdU16String();
        int cursor = 0;
        int state = 0;
        int found = 0;
        // The same loop as in walk(), but without translating in between, so that finding the
        // sentences is the only thing the engine is asked to do.
        for (;;) {
            int n = int(text.size()) - cursor;
            if (n <= 0 || engine.ExtractSentenceW(text.c_str() + cursor, &n, &state, 0) != 0 ||
                n <= 0)
                break;
            cursor += n;
            ++found;
        }
        QCOMPARE(found, 20);
        QString result;
        QCOMPARE(translate(engine, "Sentence 7.", &result), 0);
        QCOMPARE(result, "译:Sentence 7.");
        QStringList asked;
        for (const Request& r : requestsTo("/translate")) {
            const QJsonValue q = bodyOf(r).value("q");
            for (const QJsonValue& t : q.isArray() ? q.toArray() : QJsonArray{q})
                asked << t.toString();
        }
        // The comparison is exact: neither the six sentences before it in the text nor the ones
        // after it may have been sent along.
        QCOMPARE(asked, QStringList{"Sentence 7."});
    }

    void cacheAnswersAgain_data()
    {
        QTest::addColumn<QByteArray>("second");
        QTest::addColumn<int>("asked");
        // The first load translates sentences 0 and 2 and fails on 1. With unchanged options only
        // sentence 1 has to be asked for in the second load, while the other rows ask for all 3.
        QTest::newRow("the same options: only the failed one") << QByteArray() << 1;
        QTest::newRow("cache switched off") << QByteArray("cache=off\n") << 3;
        QTest::newRow("another model is another cache")
            << QByteArray("protocol=openai\nmodel=m\n") << 3;
    }
    // A second load answers from the cache what the first translated; a
    // failed sentence is not kept.
    void cacheAnswersAgain()
    {
        QFETCH(QByteArray, second);
        QFETCH(int, asked);
        bool failing = true;
        m_server->setHandler([&failing](const Request& r) {
            if (r.path == "/v1/chat/completions")
                return Reply(200, chatAnswer("译:" + QJsonDocument::fromJson(r.body)
                                                         .object()
                                                         .value("messages")
                                                         .toArray()
                                                         .last()
                                                         .toObject()
                                                         .value("content")
                                                         .toString()));
            if (r.path != "/translate")
                return Reply{404, "{}"};
            // For a request with several texts this is empty and the reply is a single string,
            // which does not answer them all. The engine then has to ask one by one, and those
            // requests are what the test counts.
            const QString q = bodyOf(r).value("q").toString();
            if (q == "Sentence 1." && failing)
                return Reply{500, "{}"};
            return Reply{200, json(QJsonObject{{"translatedText", "译:" + q}})};
        });
        const QStringList expected{"译:Sentence 0.", "译:Sentence 1.", "译:Sentence 2."};
        {
            // The first engine ends with this block, so what the second one knows can come only
            // from the files in the folder.
            CTransEngine engine;
            QVERIFY(prepare(engine, 0, confGroup(0, "libretranslate", m_server->baseUrl())));
            QCOMPARE(walk(engine, numbered(3)),
                     (QStringList{"译:Sentence 0.", "!", "译:Sentence 2."}));
        }
        const QFileInfoList files = QDir(m_folder->cacheFolder()).entryInfoList(QDir::Files);
        QCOMPARE(files.size(), 1);
        // It holds the user's text: for the user alone.
        QCOMPARE(files[0].permissions(),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);

        failing = false;
        // From here on only the requests of the second load are counted.
        m_server->clearRequests();
        CTransEngine engine;
        // Writes only the new options. The folder, and with it the cache of the first load, has to
        // stay.
        QVERIFY(m_folder->writeConf(confGroup(0, "libretranslate", m_server->baseUrl(), second)));
        QVERIFY(engine.Load(0) == 1);
        const QStringList again = walk(engine, numbered(3));
        if (second.contains("openai"))
            QCOMPARE(again.size(), 3);
        else
            QCOMPARE(again, expected);
        // Sentences asked one by one (this server refuses several in one request).
        int posts = 0;
        // A chat request has no field "q", so it counts as a single one. Requests for the language
        // list are left out by the method.
        for (const Request& r : m_server->requests())
            posts += r.method == "POST" && !bodyOf(r).value("q").isArray() ? 1 : 0;
        QCOMPARE(posts, asked);
    }

    void professionalDictionariesAreAccepted()
    {
        CTransEngine engine;
        QVERIFY(prepare(engine, 0, confGroup(0, "libretranslate", m_server->baseUrl())));
        // The folder does not exist, and the call must still report success: the server does the
        // translating, so a missing professional dictionary is no reason to fail.
        QCOMPARE(engine.SetProfDictPath("/nowhere/Law", -1), 0);
    }
};

// Supplies a main function with a QCoreApplication, which Qt's network classes need for their
// events, and without any window system. The generated moc file has to be included below because
// the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestServerEngine)
#include "tst_server_engine.moc"
