/*
 * Exercises a table of sentence spans, each a start and a length, that is searched by position and
 * shifted as text is inserted, deleted or replaced. Fixed rows pin the boundary rules, comparing
 * results as text so that a failure prints whole tables. Random tables then cover what the rows
 * miss: the lookup must agree with a plain linear search, and edits must leave the spans in order.
 * The two belong together, since the lookup relies on the order that the edits have to keep. Each
 * test builds its own table, so the tests can run in any order.
 */
#include "LinearReference.h"
#include "SentenceTable.h"

#include <QTest>
#include <random>

// Lets a QVariant hold a table, which the addColumn and QFETCH calls below need. It has to stand
// at global scope, not in the namespace that follows.
Q_DECLARE_METATYPE(SentenceTable)

namespace {

// Ends are exclusive: the entries cover 0 to 11 and 13 to 16, so 12 is a gap and 17 is already
// outside.
SentenceTable twoSentences()
{
    return {{0, 12}, {13, 4}};
}

QString dump(const SentenceTable& t)
{
    QStringList parts;
    for (const SentenceSpan& e : t)
        parts << QStringLiteral("{%1,%2}").arg(e.start).arg(e.length);
    return parts.join(QLatin1Char(' '));
}

QString dump(const SentenceLookup& l)
{
    return QStringLiteral("first=%1/%2 last=%3/%4 before=%5/%6")
        .arg(l.first)
        .arg(l.firstInside)
        .arg(l.last)
        .arg(l.lastInside)
        .arg(l.aBeforeAll)
        .arg(l.bBeforeAll);
}

bool sameLookup(const SentenceLookup& x, const SentenceLookup& y)
{
    return x.first == y.first && x.firstInside == y.firstInside && x.last == y.last &&
           x.lastInside == y.lastInside && x.aBeforeAll == y.aBeforeAll &&
           x.bBeforeAll == y.bBeforeAll;
}

// Entries may touch or share a start: {5,0} before {5,3} passes because end 5 is not greater than
// start 5. Writing k + 1 < size() rather than k < size() - 1 avoids unsigned wrap-around on an
// empty table, which counts as ordered.
bool orderedAndNonNegative(const SentenceTable& t)
{
    for (size_t k = 0; k < t.size(); ++k) {
        if (t[k].length < 0 || t[k].start < 0)
            return false;
        if (k + 1 < t.size() && t[k].end() > t[k + 1].start)
            return false;
    }
    return true;
}

// An ordered table with gaps, zero-length entries and entries that share a start.
SentenceTable randomTable(std::mt19937& rng)
{
    // At least one entry, because the callers read t.back() without asking whether the table is
    // empty.
    std::uniform_int_distribution<int> count(1, 40), gap(0, 4), len(0, 6), zeroChance(0, 4);
    SentenceTable t;
    int pos = gap(rng);
    const int n = count(rng);
    for (int i = 0; i < n; ++i) {
        // One draw in five forces a zero length, on top of the zeros len yields itself, so about
        // three entries in ten are empty.
        const int l = zeroChance(rng) == 0 ? 0 : len(rng);
        t.push_back({pos, l});
        // The next entry starts at this one's end plus 0 to 4. After an empty entry with no gap it
        // gets the same start, the hardest case for a search by start.
        pos += l + gap(rng);
    }
    return t;
}

} // namespace

// QtTest runs the private slots as tests; a slot named like another plus _data fills the rows, and
// the test then runs once for each row.
class TestSentenceTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyTable();
    void lookup_data();
    void lookup();
    void lookupMatchesLinearRule();
    void insert_data();
    void insert();
    void remove_data();
    void remove();
    void change_data();
    void change();
    void shiftsKeepOrder();
    void caretSentence_data();
    void caretSentence();
};

void TestSentenceTable::emptyTable()
{
    SentenceTable t;
    SentenceLookup l;
    // A stale value, to prove that the lookup resets its result even when it finds nothing.
    l.first = 7;
    // An empty table is told apart by the return value: 2 here, against 1 for the filled tables in
    // lookup().
    QCOMPARE(FindSentences(t, 3, 9, l), 2);
    QCOMPARE(dump(l), dump(SentenceLookup{}));
    AdjustForInsert(t, 4, 0);
    AdjustForDelete(t, 4, 0);
    QVERIFY(t.empty());
}

