// The translation memory's database: keys, a person's pairs against an
// engine's, the stamp of an engine's inputs, clearing, pairs stored in the
// background, the earlier layouts of the file, and two writers at once.

#include "TranslationMemory.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <thread>

namespace {

// The stamp of the inputs the tests' engine pairs are made from.
constexpr qint64 kInputs = 7;

} // namespace

class TestTranslationMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void normalise_data();
    void normalise();
    void storeAndLookup();
    void personBeforeEngine();
    void clearOneDirection();
    void storedLaterComesFirst();
    void engineInputsStamped();
    void firstLayoutMoved();
    void hashLayoutStamped();
    void othersPairsFound();
    void writerWaitsForLock();
    void twoWriters();
    void unopenable_data();
    void unopenable();

private:
    static void expectStampsAdded(CTranslationMemory& memory);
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
    QCOMPARE(CTranslationMemory::keyHash(sentence), CTranslationMemory::keyHash(key));
    QVERIFY(CTranslationMemory::keyHash(sentence) !=
            CTranslationMemory::keyHash(QString(key + QLatin1Char('x'))));
}

void TestTranslationMemory::storeAndLookup()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    {
        CTranslationMemory memory(path);
        QVERIFY(memory.isOpen());
        QVERIFY(memory.store(1, QStringLiteral("dict"),
                             {{QStringLiteral("Hello  world."), QStringLiteral("你好，世界。")},
                              {QStringLiteral("Emoji \U0001F600 <&>"), QStringLiteral("\"x\"")},
                              {QStringLiteral("  "), QStringLiteral("blank source")},
                              {QStringLiteral("No target."), QString()}},
                             false, kInputs));
    }
    // A second opening reads what the first wrote.
    CTranslationMemory memory(path);
    const QString a = QStringLiteral(" Hello world.\r\n");
    const QString b = QStringLiteral("Emoji \U0001F600 <&>");
    const QString c = QStringLiteral("No target.");
    const auto found = memory.lookup(1, kInputs, {a, b, c});
    QCOMPARE(found.size(), std::size_t(3));
    QCOMPARE(found[0].value_or(QString()), QStringLiteral("你好，世界。"));
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("\"x\""));
    QVERIFY(!found[2]);
    // Another direction has none of them.
    QVERIFY(!memory.lookup(2, kInputs, {a})[0]);
    QCOMPARE(memory.count(1), 2);
    QCOMPARE(memory.entry(1, a)->engine, QStringLiteral("dict"));
}

void TestTranslationMemory::personBeforeEngine()
{
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("m.db")));
    const QString s = QStringLiteral("Open the file.");
    QVERIFY(
        memory.store(1, QStringLiteral("dict"), {{s, QStringLiteral("engine 1")}}, false, kInputs));
    QVERIFY(
        memory.store(1, QStringLiteral("dict"), {{s, QStringLiteral("engine 2")}}, false, kInputs));
    QCOMPARE(memory.entry(1, s)->target, QStringLiteral("engine 2"));
    QVERIFY(memory.store(1, QString(), {{s, QStringLiteral("person")}}, true));
    // A later engine run does not undo the person's correction.
    QVERIFY(
        memory.store(1, QStringLiteral("dict"), {{s, QStringLiteral("engine 3")}}, false, kInputs));
    const auto entry = memory.entry(1, s);
    QCOMPARE(entry->target, QStringLiteral("person"));
    QVERIFY(entry->human);
    QVERIFY(memory.store(1, QString(), {{s, QStringLiteral("person 2")}}, true));
    QCOMPARE(memory.lookup(1, kInputs, {s})[0].value_or(QString()), QStringLiteral("person 2"));
}

void TestTranslationMemory::clearOneDirection()
{
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("m.db")));
    QVERIFY(
        memory.store(1, QString(), {{QStringLiteral("a"), QStringLiteral("b")}}, false, kInputs));
    QVERIFY(memory.store(2, QString(), {{QStringLiteral("a"), QStringLiteral("c")}}, true));
    QVERIFY(memory.clear(1));
    QCOMPARE(memory.count(1), 0);
    QCOMPARE(memory.count(2), 1);
}

