// The widget-free rules of the document window: comparison text, the plan of
// a current-sentence translation, text entering a pane and the pairs a
// person corrected.

#include "ComparisonText.h"
#include "DocText.h"
#include "EditedPairs.h"
#include "PaneText.h"
#include "RetranslationPlan.h"
#include "TextChange.h"

#include <QTest>

// Makes the type known to Qt's meta-type system, through which addColumn() and QFETCH pass a
// column's values.
Q_DECLARE_METATYPE(SentenceTable)

namespace {

// The pieces as "O:" or "T:" and their text, a line separator shown as "|".
QString joined(const QList<ComparisonPiece>& pieces)
{
    QString s;
    for (const ComparisonPiece& p : pieces)
        s += (p.original ? QStringLiteral("O:") : QStringLiteral("T:")) + p.text;
    return s.replace(QChar::LineSeparator, QLatin1Char('|'));
}

// The table's entries are byte positions in this very text, so the two arguments must belong
// together.
void fill(CDocText& text, const QString& paneText, const SentenceTable& table)
{
    text.setText(paneText);
    text.setSentences(table);
}

} // namespace

// Table entries are {start, length} in GBK bytes: a Chinese character or full stop takes two, a
// line break two, and a character GBK lacks one. In "一。\r\n二甲。" the second sentence therefore
// starts at 4 + 2 = 6.
class TestDocumentCore : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparison_data();
    void comparison();
    void comparisonCountsGbkBytes();
    void comparisonClamps();
    void comparisonStretchMatchesWhole_data();
    void comparisonStretchMatchesWhole();
    void plan_data();
    void plan();
    void planOnEmptyTable();
    void planTakesEmptiedEntries_data();
    void planTakesEmptiedEntries();
    void paneText_data();
    void paneText();
    void textChange_data();
    void textChange();
    void editedPairsMarked_data();
    void editedPairsMarked();
};

// A piece runs from its entry's start to the next entry's start, not just over its length: {6, 6}
// is "Two a." but the piece also has the blank at byte 12. In the second row the first entry
// starts at 9, yet its piece begins with "Title", and " ---" after its end at 11 is kept as well.
void TestDocumentCore::comparison_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<SentenceTable>("originalTable");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<SentenceTable>("translationTable");
    // A pair's translation piece ends with "\n" if its original ends a line, else with a
    // separator. "B." has no break after it, so the second row ends with "|".
    QTest::addColumn<QString>("expected");

    // Each pair shows its sentence and translation on consecutive lines, an
    // empty line between pairs: the line breaks a segment ends with are not
    // shown again. A paragraph ends ("\n") where an original line does.
    QTest::newRow("lines of one, two and three sentences, an empty line")
        << QStringLiteral("One.\r\nTwo a. Two b.\r\n\r\nThree a. Three b. Three c.\r\n")
        << SentenceTable{{0, 4}, {6, 6}, {13, 6}, {23, 8}, {32, 8}, {41, 8}}
        << QStringLiteral("一。\r\n二甲。二乙。\r\n\r\n三甲。三乙。三丙。\r\n")
        << SentenceTable{{0, 4}, {6, 6}, {12, 6}, {22, 6}, {28, 6}, {34, 6}}
        << QStringLiteral("O:|One.T:|一。\n"
                          "O:|Two a. T:|二甲。|O:|Two b.T:|二乙。\n"
                          "O:|Three a. T:|三甲。|O:|Three b. T:|三乙。|O:|Three c.T:|三丙。\n");
    // Text before the first sentence and a line inside a segment stay.
    QTest::newRow("leading lines, a skipped line, no break at the end")
        << QStringLiteral("\r\nTitle\r\nA. ---\r\nB.") << SentenceTable{{9, 2}, {17, 2}}
        << QStringLiteral("甲。\r\n乙。") << SentenceTable{{0, 4}, {6, 4}}
        << QStringLiteral("O:|Title\r\nA. ---T:|甲。\nO:|B.T:|乙。|");
}