void TestSentenceTable::lookup_data()
{
    QTest::addColumn<SentenceTable>("table");
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QString>("expected");

    // A position in a gap yields the entry before it, with the inside flag at 0.
    QTest::newRow("blank between sentences")
        << twoSentences() << 12 << 12 << "first=0/0 last=0/0 before=0/0";
    QTest::newRow("inside first") << twoSentences() << 5 << 5 << "first=0/1 last=0/1 before=0/0";
    QTest::newRow("after last") << twoSentences() << 20 << 20 << "first=1/0 last=1/0 before=0/0";
    QTest::newRow("end of last is outside")
        << twoSentences() << 17 << 17 << "first=1/0 last=1/0 before=0/0";
    QTest::newRow("span over both") << twoSentences() << 3 << 14 << "first=0/1 last=1/1 before=0/0";
    // With no entry before the position, the index stays 0 and only the before flag tells this
    // from a gap after entry 0.
    QTest::newRow("before the first")
        << SentenceTable{{10, 5}, {16, 3}} << 3 << 3 << "first=0/0 last=0/0 before=1/1";
    QTest::newRow("from before into second")
        << SentenceTable{{10, 5}, {16, 3}} << 3 << 17 << "first=0/0 last=1/1 before=1/0";
    // Of entries with one start the last is chosen, here the only one with a length, so position 5
    // counts as inside.
    QTest::newRow("zero-length entries share a start")
        << SentenceTable{{5, 0}, {5, 0}, {5, 3}} << 5 << 5 << "first=2/1 last=2/1 before=0/0";
}

void TestSentenceTable::lookup()
{
    QFETCH(SentenceTable, table);
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QString, expected);
    SentenceLookup l;
    QCOMPARE(FindSentences(table, a, b, l), 1);
    QCOMPARE(dump(l), expected);
}

void TestSentenceTable::lookupMatchesLinearRule()
{
    // A fixed seed, so a failing round comes up again when the same build is run again.
    std::mt19937 rng(20261218);
    for (int round = 0; round < 3000; ++round) {
        const SentenceTable t = randomTable(rng);
        // Reaches past the last end, so that positions after all entries are drawn too.
        const int limit = t.back().end() + 4;
        std::uniform_int_distribution<int> posDist(0, limit);
        for (int q = 0; q < 20; ++q) {
            int a = posDist(rng), b = posDist(rng);
            if (a > b)
                std::swap(a, b);
            SentenceLookup fast, slow;
            const int rf = FindSentences(t, a, b, fast);
            const int rs = linearFindSentences(t, a, b, slow);
            if (rf != rs || !sameLookup(fast, slow))
                QFAIL(qPrintable(QStringLiteral("table %1, a=%2 b=%3: fast %4, linear %5")
                                     .arg(dump(t))
                                     .arg(a)
                                     .arg(b)
                                     .arg(dump(fast), dump(slow))));
        }
    }
}

void TestSentenceTable::insert_data()
{
    QTest::addColumn<SentenceTable>("table");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("p");
    QTest::addColumn<SentenceTable>("expected");

    const SentenceTable four{{0, 5}, {6, 5}, {12, 5}, {18, 5}};
    // Position 14 lies in {12,5}, which grows to 9; the entry behind it moves from 18 to 22.
    QTest::newRow("inside entry 2")
        << four << 4 << 14 << SentenceTable{{0, 5}, {6, 5}, {12, 9}, {22, 5}};
    QTest::newRow("at the start of entry 2 lengthens it")
        << four << 4 << 12 << SentenceTable{{0, 5}, {6, 5}, {12, 9}, {22, 5}};
    // 11 is the exclusive end of {6,5}, so that entry does not grow; only the starts behind it
    // move by 2.
    QTest::newRow("in a gap") << four << 2 << 11 << SentenceTable{{0, 5}, {6, 5}, {14, 5}, {20, 5}};
    QTest::newRow("before the first")
        << SentenceTable{{3, 2}, {6, 2}} << 4 << 1 << SentenceTable{{7, 2}, {10, 2}};
    QTest::newRow("after the last") << four << 3 << 30 << four;
}

void TestSentenceTable::insert()
{
    QFETCH(SentenceTable, table);
    QFETCH(int, d);
    QFETCH(int, p);
    QFETCH(SentenceTable, expected);
    AdjustForInsert(table, d, p);
    QCOMPARE(dump(table), dump(expected));
}