namespace {

std::vector<MemoryPair> batch(int writer, int number, int size)
{
    std::vector<MemoryPair> pairs;
    for (int i = 0; i < size; ++i)
        pairs.push_back({QStringLiteral("w%1 b%2 s%3").arg(writer).arg(number).arg(i),
                         QStringLiteral("t%1").arg(i)});
    return pairs;
}

// A connection of the test's own, as another program would have.
class OtherConnection
{
public:
    explicit OtherConnection(const QString& path)
        : m_strName(QStringLiteral("other-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_strName);
        db.setDatabaseName(path);
        m_bOpen = db.open();
    }
    ~OtherConnection()
    {
        QSqlDatabase::database(m_strName, false).close();
        QSqlDatabase::removeDatabase(m_strName);
    }
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;

    bool exec(const QString& statement)
    {
        QSqlQuery query(QSqlDatabase::database(m_strName, false));
        return m_bOpen && query.exec(statement);
    }

private:
    QString m_strName;
    bool m_bOpen = false;
};

} // namespace

void TestTranslationMemory::storedLaterComesFirst()
{
    // Pairs handed over are there for every later call, and closing stores them.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    {
        CTranslationMemory memory(path);
        memory.storeLater(1, QStringLiteral("dict"), kInputs, batch(0, 0, 100));
        QCOMPARE(memory.lookup(1, kInputs, {u"w0 b0 s99"})[0].value_or(QString()),
                 QStringLiteral("t99"));
        memory.storeLater(1, QStringLiteral("dict"), kInputs, batch(0, 1, 100));
        QVERIFY(memory.clear(1));
        QVERIFY(memory.answersNothing(1, kInputs));
        memory.storeLater(1, QStringLiteral("dict"), kInputs, batch(0, 2, 100));
    }
    CTranslationMemory memory(path);
    QCOMPARE(memory.count(1), 100);
    QVERIFY(memory.lookup(1, kInputs, {u"w0 b2 s0"})[0]);
}

void TestTranslationMemory::firstLayoutMoved()
{
    // A file of the first layout, keyed by the source text alone, keeps its pairs.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    {
        OtherConnection first(path);
        QVERIFY(first.exec(QStringLiteral(
            "CREATE TABLE pairs (direction INTEGER NOT NULL, source TEXT NOT NULL, "
            "target TEXT NOT NULL, engine TEXT NOT NULL, time INTEGER NOT NULL, "
            "human INTEGER NOT NULL, PRIMARY KEY (direction, source)) WITHOUT ROWID")));
        QVERIFY(first.exec(QStringLiteral("INSERT INTO pairs VALUES "
                                          "(1, 'Open the file.', '打开文件。', '', 0, 1), "
                                          "(1, 'Close it.', '关闭。', 'dict', 0, 0)")));
    }
    CTranslationMemory memory(path);
    QVERIFY(memory.isOpen());
    QCOMPARE(memory.count(1), 2);
    QCOMPARE(memory.entry(1, u"Close it.")->target, QStringLiteral("关闭。"));
    QVERIFY(memory.entry(1, u"Open the file.")->human);
    QVERIFY(memory.store(1, QStringLiteral("dict"),
                         {{QStringLiteral("Open the file."), QStringLiteral("engine")}}, false,
                         kInputs));
    QCOMPARE(memory.entry(1, u"Open the file.")->target, QStringLiteral("打开文件。"));
    expectStampsAdded(memory);
}

void TestTranslationMemory::hashLayoutStamped()
{
    // A file of the layout before stamps keeps its pairs as well.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    {
        OtherConnection before(path);
        QVERIFY(before.exec(QStringLiteral(
            "CREATE TABLE pairs (id INTEGER PRIMARY KEY, direction INTEGER NOT NULL, "
            "hash INTEGER NOT NULL, source TEXT NOT NULL, target TEXT NOT NULL, "
            "engine TEXT NOT NULL, time INTEGER NOT NULL, human INTEGER NOT NULL)")));
        QVERIFY(before.exec(
            QStringLiteral("CREATE UNIQUE INDEX pairs_key ON pairs (direction, hash)")));
        QVERIFY(before.exec(QStringLiteral("INSERT INTO pairs (direction, hash, source, target, "
                                           "engine, time, human) VALUES "
                                           "(1, %1, 'Open the file.', '打开文件。', '', 0, 1), "
                                           "(1, %2, 'Close it.', '关闭。', 'dict', 0, 0)")
                                .arg(CTranslationMemory::keyHash(u"Open the file."))
                                .arg(CTranslationMemory::keyHash(u"Close it."))));
        QVERIFY(before.exec(QStringLiteral("PRAGMA user_version=2")));
    }
    CTranslationMemory memory(path);
    QVERIFY(memory.isOpen());
    QCOMPARE(memory.count(1), 2);
    expectStampsAdded(memory);
}