void TestDocumentCore::comparison()
{
    QFETCH(QString, original);
    QFETCH(SentenceTable, originalTable);
    QFETCH(QString, translation);
    QFETCH(SentenceTable, translationTable);
    QFETCH(QString, expected);
    QCOMPARE(joined(BuildComparisonText(original, originalTable, translation, translationTable)),
             expected);
    // Without table entries there are no pairs, even though both texts have content.
    QCOMPARE(BuildComparisonText(original, {}, translation, {}).size(), 0);
}

// Byte 4 is the third unit counted from zero, "日". Were positions taken as UTF-16 units, the
// second piece would start at the last "。" instead.
void TestDocumentCore::comparisonCountsGbkBytes()
{
    // "ｶﾀ" is two bytes (two "?"), "日" two: entry 1 starts at byte 4.
    const QString org = QStringLiteral("ｶﾀ。日。");
    const QString trans = QStringLiteral("[ｶﾀ。][日。]");
    const QList<ComparisonPiece> pieces =
        BuildComparisonText(org, {{0, 4}, {4, 4}}, trans, {{0, 6}, {6, 6}});
    QCOMPARE(joined(pieces), QStringLiteral("O:|ｶﾀ。T:|[ｶﾀ。]|O:|日。T:|[日。]|"));
}

// The original's table sets the number of pairs, here three. The second piece would run to byte 50
// and is cut at the end of the text, giving "cdef"; the third is empty. The single translation
// entry takes all of "xy", and the pairs without an entry get an empty translation.
void TestDocumentCore::comparisonClamps()
{
    // A translation table shorter than the original's, and starts past the end.
    const QList<ComparisonPiece> pieces = BuildComparisonText(
        QStringLiteral("abcdef"), {{0, 2}, {2, 2}, {50, 1}}, QStringLiteral("xy"), {{0, 1}});
    QCOMPARE(joined(pieces), QStringLiteral("O:|abT:|xy|O:|cdefT:||O:|T:||"));
}

void TestDocumentCore::comparisonStretchMatchesWhole_data()
{
    QTest::addColumn<QString>("original");
    QTest::addColumn<SentenceTable>("originalTable");
    QTest::addColumn<QString>("translation");
    QTest::addColumn<SentenceTable>("translationTable");

    QTest::newRow("lines and double-byte characters")
        << QStringLiteral("Hello world. Bye.\r\n\r\nNext one. 日本。\r\n")
        << SentenceTable{{0, 13}, {13, 4}, {21, 10}, {31, 6}}
        << QStringLiteral("你好。再见。\r\n\r\n下一个。日本。\r\n")
        << SentenceTable{{0, 6}, {6, 6}, {16, 8}, {24, 6}};
    // "ｶ" and the emoji count one byte ("?") each; starts inside a line break
    // and inside a double-byte character.
    QTest::newRow("odd starts") << QStringLiteral("ｶ😀。\r\nAb。\r\n末")
                                << SentenceTable{{0, 4}, {5, 3}, {9, 1}, {12, 2}}
                                << QStringLiteral("甲乙\r\n丙丁\r\n")
                                << SentenceTable{{0, 3}, {3, 2}, {7, 4}, {12, 1}};
    // One translation entry stands against four sentences, and byte 50 lies far beyond the 11
    // bytes of the original.
    QTest::newRow("shorter translation table, starts past the end")
        << QStringLiteral("abcdef\r\nghi") << SentenceTable{{0, 2}, {2, 2}, {8, 3}, {50, 1}}
        << QStringLiteral("xy") << SentenceTable{{0, 1}};
    // An entry whose successor has the same start covers nothing, but it still has to give its two
    // pieces, or all later pairs would shift.
    QTest::newRow("empty entries sharing a start")
        << QStringLiteral("One. Two.") << SentenceTable{{0, 4}, {5, 0}, {5, 0}, {5, 4}}
        << QStringLiteral("一。\r\n二。") << SentenceTable{{0, 4}, {4, 0}, {6, 0}, {6, 4}};
}

