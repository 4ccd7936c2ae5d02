/*
 * Checks Kana::foldWidths in two ways: rows of fixed text with the folding expected of them, and
 * sweeps over code point ranges where Qt's own normalisation supplies the expected value. The rows
 * pin down where folding must differ from NFKC, such as full-width letters that stay as they are.
 * Strings cross between QString and std::u16string on the way in and out.
 */
#include "Kana.h"

#include <QTest>

class KanaTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void foldsHalfWidth_data();
    void foldsHalfWidth();
    void foldAgreesWithNfkc();
    void combiningMarksJoinAsNfc();
};

void KanaTest::foldsHalfWidth_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");

    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("word") << u("ｺｰﾋｰ") << u("コーヒー");
    QTest::newRow("voiced and semi-voiced") << u("ｶﾞｲﾄﾞとﾊﾟﾝ") << u("ガイドとパン");
    QTest::newRow("vu, wa and wo voiced") << u("ｳﾞｧﾜﾞｦﾞ") << u("ヴァヷヺ");
    QTest::newRow("small kana") << u("ｯｬｭｮｧ") << u("ッャュョァ");
    QTest::newRow("punctuation") << u("｢ﾃｽﾄ｣､ﾃｽﾄ･ﾃｽﾄ｡") << u("「テスト」、テスト・テスト。");
    QTest::newRow("half-width mark after full-width kana") << u("カﾞハﾟ") << u("ガパ");
    // ア and マ take no such mark and ガ already has one, so each half-width mark becomes a
    // full-width spacing mark.
    QTest::newRow("mark with nothing to join") << u("ﾞｱﾞﾏﾟ、ガﾞ") << u("゛ア゛マ゜、ガ゛");
    // Decomposed text, as some systems write it.
    QTest::newRow("combining marks")
        << QStringLiteral("\u304B\u3099\u304F\u305B\u3044\u3001\u30CF\u309A\u30BD\u30B3\u30F3")
        << u("がくせい、パソコン");
    // Unlike a half-width mark, a combining mark that cannot join stays the same code point.
    QTest::newRow("combining mark with nothing to join")
        << QStringLiteral("\u3099\u30A2\u3099") << QStringLiteral("\u3099\u30A2\u3099");
    QTest::newRow("full-width digits") << u("２０２４年５月、１２００円") << u("2024年5月、1200円");
    QTest::newRow("other text unchanged")
        << u("漢字かなＡＢＣabc\r\n😀") << u("漢字かなＡＢＣabc\r\n😀");
    QTest::newRow("empty") << QString() << QString();
}

void KanaTest::foldsHalfWidth()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(QString::fromStdU16String(Kana::foldWidths(text.toStdU16String())), folded);
}

// Every half-width kana, alone and with each mark, folds as the normaliser
// composes it; a mark it cannot join stays a spacing mark.
void KanaTest::foldAgreesWithNfkc()
{
    const QString spacing[] = {QString(QChar(0x309B)), QString(QChar(0x309C))};
    // The range stops just before the two half-width marks, 0xFF9E and 0xFF9F, which the inner
    // loop appends.
    for (char16_t c = 0xFF61; c <= 0xFF9D; ++c) {
        const QString base(QChar{c});
        const QString alone = base.normalized(QString::NormalizationForm_KC);
        QCOMPARE(QString::fromStdU16String(Kana::foldWidths(base.toStdU16String())), alone);
        for (int m = 0; m < 2; ++m) {
            const QString pair = base + QChar(char16_t(0xFF9E + m));
            const QString nfkc = pair.normalized(QString::NormalizationForm_KC);
            // One code unit means the mark joined: ｶ with ﾞ gives ガ. For ｱ with ﾞ, NFKC leaves ア
            // and the combining U+3099, so the expected text is built with the spacing U+309B
            // instead.
            const QString expected = nfkc.size() == 1 ? nfkc : alone + spacing[m];
            QCOMPARE(QString::fromStdU16String(Kana::foldWidths(pair.toStdU16String())), expected);
        }
    }
}

// Every kana with each combining mark folds as NFC composes it.
void KanaTest::combiningMarksJoinAsNfc()
{
    // The range also takes in code points that join nothing, the marks themselves among them; such
    // pairs must come back as two code units.
    for (char16_t c = 0x3041; c <= 0x30FF; ++c) {
        for (const char16_t mark : {char16_t(0x3099), char16_t(0x309A)}) {
            const QString pair = QString(QChar{c}) + QChar{mark};
            QCOMPARE(QString::fromStdU16String(Kana::foldWidths(pair.toStdU16String())),
                     pair.normalized(QString::NormalizationForm_C));
        }
    }
}

QTEST_APPLESS_MAIN(KanaTest)
#include "KanaTest.moc"