void TestTranslationMemory::expectStampsAdded(CTranslationMemory& memory)
{
    // The person's pair answers; the engine's, made from inputs nobody knows,
    // stays but answers no stamp until an engine makes it again.
    QVERIFY(!memory.entry(1, u"Close it.")->inputs);
    auto found = memory.lookup(1, kInputs, {u"Close  it.", u"Open the file."});
    QVERIFY(!found[0]);
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("打开文件。"));
    QVERIFY(!memory.lookup(1, 0, {u"Close it."})[0]);
    QVERIFY(memory.store(1, QStringLiteral("dict"),
                         {{QStringLiteral("Close it."), QStringLiteral("关上。")}}, false,
                         kInputs));
    QCOMPARE(memory.count(1), 2);
    found = memory.lookup(1, kInputs, {u"Close it."});
    QCOMPARE(found[0].value_or(QString()), QStringLiteral("关上。"));
}

void TestTranslationMemory::engineInputsStamped()
{
    // An engine's pair answers the inputs it was made from only; a person's
    // answers any. A run from new inputs replaces the engine's pair, not the person's.
    QTemporaryDir dir;
    CTranslationMemory memory(dir.filePath(QStringLiteral("m.db")));
    constexpr qint64 kNewInputs = -kInputs;
    const QString engine = QStringLiteral("Frobnicate it.");
    const QString person = QStringLiteral("Open the file.");
    memory.storeLater(1, QStringLiteral("dict"), kInputs,
                      {{engine, QStringLiteral("old")}, {person, QStringLiteral("engine")}});
    // Only the engine's pairs: a run from other inputs need not ask.
    QVERIFY(!memory.answersNothing(1, kInputs));
    QVERIFY(memory.answersNothing(1, kNewInputs));
    QVERIFY(memory.store(1, QString(), {{person, QStringLiteral("person")}}, true));
    QVERIFY(!memory.answersNothing(1, kNewInputs));
    auto found = memory.lookup(1, kInputs, {engine, person});
    QCOMPARE(found[0].value_or(QString()), QStringLiteral("old"));
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("person"));
    QCOMPARE(memory.entry(1, engine)->inputs.value_or(0), kInputs);
    QVERIFY(!memory.entry(1, person)->inputs);

    found = memory.lookup(1, kNewInputs, {engine, person});
    QVERIFY(!found[0]);
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("person"));
    // The same from the memory's thread, as a run asks.
    found = memory.lookupLater(1, kNewInputs, {engine, person}).get();
    QVERIFY(!found[0]);
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("person"));

    memory.storeLater(1, QStringLiteral("dict"), kNewInputs,
                      {{engine, QStringLiteral("new")}, {person, QStringLiteral("engine 2")}});
    QCOMPARE(memory.count(1), 2);
    found = memory.lookup(1, kNewInputs, {engine, person});
    QCOMPARE(found[0].value_or(QString()), QStringLiteral("new"));
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("person"));
    QVERIFY(!memory.lookup(1, kInputs, {engine})[0]);
}

void TestTranslationMemory::othersPairsFound()
{
    // What another instance stores or clears after this one read its keys
    // counts at this one's next lookup.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    CTranslationMemory mine(path);
    CTranslationMemory other(path);
    mine.storeLater(1, QStringLiteral("dict"), kInputs, batch(0, 0, 10));
    QVERIFY(!mine.lookup(1, kInputs, {u"w1 b0 s0"})[0]);
    QVERIFY(mine.answersNothing(2, kInputs));
    QVERIFY(mine.answersNothing(1, -kInputs));
    QVERIFY(other.store(1, QString(), batch(1, 0, 10), true));
    QVERIFY(other.store(2, QString(), batch(1, 1, 10), true));
    QCOMPARE(mine.lookup(1, kInputs, {u"w1 b0 s0"})[0].value_or(QString()), QStringLiteral("t0"));
    QVERIFY(!mine.answersNothing(2, kInputs));
    QVERIFY(!mine.answersNothing(1, -kInputs));
    QVERIFY(other.clear(1));
    const auto found = mine.lookup(1, kInputs, {u"w0 b0 s0", u"w1 b0 s0"});
    QVERIFY(!found[0]);
    QVERIFY(!found[1]);
}