// Building any stretch of pairs from the two documents must give the same pieces as cutting that
// stretch out of the whole comparison.
void TestDocumentCore::comparisonStretchMatchesWhole()
{
    QFETCH(QString, original);
    QFETCH(SentenceTable, originalTable);
    QFETCH(QString, translation);
    QFETCH(SentenceTable, translationTable);
    CDocText org;
    fill(org, original, originalTable);
    CDocText trans;
    fill(trans, translation, translationTable);
    // Once as opened (one string) and once as edited (a line each).
    for (int round = 0; round < 2; ++round) {
        const QList<ComparisonPiece> whole =
            BuildComparisonText(original, originalTable, translation, translationTable);
        const int count = int(originalTable.size());
        // Stretches are half-open, and first equal to last must give no pieces. Four entries make
        // 5 + 4 + 3 + 2 + 1 = 15 stretches a round.
        for (int first = 0; first <= count; ++first) {
            for (int last = first; last <= count; ++last) {
                const QList<ComparisonPiece> stretch =
                    BuildComparisonPieces(org, trans, first, last);
                // Each pair gives two pieces, original then translation, so pair numbers are
                // doubled to index the whole list: pairs 1 to 3 (3 excluded) are pieces 2 to 5.
                QCOMPARE(joined(stretch), joined(whole.mid(2 * first, 2 * (last - first))));
            }
        }
        // Adds a "#" to the first line and takes it away again, so the second round sees the same
        // text after line edits. Edit tracking is off meanwhile, and the table must come out as it
        // was, or the comparison with the whole would no longer apply.
        for (CDocText* text : {&org, &trans}) {
            const SentenceTable table = text->sentences();
            text->setTrackEdits(false);
            QVERIFY(text->replaceLines(0, 1, {QStringLiteral("#") + text->line(0)}, 0, 0, nullptr));
            QVERIFY(text->replaceLines(0, 1, {text->line(0).mid(1)}, 0, 0, nullptr));
            text->setTrackEdits(true);
            QCOMPARE(text->sentences(), table);
        }
    }
}

// a and b are the ends of the selection in original bytes, equal for a caret. Byte 8 lies in entry
// 1, so the original range is 8 to 13, where entry 2 starts, and the translation range 7 to 14;
// one entry is removed at index 1 and the new ones go in there.
void TestDocumentCore::plan_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<QList<int>>(
        "expected"); // org start, end, trans start, end, first, count, index
    // Original "  One. Two. Three." with entries after a two-byte lead; translation of 7-byte
    // pieces.
    QTest::newRow("caret inside a sentence") << 8 << 8 << QList<int>{8, 13, 7, 14, 1, 1, 1};
    // Bytes 3 and 14 touch the first and the last sentence, so all three entries go. The range
    // widens to whole sentences, starting at 2 and not at the selection's 3.
    QTest::newRow("across sentences") << 3 << 14 << QList<int>{2, 22, 0, 23, 0, 3, 0};
    // The last entry has no successor, so its ranges run to the ends of the texts, 22 and 23, past
    // the entries' own ends at 19 and 21.
    QTest::newRow("last entry reaches the end") << 15 << 16 << QList<int>{13, 22, 14, 23, 2, 1, 2};
    QTest::newRow("gap after a sentence replaces that sentence")
        << 7 << 7 << QList<int>{2, 8, 0, 7, 0, 1, 0};
    // The selection begins before the first entry at byte 2, so the range starts at 0 and takes in
    // the leading bytes along with the sentence.
    QTest::newRow("before all and into the first sentence")
        << 0 << 4 << QList<int>{0, 8, 0, 7, 0, 1, 0};
    // No sentence is touched, so nothing is removed: the translation range is empty and the new
    // entries go in before entry 0.
    QTest::newRow("wholly before the first sentence") << 0 << 1 << QList<int>{0, 2, 0, 0, 0, 0, 0};
}

