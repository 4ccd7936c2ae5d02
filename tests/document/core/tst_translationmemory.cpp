// The translation memory's database: keys, a person's pairs against an
// engine's, clearing, and two writers at once.

#include "TranslationMemory.h"

#include <QTemporaryDir>
#include <QTest>
#include <thread>

// Checks a sentence store kept in an SQLite file: how a sentence becomes its key, which pair wins
// when the same sentence is stored twice, and what happens when the file can't be opened. Pairs
// are kept apart by a direction number, here simply 1 or 2, and the last argument of store() marks
// them as a person's. Every test that needs a database makes it in its own temporary folder, so
// the tests share no state and can run in any order.
class TestTranslationMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalise_data();
    void normalise();
    void storeAndLookup();
    void personBeforeEngine();
    void clearOneDirection();
    void twoWriters();
    void unopenable();
};

void TestTranslationMemory::normalise_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("key");
    QTest::newRow("as it is") << QStringLiteral("A b.") << QStringLiteral("A b.");
    QTest::newRow("ends trimmed") << QStringLiteral(" \tA b. \r\n") << QStringLiteral("A b.");
    QTest::newRow("runs of blanks") << QStringLiteral("A \t  b.") << QStringLiteral("A b.");
    // U+3000 becomes an ordinary blank, so the key is the same whichever of the two was typed.
    QTest::newRow("ideographic space")
        << QStringLiteral("日本\u3000語") << QStringLiteral("日本 語");
    QTest::newRow("case kept") << QStringLiteral("a B") << QStringLiteral("a B");
}

void TestTranslationMemory::normalise()
{
    QFETCH(QString, sentence);
    QFETCH(QString, key);
    QCOMPARE(CTranslationMemory::normalise(sentence), key);
}

void TestTranslationMemory::storeAndLookup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    {
        // The inner scope destroys this instance before the second one opens the file, so the
        // lookups below can't be answered from its memory.
        CTranslationMemory memory(path);
        QVERIFY(memory.isOpen());
        // Of the four pairs two are unusable, one with a blank source and one with an empty
        // target. They are passed over without making store() fail, hence the count of 2 below.
        QVERIFY(memory.store(1, QStringLiteral("dict"),
                             {{QStringLiteral("Hello  world."), QStringLiteral("你好，世界。")},
                              {QStringLiteral("Emoji \U0001F600 <&>"), QStringLiteral("\"x\"")},
                              {QStringLiteral("  "), QStringLiteral("blank source")},
                              {QStringLiteral("No target."), QString()}},
                             false));
    }
    // A second opening reads what the first wrote.
    CTranslationMemory memory(path);
    // Differs from the stored "Hello  world." in its blanks and line break; both normalise to the
    // same key.
    const QString a = QStringLiteral(" Hello world.\r\n");
    const QString b = QStringLiteral("Emoji \U0001F600 <&>");
    const QString c = QStringLiteral("No target.");
    // The answer has one optional for each sentence asked, in the same order, and an empty one
    // where nothing is stored.
    const auto found = memory.lookup(1, {a, b, c});
    QCOMPARE(found.size(), std::size_t(3));
    // value_or turns a missing pair into a failed comparison instead of reading an empty optional.
    QCOMPARE(found[0].value_or(QString()), QStringLiteral("你好，世界。"));
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("\"x\""));
    QVERIFY(!found[2]);
    // Another direction has none of them.
    QVERIFY(!memory.lookup(2, {a})[0]);
    QCOMPARE(memory.count(1), 2);
    QCOMPARE(memory.entry(1, a)->engine, QStringLiteral("dict"));
}

