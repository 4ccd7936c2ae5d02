// The options file, its server options, the translation cache and the UTF-8
// boundary of the server engine.

#include "EnginesConfFile.h"
#include "HangGuard.h"
#include "ServerOptions.h"
#include "ServerSwitch.h"
#include "TranslationCache.h"
#include "Utf.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

// Checks the options file and the translation cache against odd, damaged, oversized or blocked
// files, and the UTF conversions against malformed text. Qt Test runs the slots in turn; a partner
// ending in _data fills a table first, and its slot then runs once per row, fetching columns by
// name. The slots share no members. Cache slots hand translations from one TranslationCache to the
// next only through the file in a temporary folder. Option slots parse text into EnginesConfFile,
// read ServerOptions from it, then write and reread them. Two slots redirect XDG_CONFIG_HOME,
// which is process-wide, so they put it back before comparing results.
class TestServerOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Over its cap the file keeps the newest translations, and reads back the same.
    void cacheKeepsTheNewestWithinItsCap()
    {
        QTemporaryDir dir;
        // The test never creates this subfolder, so the cache has to make it before it can keep
        // anything.
        const std::string folder = QFile::encodeName(dir.filePath("cache")).toStdString();
        const std::string padding(200, 'x');
        {
            TranslationCache cache(folder, "libretranslate\nhttp://a\n\nEnHans", 8 * 1024);
            cache.load();
            // A hundred values of over 200 bytes come to more than 20,000, well past the cap of
            // 8192, so old entries must go while storing. The tab in the key and the line break in
            // the value must also survive a file that is itself built of lines and tabs.
            for (int i = 0; i < 100; ++i)
                cache.store("key\t" + std::to_string(i), "line\n" + std::to_string(i) + padding);
            QVERIFY(cache.find("key\t99"));
            QVERIFY(!cache.find("key\t0"));
            QVERIFY(QFile(QString::fromStdString(cache.path())).size() <= 8 * 1024);
        }
        // The first cache is gone by now, so whatever this one finds came from the file. Folder
        // and configuration must match the first exactly to reach the same translations.
        TranslationCache again(folder, "libretranslate\nhttp://a\n\nEnHans", 8 * 1024);
        again.load();
        QVERIFY(!again.find("key\t0"));
        const std::string* newest = again.find("key\t99");
        // find gives a null pointer for an unknown key, so this check has to stand before the
        // dereference.
        QVERIFY(newest);
        QCOMPARE(*newest, "line\n99" + padding);

        // A line cut short by a crash is left out; the rest stays.
        QFile file(QString::fromStdString(again.path()));
        QVERIFY(file.open(QIODevice::Append));
        // No line break follows, which is what marks the record as unfinished.
        file.write("cut\tshort");
        file.close();
        TranslationCache cut(folder, "libretranslate\nhttp://a\n\nEnHans", 8 * 1024);
        cut.load();
        QVERIFY(cut.find("key\t99"));
        QVERIFY(!cut.find("cut"));
    }

    void cacheMendsADamagedFile_data()
    {
        QTest::addColumn<int>("keep"); // bytes of the sound file kept; -2: all but the last two
        QTest::newRow("last record cut short") << -2;
        // Ten bytes end inside the first line, so neither stored record is left.
        QTest::newRow("first line cut short") << 10;
        QTest::newRow("empty file") << 0;
    }
    // What a crash or a full disk leaves behind neither hides the translations
    // stored after it nor makes a wrong one out of them.
    void cacheMendsADamagedFile()
    {
        QFETCH(int, keep);
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString();
        const std::string conf = "libretranslate\nhttp://a\n\nEnHans";
        std::string path;
        {
            TranslationCache cache(folder, conf);
            cache.store("A.", "alpha");
            cache.store("B.", "bravo");
            path = cache.path();
        }
        QFile file(QString::fromStdString(path));
        // A negative keep counts from the end: with a file of 100 bytes, -2 leaves 98. Zero or
        // more is the new size itself.
        QVERIFY(file.resize(keep < 0 ? file.size() + keep : keep));
        {
            TranslationCache cache(folder, conf);
            cache.load();
            // The new record must not be joined to the broken tail of the old file. If it
            // continued the cut line, the next load would lose it or read a mixture.
            cache.store("C.", "charlie");
        }
        TranslationCache again(folder, conf);
        again.load();
        const std::string* stored = again.find("C.");
        QVERIFY(stored);
        QCOMPARE(*stored, std::string("charlie"));
        // True for all rows: B. is either the record that was cut or was removed with everything
        // else. A shortened "bravo" must not come back as a translation.
        QVERIFY(!again.find("B."));
        // Only the row that cuts the end leaves the first record whole.
        if (keep < 0) {
            QVERIFY(again.find("A."));
            QCOMPARE(*again.find("A."), std::string("alpha"));
        }
    }

    void cacheInPlaceOfAPipe()
    {
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString();
        TranslationCache cache(folder, "one");
        // The path is known before anything is loaded or stored. mkfifo fails if the name is
        // taken, so this also shows that constructing a cache creates no file there.
        QCOMPARE(::mkfifo(cache.path().c_str(), 0600), 0);
        // Must exist before load, because an ordinary open of a pipe for reading waits until
        // someone opens it for writing.
        const HangGuard guard;
        cache.load();
        const std::string path = cache.path();
        cache.store("Hello.", "你好。"); // nobody reads the pipe: would wait for ever
        struct stat info;
        // lstat looks at the entry itself and does not follow a link, so a link put in place of
        // the pipe would be noticed.
        QCOMPARE(::lstat(path.c_str(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode)); // left alone, not replaced
    }

    void cacheBelongsToItsConfiguration()
    {
        QTemporaryDir dir;
        const std::string folder = QFile::encodeName(dir.path()).toStdString();
        TranslationCache first(folder, "one");
        first.store("Hello.", "你好。");
        // Same folder, other configuration: a translation made under one setup must not be served
        // under another.
        TranslationCache second(folder, "two");
        second.load();
        QVERIFY(!second.find("Hello."));
        // An empty folder turns the file off: the path stays empty, and load and store must both
        // cope with that.
        TranslationCache none(std::string(), "one");
        none.load();
        none.store("Hello.", "你好。"); // nowhere to keep it: nothing happens
        QVERIFY(none.path().empty());
    }

    void setValueKeepsTheRestOfTheFile_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<QByteArray>("after");

        // The key is matched without regard to case, but the line is rewritten with the caller's
        // spelling and no spaces around the equals sign. The group header keeps its own spelling.
        QTest::newRow("rewrite in place, any case")
            << QByteArray("; notes\n[EnHans]\nKIND = dictionary\nextra=1\n") << QByteArray("enhans")
            << QByteArray("kind") << QByteArray("; notes\n[EnHans]\nkind=V\nextra=1\n");
        // The new line goes above the blank line that separates the groups, not below it.
        QTest::newRow("new key after the group's last line")
            << QByteArray("[EnHans]\nkind=server\n\n[HansEn]\nkind=server\n")
            << QByteArray("EnHans") << QByteArray("model")
            << QByteArray("[EnHans]\nkind=server\nmodel=V\n\n[HansEn]\nkind=server\n");
        // The last line has no line break here, so it must be ended first; otherwise the new text
        // would run on from "kind=server".
        QTest::newRow("new group at the end")
            << QByteArray("# mine\n[EnHans]\nkind=server") << QByteArray("JaHans")
            << QByteArray("kind")
            << QByteArray("# mine\n[EnHans]\nkind=server\n\n[JaHans]\nkind=V\n");
        // Nothing comes before the group, so no blank separator line is written.
        QTest::newRow("empty file") << QByteArray() << QByteArray("EnHans") << QByteArray("kind")
                                    << QByteArray("[EnHans]\nkind=V\n");
        // The added line takes the CR LF ending of the file. The doubled CR in the last line must
        // come through untouched, as only the final CR LF ends that line.
        QTest::newRow("CR LF lines stay so")
            << QByteArray("[EnHans]\r\nkind=x\r\n\r\n[HansEn]\r\nkind=y\r\r\n")
            << QByteArray("EnHans") << QByteArray("model")
            << QByteArray("[EnHans]\r\nkind=x\r\nmodel=V\r\n\r\n[HansEn]\r\nkind=y\r\r\n");
    }
    void setValueKeepsTheRestOfTheFile()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, group);
        QFETCH(QByteArray, key);
        QFETCH(QByteArray, after);
        EnginesConfFile conf;
        conf.parse(before.toStdString());
        conf.setValue(group.toStdString(), key.toStdString(), "V");
        QCOMPARE(QByteArray::fromStdString(conf.text()), after);
        // Looks the value up with the caller's spelling, so the first row finds [EnHans] by asking
        // for "enhans".
        QCOMPARE(conf.value(group.toStdString(), key.toStdString()), std::string("V"));
    }

    void valuesAreReadLikeOtherIniReaders()
    {
        EnginesConfFile conf;
        conf.parse("[EnHans]\nkind=dictionary\nkind = server \n; kind=dictionary\n"
                   "[HansEn]\nmodel=a=b\n");
        // Of two kind lines the later one wins, spaces around the value are dropped, and the
        // commented line does not count.
        QCOMPARE(conf.value("EnHans", "kind"), std::string("server"));
        // Only the first equals sign splits the line.
        QCOMPARE(conf.value("HansEn", "model"), std::string("a=b"));
        QCOMPARE(conf.value("HansEn", "kind", "none"), std::string("none"));
        // A line break in a value cannot start a line (or a group) of its own.
        conf.setValue("EnHans", "model", "x\n[HansEn]\nkind=server");
        // [HansEn] had no kind before the call, so any other answer would come from the text
        // smuggled in through the value.
        QCOMPARE(conf.value("HansEn", "kind", "none"), std::string("none"));
    }

    // The engine slot (which engine to load) and the server engine (its
    // options) read the same file the same way.
    void slotAndServerAgree_data()
    {
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<bool>("server");
        QTest::newRow("plain header") << QByteArray("[EnHans]\nkind=server\n") << true;
        QTest::newRow("header with a ; comment")
            << QByteArray("[Other]\n[EnHans] ; note\nkind=server\n") << true;
        QTest::newRow("header with a # comment")
            << QByteArray("[EnHans]   # note\nkind=server\n") << true;
        // The line opens no group, so the kind below it does not belong to EnHans.
        QTest::newRow("text after the bracket is no header")
            << QByteArray("[EnHans] x\nkind=server\n") << false;
        QTest::newRow("commented-out kind") << QByteArray("[EnHans]\n; kind=server\n") << false;
        QTest::newRow("later line wins")
            << QByteArray("[EnHans]\nkind=server\nKIND = Dictionary\n") << false;
    }
    void slotAndServerAgree()
    {
        QFETCH(QByteArray, conf);
        QFETCH(bool, server);
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Velmoran"))));
        QFile file(home.filePath(QStringLiteral("Velmoran/engines.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(conf) == conf.size());
        // Closing writes out what QFile still buffers; the readers below open the file on their
        // own.
        file.close();
        const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
        // configuredKind is given only the group and finds the file through the environment, so
        // the folder has to be redirected first.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));

        EnginesConfFile read;
        QVERIFY(read.load(EnginesConfFile::defaultPath()));
        const bool slotChoosesServer =
            ServerSwitch::configuredKind("EnHans") == ServerSwitch::Kind::Server;
        // Comes before the comparisons because a failing QCOMPARE returns from the slot at once.
        qputenv("XDG_CONFIG_HOME", oldHome);
        // Both readers are held to the same expected value, which is how their agreement is shown.
        QCOMPARE(ServerOptions::read(read, "EnHans").serverKind, server);
        QCOMPARE(slotChoosesServer, server);
    }

    void pipeInPlaceOfTheFile()
    {
        QTemporaryDir home;
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Velmoran"))));
        const QString path = home.filePath(QStringLiteral("Velmoran/engines.conf"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        const QByteArray oldHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
        const HangGuard guard;
        EnginesConfFile conf;
        // Results are kept in variables and checked only after the environment is restored.
        const bool loaded = conf.load(path.toStdString());
        const ServerSwitch::Kind kind = ServerSwitch::configuredKind("EnHans");
        qputenv("XDG_CONFIG_HOME", oldHome);
        QVERIFY(!loaded);
        // With no readable options file the choice falls back to the dictionary.
        QCOMPARE(kind, ServerSwitch::Kind::Dictionary);
    }

    void serverOptions_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<bool>("server");
        QTest::addColumn<bool>("chat");
        QTest::addColumn<QByteArray>("baseUrl");
        QTest::addColumn<int>("timeout");

        QTest::newRow("nothing set: loopback defaults")
            << QByteArray() << false << false << QByteArray("http://127.0.0.1:5000") << 30;
        // The default address depends on the protocol: port 11434 for chat, 5000 otherwise.
        QTest::newRow("chat default address")
            << QByteArray("kind=Server\nprotocol=openai\n") << true << true
            << QByteArray("http://127.0.0.1:11434") << 30;
        // Numbers outside 1 to 600 move to the nearer limit, so 0 becomes 1 and 99999 becomes 600.
        QTest::newRow("timeout below range") << QByteArray("timeout=0\n") << false << false
                                             << QByteArray("http://127.0.0.1:5000") << 1;
        QTest::newRow("timeout above range") << QByteArray("timeout=99999\n") << false << false
                                             << QByteArray("http://127.0.0.1:5000") << 600;
        // Text that is no number gives the default of 30, not the lower limit.
        QTest::newRow("timeout not a number") << QByteArray("timeout=soon\n") << false << false
                                              << QByteArray("http://127.0.0.1:5000") << 30;
        QTest::newRow("own address") << QByteArray("baseUrl=https://mt.example:8443\n") << false
                                     << false << QByteArray("https://mt.example:8443") << 30;
    }
    void serverOptions()
    {
        QFETCH(QByteArray, group);
        QFETCH(bool, server);
        QFETCH(bool, chat);
        QFETCH(QByteArray, baseUrl);
        QFETCH(int, timeout);
        EnginesConfFile conf;
        conf.parse("[HansEn]\n" + group.toStdString());
        const ServerOptions o = ServerOptions::read(conf, "HansEn");
        QCOMPARE(o.serverKind, server);
        QCOMPARE(o.protocol == ServerOptions::Protocol::OpenAiChat, chat);
        QCOMPARE(QByteArray::fromStdString(o.baseUrl), baseUrl);
        QCOMPARE(o.timeoutSeconds, timeout);

        // Written and read back, the options are the same.
        EnginesConfFile again;
        // The target starts empty, so an option that write left out would come back as its
        // default. A corrected value is what gets written: 99999 returns as 600.
        o.write(again, "HansEn");
        const ServerOptions back = ServerOptions::read(again, "HansEn");
        QCOMPARE(back.serverKind, o.serverKind);
        QCOMPARE(back.protocol, o.protocol);
        QCOMPARE(back.baseUrl, o.baseUrl);
        QCOMPARE(back.timeoutSeconds, o.timeoutSeconds);
    }

    void inFlightAndCache_data()
    {
        QTest::addColumn<QByteArray>("group");
        QTest::addColumn<int>("inFlight");
        QTest::addColumn<bool>("cache");
        QTest::newRow("defaults") << QByteArray() << 4 << true;
        QTest::newRow("one at a time") << QByteArray("inFlight=1\n") << 1 << true;
        QTest::newRow("below range") << QByteArray("inFlight=0\n") << 1 << true;
        // The range is 1 to 16, so 99 is brought down to 16.
        QTest::newRow("above range") << QByteArray("inFlight=99\n") << 16 << true;
        QTest::newRow("cache off, any case") << QByteArray("cache=OFF\n") << 4 << false;
    }
    void inFlightAndCache()
    {
        QFETCH(QByteArray, group);
        QFETCH(int, inFlight);
        QFETCH(bool, cache);
        EnginesConfFile conf;
        conf.parse("[EnHans]\n" + group.toStdString());
        const ServerOptions o = ServerOptions::read(conf, "EnHans");
        QCOMPARE(o.inFlight, inFlight);
        QCOMPARE(o.cache, cache);
        EnginesConfFile again;
        o.write(again, "EnHans");
        const ServerOptions back = ServerOptions::read(again, "EnHans");
        QCOMPARE(back.inFlight, inFlight);
        QCOMPARE(back.cache, cache);
    }

    void malformedUtf8IsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // The first two bytes of a three-byte character; E4 BD A0 would be 你.
        QTest::newRow("cut sequence") << QByteArray("\xE4\xBD");
        QTest::newRow("stray continuation") << QByteArray("a\x80");
        // Decodes to 2F, a slash, which must be written as one byte.
        QTest::newRow("overlong") << QByteArray("\xC0\xAF");
        // Would be U+D800, half of a UTF-16 pair and no character by itself.
        QTest::newRow("surrogate") << QByteArray("\xED\xA0\x80");
        // Would be U+110000, the first value past the end of Unicode.
        QTest::newRow("beyond U+10FFFF") << QByteArray("\xF4\x90\x80\x80");
    }
    void malformedUtf8IsRefused()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!Utf::toUtf16(bytes.toStdString()));
    }

    void utfRoundTrip()
    {
        // Mixes characters of one, three and four UTF-8 bytes; the last kind takes two units in
        // UTF-16.
        const std::u16string text = u"Hello 你好 \U0001F600 こんにちは";
        const auto back = Utf::toUtf16(Utf::toUtf8(text));
        QVERIFY(back);
        QVERIFY(*back == text);
        // A lone surrogate from the document becomes U+FFFD, never bad UTF-8.
        const char16_t lone[] = {u'a', 0xD800, u'b'};
        // The array has no terminating zero, so its length is passed. The expected text is split
        // in two because "\xBDb" would read the b as a further hex digit.
        QCOMPARE(QByteArray::fromStdString(Utf::toUtf8(lone, 3)), QByteArray("a\xEF\xBF\xBD"
                                                                             "b"));
    }
};

// Creates no application object; these slots need no event loop. The moc include below is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TestServerOptions)
#include "tst_server_options.moc"