void TestDocumentCore::plan()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(QList<int>, expected);
    // Entries: {2,5} {8,4} {13,6}; the gap after entry 0 is bytes 7..8.
    const SentenceTable org{{2, 5}, {8, 4}, {13, 6}};
    const SentenceTable trans{{0, 7}, {7, 7}, {14, 7}};
    RetranslationPlan plan;
    // 22 and 23 are the byte lengths of the two texts, needed to close the last sentence's ranges.
    QVERIFY(PlanRetranslation(org, trans, 22, 23, a, b, plan));
    const QList<int> got{plan.originalStart,  plan.originalEnd, plan.translationStart,
                         plan.translationEnd, plan.removeFirst, plan.removeCount,
                         plan.insertIndex};
    QCOMPARE(got, expected);
}

// With no sentence to go by there is no plan, and the call returns false even though the text has
// 10 bytes and a selection.
void TestDocumentCore::planOnEmptyTable()
{
    RetranslationPlan plan;
    QVERIFY(!PlanRetranslation({}, {}, 10, 0, 0, 5, plan));
}

// In the first row the caret at 7 lies in {5, 6}, and {5, 0} has the same start. Both entries are
// removed, from index 1, and the translation range begins at 6, the emptied sentence's old piece,
// instead of 10.
void TestDocumentCore::planTakesEmptiedEntries_data()
{
    QTest::addColumn<SentenceTable>("org");
    QTest::addColumn<int>("orgBytes");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QList<int>>("expected"); // as in plan()
    // Translation: three pieces of 4 bytes with a line break after the first.
    // A sentence deleted with the gap after it leaves {5,0} where the next one
    // starts: its old translation lies in the range and goes with the others.
    QTest::newRow("deleted sentence at the range's start")
        << SentenceTable{{0, 4}, {5, 0}, {5, 6}} << 11 << 7 << QList<int>{5, 11, 6, 14, 1, 2, 1};
    // All three entries have collapsed to byte 0, so the whole old translation, bytes 0 to 14, is
    // replaced.
    QTest::newRow("the whole text deleted")
        << SentenceTable{{0, 0}, {0, 0}, {0, 0}} << 0 << 0 << QList<int>{0, 0, 0, 14, 0, 3, 0};
    // An empty entry elsewhere is not touched.
    QTest::newRow("deleted sentence before the gap")
        << SentenceTable{{0, 4}, {4, 0}, {5, 6}} << 11 << 7 << QList<int>{5, 11, 10, 14, 2, 1, 2};
}

void TestDocumentCore::planTakesEmptiedEntries()
{
    QFETCH(SentenceTable, org);
    QFETCH(int, orgBytes);
    QFETCH(int, caret);
    QFETCH(QList<int>, expected);
    const SentenceTable trans{{0, 4}, {6, 4}, {10, 4}};
    RetranslationPlan plan;
    // The caret is passed as both ends of the selection. The translation's 14 bytes end exactly
    // with its last entry, 10 + 4.
    QVERIFY(PlanRetranslation(org, trans, orgBytes, 14, caret, caret, plan));
    const QList<int> got{plan.originalStart,  plan.originalEnd, plan.translationStart,
                         plan.translationEnd, plan.removeFirst, plan.removeCount,
                         plan.insertIndex};
    QCOMPARE(got, expected);
}

void TestDocumentCore::paneText_data()
{
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    QTest::newRow("lone LF and lone CR")
        << QStringLiteral("a\nb\rc") << QStringLiteral("a\r\nb\r\nc");
    QTest::newRow("LF CR is two breaks")
        << QStringLiteral("a\n\rb") << QStringLiteral("a\r\n\r\nb");
    QTest::newRow("CR LF stays") << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb");
    QTest::newRow("paragraph separator") << QStringLiteral("a\u2029b") << QStringLiteral("a\r\nb");
    QTest::newRow("characters GBK lacks are kept")
        << QStringLiteral("ｶﾀ\U0001F600") << QStringLiteral("ｶﾀ\U0001F600");
    QTest::newRow("frame markers would split a line")
        << QString(QChar(0xFDD0)) << QString(QChar(0xFFFD));
    QTest::newRow("CR at the end") << QStringLiteral("a\r") << QStringLiteral("a\r\n");
    // The first CR stands alone and becomes a full break; the second belongs to the LF after it.
    // That makes two breaks, not three.
    QTest::newRow("CR before CR LF") << QStringLiteral("\r\r\nb") << QStringLiteral("\r\n\r\nb");
    // The text before the first change must be carried over unaltered. The \x escape has to stay
    // at the end of its literal, as it would swallow hex digits following it.
    QTest::newRow("changes after clean text")
        << QStringLiteral("ab\r\ncd\nef\xFDD1") << QStringLiteral("ab\r\ncd\r\nef\uFFFD");
}