void TestSentenceTable::remove_data()
{
    QTest::addColumn<SentenceTable>("table");
    QTest::addColumn<int>("d");
    QTest::addColumn<int>("a");
    QTest::addColumn<SentenceTable>("expected");

    const SentenceTable four{{0, 5}, {6, 5}, {12, 5}, {18, 5}, {24, 5}};
    // Removes 8 to 19. Entry 1 keeps its bytes 6 and 7, entry 2 stays as an empty {8,0} so that
    // later indexes hold, entry 3 loses two bytes and now starts at 8, and entry 4 moves from 24
    // to 12.
    QTest::newRow("end of 1, all of 2, start of 3")
        << four << 12 << 8 << SentenceTable{{0, 5}, {6, 2}, {8, 0}, {8, 3}, {12, 5}};
    QTest::newRow("inside one entry")
        << four << 2 << 13 << SentenceTable{{0, 5}, {6, 5}, {12, 3}, {16, 5}, {22, 5}};
    QTest::newRow("a gap only") << four << 1 << 5
                                << SentenceTable{{0, 5}, {5, 5}, {11, 5}, {17, 5}, {23, 5}};
    QTest::newRow("from a gap to the start of an entry")
        << four << 7 << 11 << SentenceTable{{0, 5}, {6, 5}, {11, 0}, {11, 5}, {17, 5}};
    QTest::newRow("before all, ending before all")
        << SentenceTable{{10, 2}, {13, 2}} << 3 << 2 << SentenceTable{{7, 2}, {10, 2}};
    // Removes 2 to 13: entry 0 is emptied at the cut, entry 1 loses only its first byte and also
    // lands on 2, and 18 becomes 6.
    QTest::newRow("before all, ending inside entry 1")
        << SentenceTable{{10, 2}, {13, 4}, {18, 2}} << 12 << 2
        << SentenceTable{{2, 0}, {2, 3}, {6, 2}};
    QTest::newRow("before all, ending in a gap") << SentenceTable{{10, 2}, {13, 4}, {18, 2}} << 15
                                                 << 2 << SentenceTable{{2, 0}, {2, 0}, {3, 2}};
}

void TestSentenceTable::remove()
{
    QFETCH(SentenceTable, table);
    QFETCH(int, d);
    QFETCH(int, a);
    QFETCH(SentenceTable, expected);
    AdjustForDelete(table, d, a);
    QCOMPARE(dump(table), dump(expected));
}

void TestSentenceTable::change_data()
{
    // Each change is {position, bytes removed, bytes added}, one after the other.
    QTest::addColumn<SentenceTable>("table");
    QTest::addColumn<QList<QList<int>>>("changes");
    QTest::addColumn<SentenceTable>("expected");

    const SentenceTable four{{0, 5}, {6, 5}, {12, 5}, {18, 5}};
    // Deleting first leaves {6,0}, whose end is also 6, and text inserted at an end normally falls
    // into the gap. A replacement must give the new bytes to the entry instead.
    QTest::newRow("a whole entry replaced keeps the new text")
        << four << QList<QList<int>>{{6, 5, 3}} << SentenceTable{{0, 5}, {6, 3}, {10, 5}, {16, 5}};
    // The later bytes arrive at 7 and 8, each time the entry's current end. They join it only
    // because the state returned by the previous change is passed on.
    QTest::newRow("typing on after the replacement continues the entry")
        << four << QList<QList<int>>{{6, 5, 1}, {7, 0, 1}, {8, 0, 1}}
        << SentenceTable{{0, 5}, {6, 3}, {10, 5}, {16, 5}};
    QTest::newRow("an entry's end replaced")
        << four << QList<QList<int>>{{9, 2, 1}} << SentenceTable{{0, 5}, {6, 4}, {11, 5}, {17, 5}};
    QTest::newRow("deleted wholly, then typed into")
        << four << QList<QList<int>>{{6, 5, 0}, {6, 0, 2}}
        << SentenceTable{{0, 5}, {6, 2}, {9, 5}, {15, 5}};
    QTest::newRow("Backspace at an entry's end, then typing")
        << four << QList<QList<int>>{{10, 1, 0}, {10, 0, 1}} << four;
    // After the deletion entries 1 and 2 both start at 5. The new text belongs to entry 1,
    // although a plain insert at a start lengthens the entry found there.
    QTest::newRow("replaced with the next entry right after it")
        << SentenceTable{{0, 5}, {5, 5}, {10, 5}} << QList<QList<int>>{{5, 5, 2}}
        << SentenceTable{{0, 5}, {5, 2}, {7, 5}};
    // The insert at 0 breaks the sequence: entry 1 is then {7,1}, and the byte typed at its end,
    // 8, goes to the gap instead of making it {7,2}.
    QTest::newRow("a change elsewhere ends the retyping")
        << four << QList<QList<int>>{{6, 5, 1}, {0, 0, 1}, {8, 0, 1}}
        << SentenceTable{{0, 6}, {7, 1}, {10, 5}, {16, 5}};
    // The established rules stand where no sentence lost its end.
    QTest::newRow("part of a gap replaced stays in the gap")
        << SentenceTable{{0, 5}, {8, 5}} << QList<QList<int>>{{6, 1, 2}}
        << SentenceTable{{0, 5}, {9, 5}};
    // With the gap at 11 gone, entry 2 starts at 11, so the two new bytes are an insert at its
    // start and lengthen it from 5 to 7.
    QTest::newRow("a whole gap replaced joins the entry after it")
        << four << QList<QList<int>>{{11, 1, 2}} << SentenceTable{{0, 5}, {6, 5}, {11, 7}, {19, 5}};
    // Removes 9 to 13, leaving {6,3} and {9,3}; the new byte at 9 is at the start of the later
    // one, which becomes {9,4}.
    QTest::newRow("across two entries joins the later")
        << four << QList<QList<int>>{{9, 5, 1}} << SentenceTable{{0, 5}, {6, 3}, {9, 4}, {14, 5}};
    QTest::newRow("inserted at an entry's end stays in the gap")
        << four << QList<QList<int>>{{11, 0, 2}} << SentenceTable{{0, 5}, {6, 5}, {14, 5}, {20, 5}};
    QTest::newRow("the head of an entry replaced")
        << four << QList<QList<int>>{{6, 2, 1}} << SentenceTable{{0, 5}, {6, 4}, {11, 5}, {17, 5}};
}