void TestTranslationMemory::writerWaitsForLock()
{
    // Another program holds the write lock while pairs are handed over: they
    // are stored once it lets go, next to its own.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    CTranslationMemory memory(path);
    QVERIFY(memory.isOpen());
    OtherConnection other(path);
    QVERIFY(other.exec(QStringLiteral("BEGIN IMMEDIATE")));
    QVERIFY(other.exec(
        QStringLiteral("INSERT INTO pairs (direction, hash, source, target, engine, time, human) "
                       "VALUES (1, %1, 'Theirs.', 'theirs', '', 0, 1)")
            .arg(CTranslationMemory::keyHash(u"Theirs."))));
    memory.storeLater(1, QStringLiteral("dict"), kInputs, batch(0, 0, 50));
    QVERIFY(other.exec(QStringLiteral("COMMIT")));
    QCOMPARE(memory.count(1), 51);
    const auto found = memory.lookup(1, kInputs, {u"Theirs.", u"w0 b0 s49"});
    QCOMPARE(found[0].value_or(QString()), QStringLiteral("theirs"));
    QCOMPARE(found[1].value_or(QString()), QStringLiteral("t49"));
}

void TestTranslationMemory::twoWriters()
{
    // Two instances set up a new file and write batches at once, each on a
    // thread of its own: SQLite's locking makes one wait for the other,
    // nothing is lost and each finds the other's pairs. Who comes first does
    // not change the outcome: the sentence both store ends as the person's.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.db"));
    constexpr int kBatches = 40;
    constexpr int kPairs = 50;
    const QString both = QStringLiteral("Both store this.");
    std::unique_ptr<CTranslationMemory> memories[2];
    std::thread opening([&] { memories[1] = std::make_unique<CTranslationMemory>(path); });
    memories[0] = std::make_unique<CTranslationMemory>(path);
    opening.join();
    QVERIFY(memories[0]->isOpen());
    QVERIFY(memories[1]->isOpen());
    for (int b = 0; b < kBatches; ++b) {
        std::vector<MemoryPair> engine = batch(0, b, kPairs);
        engine.push_back({both, QStringLiteral("engine %1").arg(b)});
        memories[0]->storeLater(1, QStringLiteral("w"), kInputs, std::move(engine));
        std::vector<MemoryPair> person = batch(1, b, kPairs);
        person.push_back({both, QStringLiteral("person")});
        QVERIFY(memories[1]->store(1, QString(), person, true));
    }
    for (int id = 0; id < 2; ++id) {
        QCOMPARE(memories[id]->count(1), 2 * kBatches * kPairs + 1);
        const auto found = memories[id]->lookup(1, kInputs, {u"w0 b39 s49", u"w1 b0 s0", both});
        QCOMPARE(found[0].value_or(QString()), QStringLiteral("t49"));
        QCOMPARE(found[1].value_or(QString()), QStringLiteral("t0"));
        QCOMPARE(found[2].value_or(QString()), QStringLiteral("person"));
    }
}

void TestTranslationMemory::unopenable_data()
{
    QTest::addColumn<QByteArray>("content");
    // A folder where the file should be.
    QTest::newRow("folder") << QByteArray();
    // Another program's file, or one whose first page was overwritten.
    QTest::newRow("no database") << QByteArray("not a database, just text\n").repeated(400);
}

void TestTranslationMemory::unopenable()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    QString path = dir.path();
    if (!content.isEmpty()) {
        path = dir.filePath(QStringLiteral("m.db"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QElapsedTimer opening;
    opening.start();
    CTranslationMemory memory(path);
    // Nobody holds a lock on it: waiting (the window frozen) cannot mend it.
    QVERIFY2(opening.elapsed() < 8000, QByteArray::number(opening.elapsed()));
    QVERIFY(!memory.isOpen());
    QVERIFY(
        !memory.store(1, QString(), {{QStringLiteral("a"), QStringLiteral("b")}}, false, kInputs));
    QVERIFY(!memory.lookup(1, kInputs, {u"a"})[0]);
    QCOMPARE(memory.count(1), -1);
    if (!content.isEmpty()) {
        // The file stays for the user to look into.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }
}

QTEST_APPLESS_MAIN(TestTranslationMemory)
#include "tst_translationmemory.moc"