void TestDocumentCore::paneText()
{
    QFETCH(QString, in);
    QFETCH(QString, out);
    // The overloads for a string and for a view must give the same result.
    QCOMPARE(PaneTextFromOutside(in), out);
    QCOMPARE(PaneTextFromOutside(QStringView(in)), out);
}

// regionStart is the number of units before the reported change and tail the number after it, in
// both texts; 0 and 0 report the whole text. The result is narrowed to what really differs.
void TestDocumentCore::textChange_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("regionStart");
    QTest::addColumn<int>("tail");
    QTest::addColumn<QString>("expected"); // line:column -removed +inserted
    QTest::newRow("a composition reported as its whole paragraph")
        << QStringLiteral("Hello world.") << QStringLiteral("Hel你好lo world.") << 0 << 0
        << QStringLiteral("0:3 -\"\" +\"你好\"");
    // One unit before and two after leave an empty region in "xay" and "a" in "xaay", so the
    // insertion stays at column 1. Matching the common start of the whole texts would have put it
    // at column 2.
    QTest::newRow("an exact report is not widened into repeated letters")
        << QStringLiteral("xay") << QStringLiteral("xaay") << 1 << 2
        << QStringLiteral("0:1 -\"\" +\"a\"");
    QTest::newRow("a line break") << QStringLiteral("abcdef") << QStringLiteral("abc\ndef") << 0
                                  << 0 << QStringLiteral("0:3 -\"\" +\"\n\"");
    QTest::newRow("a joined line on the second line")
        << QStringLiteral("ab\ncd\nef") << QStringLiteral("ab\ncdef") << 0 << 0
        << QStringLiteral("1:2 -\"\n\" +\"\"");
    // The two emoji share their high surrogate and differ in the low one. Stopping at the first
    // differing unit would split the pair and report column 2.
    QTest::newRow("a surrogate pair stays whole")
        << QStringLiteral("a\U0001F600b") << QStringLiteral("a\U0001F601b") << 0 << 0
        << QStringLiteral("0:1 -\"\U0001F600\" +\"\U0001F601\"");
    // 2 + 2 units do not fit into either text, so the report is ignored and the texts are compared
    // whole: "a" is common, "bc" was removed.
    QTest::newRow("a report that does not fit covers everything")
        << QStringLiteral("abc") << QStringLiteral("a") << 2 << 2
        << QStringLiteral("0:1 -\"bc\" +\"\"");
    // The common start takes the whole text, which leaves an empty change at its end, column 4.
    QTest::newRow("no change") << QStringLiteral("same") << QStringLiteral("same") << 0 << 0
                               << QStringLiteral("0:4 -\"\" +\"\"");
}

void TestDocumentCore::textChange()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, regionStart);
    QFETCH(int, tail);
    QFETCH(QString, expected);
    const TextChange c = NarrowTextChange(before, after, regionStart, tail);
    QCOMPARE(c.unitsRemoved, int(c.removed.size()));
    // The two texts go into one arg() call, which fills both places in a single pass, so a "%4"
    // inside the removed text would not be taken for a place.
    QCOMPARE(QStringLiteral("%1:%2 -\"%3\" +\"%4\"")
                 .arg(c.line)
                 .arg(c.column)
                 .arg(c.removed, c.inserted),
             expected);
}

using Edits = QList<QPair<int, int>>;