void TestSentenceTable::change()
{
    QFETCH(SentenceTable, table);
    QFETCH(QList<QList<int>>, changes);
    QFETCH(SentenceTable, expected);
    // Starts with nothing retyped; each result goes into the next call, as the rows with several
    // changes need.
    RetypedEntry retyped;
    for (const QList<int>& c : changes)
        retyped = AdjustForChange(table, c[0], c[1], c[2], retyped);
    QCOMPARE(dump(table), dump(expected));
}

// Random edits keep the table ordered and non-overlapping, so the fast lookup
// stays valid after any sequence of pastes and cuts.
void TestSentenceTable::shiftsKeepOrder()
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        SentenceTable t = randomTable(rng);
        for (int edit = 0; edit < 8; ++edit) {
            const int limit = t.back().end() + 3;
            std::uniform_int_distribution<int> pos(0, limit), len(1, 8), kind(0, 1);
            if (kind(rng) == 0) {
                AdjustForInsert(t, len(rng), pos(rng));
            } else {
                const int a = pos(rng);
                // Keeps the deletion within limit: with limit 20 and a 18 at most 3 bytes go, and
                // with a equal to limit still 1, never 0.
                AdjustForDelete(t, std::min(len(rng), limit - a + 1), a);
            }
            // Checked after each edit, so the dump shows the table right after the order first
            // broke.
            if (!orderedAndNonNegative(t))
                QFAIL(qPrintable(dump(t)));
        }
    }
}

void TestSentenceTable::caretSentence_data()
{
    // "Hello world. Bye.\r\n\r\nNext one. " with lines [0, 17], [19, 19], [21, 31].
    QTest::addColumn<int>("pos");
    QTest::addColumn<int>("lineStart");
    QTest::addColumn<int>("lineEnd");
    QTest::addColumn<int>("expected");
    QTest::newRow("inside a sentence") << 5 << 0 << 17 << 0;
    QTest::newRow("in the blank between two") << 12 << 0 << 17 << 0;
    QTest::newRow("past the line's end") << 17 << 0 << 17 << 1;
    // The line's bounds decide: entry 1 ends before 19, but on an earlier line, so it is not
    // offered.
    QTest::newRow("an empty line has none") << 19 << 19 << 19 << -1;
    // A plain lookup of 21 would fall back to entry 1, which lies on another line; the first
    // sentence of the caret's own line is wanted.
    QTest::newRow("before the first sentence of a line") << 21 << 21 << 31 << 2;
    // 31 is the exclusive end of {22,9}, yet the caret there still belongs to that sentence.
    QTest::newRow("after the last sentence") << 31 << 21 << 31 << 2;
}

void TestSentenceTable::caretSentence()
{
    QFETCH(int, pos);
    QFETCH(int, lineStart);
    QFETCH(int, lineEnd);
    QFETCH(int, expected);
    const SentenceTable table{{0, 12}, {13, 4}, {22, 9}};
    QCOMPARE(SentenceAtCaret(table, pos, lineStart, lineEnd), expected);
}

QTEST_APPLESS_MAIN(TestSentenceTable)
#include "tst_sentencetable.moc"