void TestTranslationMemory::personBeforeEngine()
{
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("m.db")));
    const QString s = QStringLiteral("Open the file.");
    QVERIFY(memory.store(1, QStringLiteral("dict"), {{s, QStringLiteral("engine 1")}}, false));
    // Between two engine pairs the later one replaces the earlier.
    QVERIFY(memory.store(1, QStringLiteral("dict"), {{s, QStringLiteral("engine 2")}}, false));
    QCOMPARE(memory.entry(1, s)->target, QStringLiteral("engine 2"));
    QVERIFY(memory.store(1, QString(), {{s, QStringLiteral("person")}}, true));
    // A later engine run does not undo the person's correction.
    QVERIFY(memory.store(1, QStringLiteral("dict"), {{s, QStringLiteral("engine 3")}}, false));
    const auto entry = memory.entry(1, s);
    QCOMPARE(entry->target, QStringLiteral("person"));
    QVERIFY(entry->human);
    // A person's pair gives way to a later one of a person.
    QVERIFY(memory.store(1, QString(), {{s, QStringLiteral("person 2")}}, true));
    QCOMPARE(memory.lookup(1, {s})[0].value_or(QString()), QStringLiteral("person 2"));
}

void TestTranslationMemory::clearOneDirection()
{
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("m.db")));
    QVERIFY(memory.store(1, QString(), {{QStringLiteral("a"), QStringLiteral("b")}}, false));
    // The same source under another direction must survive the clearing of direction 1.
    QVERIFY(memory.store(2, QString(), {{QStringLiteral("a"), QStringLiteral("c")}}, true));
    QVERIFY(memory.clear(1));
    QCOMPARE(memory.count(1), 0);
    QCOMPARE(memory.count(2), 1);
}

void TestTranslationMemory::twoWriters()
{
    // Two instances write batches at once: SQLite's locking makes one wait for
    // the other, and nothing is lost.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    constexpr int kBatches = 40;
    constexpr int kPairs = 50;
    // Each thread writes just its own element, and the main thread reads them after both joins, so
    // no lock is needed. The flags carry failures out of the threads, where a QVERIFY would merely
    // leave the lambda.
    bool ok[2] = {true, true};
    const auto writer = [&](int id) {
        CTranslationMemory memory(path);
        ok[id] = memory.isOpen();
        for (int b = 0; b < kBatches && ok[id]; ++b) {
            std::vector<MemoryPair> pairs;
            // Writer, batch and number make each source unique, for example "w0 b3 s7", so no pair
            // can replace another and the final count shows any loss.
            for (int i = 0; i < kPairs; ++i)
                pairs.push_back({QStringLiteral("w%1 b%2 s%3").arg(id).arg(b).arg(i),
                                 QStringLiteral("t%1").arg(i)});
            ok[id] = memory.store(1, QStringLiteral("w"), pairs, id == 1);
            // Reads the batch's first pair back at once; the && keeps a failed store from being
            // hidden by a successful lookup.
            ok[id] = ok[id] && memory.lookup(1, {pairs.front().source})[0].has_value();
        }
    };
    std::thread first(writer, 0);
    std::thread second(writer, 1);
    first.join();
    second.join();
    QVERIFY(ok[0]);
    QVERIFY(ok[1]);
    CTranslationMemory memory(path);
    // 2 writers times 40 batches times 50 pairs make 4000.
    QCOMPARE(memory.count(1), 2 * kBatches * kPairs);
}

void TestTranslationMemory::unopenable()
{
    QTemporaryDir dir;
    // A folder where the file should be.
    CTranslationMemory memory(dir.path());
    // An instance that failed to open can still be called: store() returns false, lookup() still
    // gives an entry for the sentence asked, so [0] is valid, and count() gives -1, which differs
    // from the 0 of an empty direction.
    QVERIFY(!memory.isOpen());
    QVERIFY(!memory.store(1, QString(), {{QStringLiteral("a"), QStringLiteral("b")}}, false));
    QVERIFY(!memory.lookup(1, {u"a"})[0]);
    QCOMPARE(memory.count(1), -1);
}

QTEST_APPLESS_MAIN(TestTranslationMemory)
#include "tst_translationmemory.moc"