void TestDocumentCore::editedPairsMarked_data()
{
    // Ten pairs of three bytes each, the translation on two lines; edits as
    // (position, bytes put in) against the translation's table.
    QTest::addColumn<Edits>("edits");
    QTest::addColumn<bool>("all");
    QTest::addColumn<QString>("expected");
    QTest::newRow("inside one") << Edits{{4, 0}} << false << QStringLiteral("1");
    // Byte 3 is the end of pair 0 and the start of pair 1, and an edit there may have changed
    // either.
    QTest::newRow("at a boundary: both") << Edits{{3, 0}} << false << QStringLiteral("01");
    // Bytes 10, 4 and 7 lie in pairs 3, 1 and 2. The edit from 24 to 27 covers the end of pair 7
    // (23 to 26) and the start of pair 8. Byte 16 is inside the line break, between pair 4's end
    // at 15 and pair 5's start at 17, and marks nothing.
    QTest::newRow("spanning, out of order, merged")
        << Edits{{10, 0}, {4, 0}, {24, 3}, {7, 0}, {16, 0}} << false << QStringLiteral("12378");
    // Bytes 14 to 17 begin in pair 4 and reach the start of pair 5, so both count as edited.
    QTest::newRow("across the line break") << Edits{{14, 3}} << false << QStringLiteral("45");
    QTest::newRow("the whole text") << Edits{{0, 32}} << false << QStringLiteral("0123456789");
    QTest::newRow("nothing marked") << Edits{} << false << QString();
    QTest::newRow("all, as after undo") << Edits{{4, 0}} << true << QStringLiteral("0123456789");
}

void TestDocumentCore::editedPairsMarked()
{
    // The Edits alias is needed here: the comma in QPair<int, int> would split the macro's
    // arguments.
    QFETCH(Edits, edits);
    QFETCH(bool, all);
    QFETCH(QString, expected);
    QString original;
    QString translation;
    SentenceTable originalTable;
    SentenceTable translationTable;
    for (int k = 0; k < 10; ++k) {
        original += QStringLiteral("S%1.").arg(k);
        translation += QStringLiteral("T%1.").arg(k);
        // The break is in the translation alone, so from pair 5 on its starts are two bytes ahead
        // of the original's. Positions of one table cannot be used with the other.
        if (k == 4)
            translation += QStringLiteral("\r\n");
        originalTable.push_back({3 * k, 3});
        translationTable.push_back({3 * k + (k > 4 ? 2 : 0), 3});
    }
    CDocText org;
    fill(org, original, originalTable);
    CDocText trans;
    fill(trans, translation, translationTable);
    // Every translation differs from what was remembered, so each pair looked at is found.
    std::vector<PairKeys> remembered;
    for (int k = 0; k < 10; ++k)
        remembered.push_back({CTranslationMemory::keyHash(QStringLiteral("S%1.").arg(k)),
                              CTranslationMemory::keyHash(u"old")});
    CEditedPairs pairs;
    pairs.remember(remembered);
    for (const auto& [pos, bytes] : edits)
        pairs.markEdit(trans.sentences(), pos, bytes);
    if (all)
        pairs.markAll();
    QString found;
    // The digit in each source is its pair's number. Collecting the digits as they come also
    // checks the order: pairs must be returned ascending and once each, however the edits were
    // ordered.
    for (const MemoryPair& pair : pairs.takeEdited(org, trans)) {
        QCOMPARE(pair.target, QStringLiteral("T") + pair.source.mid(1));
        found += pair.source.mid(1, 1);
    }
    QCOMPARE(found, expected);
    // Taken pairs are remembered as they are: nothing the second time.
    pairs.markAll();
    // The expected string has one digit for each pair taken, so 10 less its length are still
    // unlike what is remembered. After "12378" the second call must find the other five.
    QVERIFY(pairs.takeEdited(org, trans).size() == std::size_t(10 - expected.size()));
}

QTEST_APPLESS_MAIN(TestDocumentCore)
#include "tst_documentcore.moc"
