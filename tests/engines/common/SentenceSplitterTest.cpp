/*
 * Cuts texts into sentences by calling firstSentence repeatedly, each time from the place where
 * the previous piece ended, and compares the pieces with the expected ones. The table covers
 * English, Japanese and Chinese, mainly dots that do not end a sentence and closing quotes that
 * belong to the sentence before them. A separate test feeds limits and broken surrogates.
 */
#include "common/SentenceSplitter.h"

#include <QTest>

// Sentences are written with "|" between them; the test splits the joined
// text and expects exactly those pieces.
class SentenceSplitterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data();
    void splits();
    void boundsAndSurrogates();
};

// A blank or line break after an end mark belongs to the sentence it follows, so it stands before
// the bar. Rows without a bar must come back whole.
void SentenceSplitterTest::splits_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("marked");

    QTest::newRow("plain") << "en"
                           << "It rains. |The sun shines.";
    QTest::newRow("titles") << "en"
                            << "Mr. Smith met Dr. Jones. |They talked.";
    QTest::newRow("e.g.") << "en"
                          << "Use a tool, e.g. a hammer. |Then stop.";
    QTest::newRow("question") << "en"
                              << "Is it? |Yes! |Fine.";
    QTest::newRow("quote") << "en"
                           << "He said \"Stop.\" |Then he left.";
    QTest::newRow("line end") << "en"
                              << "First line\r\n|Second line";
    QTest::newRow("no end mark") << "en"
                                 << "no end mark at all";
    QTest::newRow("section number") << "en"
                                    << "1.2.7. Links and pipes. |They differ.";
    QTest::newRow("inside a name") << "ja" << QString::fromUtf8("man.*/ を見る。|次へ。");
    QTest::newRow("numbered label") << "en"
                                    << "Table 7.5. List of fonts. |More.";
    QTest::newRow("appendix number") << "zh" << QString::fromUtf8("A.4. 文档格式");
    QTest::newRow("zh marks") << "zh" << QString::fromUtf8("我是学生。|你呢？|好！");
    QTest::newRow("zh quote") << "zh" << QString::fromUtf8("他说：“走吧。”|我们走了。");
    QTest::newRow("ja corner") << "ja" << QString::fromUtf8("「行こう。」|彼は言った。");
    QTest::newRow("ja plain") << "ja" << QString::fromUtf8("今日は晴れです。|明日は雨です。");
}

void SentenceSplitterTest::splits()
{
    QFETCH(QString, locale);
    QFETCH(QString, marked);

    const QStringList expected = marked.split(QLatin1Char('|'));
    const QString text = expected.join(QString());
    // The temporary bytes of the locale name live until the constructor has returned.
    SentenceSplitter splitter(locale.toLatin1().constData());
    QVERIFY(splitter.isValid());

    QStringList pieces;
    int at = 0;
    while (at < text.size()) {
        const int n = splitter.firstSentence(reinterpret_cast<const char16_t*>(text.utf16()) + at,
                                             int(text.size()) - at);
        // Checked before n is used: zero would keep the loop from ending, and a larger value would
        // run past the text.
        QVERIFY(n >= 1 && n <= text.size() - at);
        pieces << text.mid(at, n);
        at += n;
    }
    QCOMPARE(pieces, expected);
}

void SentenceSplitterTest::boundsAndSurrogates()
{
    SentenceSplitter splitter("en");
    const char16_t text[] = u"Hi. There.";
    // A length of zero or less gives 0 and not an error code.
    QCOMPARE(splitter.firstSentence(text, 0), 0);
    QCOMPARE(splitter.firstSentence(text, -5), 0);
    // A limit inside the text is honoured even mid-sentence.
    QCOMPARE(splitter.firstSentence(text, 2), 2);

    // Lone surrogates of either kind, and a pair right after an end mark.
    const char16_t lone[] = {u'A', 0xD800, u'.',   u' ', 0xDC00, u'B', u'.',
                             u' ', 0xD83D, 0xDE00, u'.', u' ',   u'C'};
    // The array has no terminator, so the splitter has to go by the length alone.
    const int len = int(std::size(lone));
    int at = 0;
    QList<int> pieces;
    while (at < len) {
        const int n = splitter.firstSentence(lone + at, len - at);
        QVERIFY(n >= 1 && n <= len - at);
        // The last unit of a piece must not be a high surrogate whose low half starts the next
        // piece.
        QVERIFY2(!((lone[at + n - 1] & 0xFC00) == 0xD800 && at + n < len &&
                   (lone[at + n] & 0xFC00) == 0xDC00),
                 "a surrogate pair was cut");
        at += n;
        pieces << n;
    }
    // The lone low surrogate opens the second piece and the emoji pair opens the third, each after
    // a full stop and blank; the final C stands alone.
    QCOMPARE(pieces, QList<int>({4, 4, 4, 1}));
}

QTEST_APPLESS_MAIN(SentenceSplitterTest)
#include "SentenceSplitterTest.moc"
