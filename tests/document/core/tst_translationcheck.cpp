// The check of a translation: pairs in, findings out.

#include "EngineCatalog.h"
#include "TranslationCheck.h"

#include <QTest>

namespace {

using Pairs = std::vector<MemoryPair>;
using Findings = std::vector<CheckFinding>;

// Writes index:kind:detail for each finding, with the kind as a number. No findings give an empty
// string, which is what the rows without complaint expect.
QString dump(const Findings& findings)
{
    QStringList parts;
    for (const CheckFinding& f : findings)
        parts << QStringLiteral("%1:%2:%3").arg(f.index).arg(int(f.kind)).arg(f.detail);
    return parts.join(QLatin1Char(' '));
}

// Ordinary pairs that give the document its usual length ratio.
Pairs withNorm(Pairs pairs)
{
    // Appended behind the given pairs, so the pair under test keeps index 0, the number each
    // expected finding starts with.
    for (int i = 0; i < 4; ++i)
        pairs.push_back(
            {QStringLiteral("An ordinary sentence here."), QStringLiteral("一个普通的句子。")});
    return pairs;
}

} // namespace

// Needed for the QFETCH of pairs; the macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Pairs)

class TestTranslationCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
};

void TestTranslationCheck::findings_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<Pairs>("pairs");
    QTest::addColumn<QString>("expected");
    const int en = EngineCatalog::EnToHans;
    const auto empty = int(CheckKind::EmptyTranslation);
    const auto same = int(CheckKind::SameAsSource);
    const auto script = int(CheckKind::SourceScriptKept);
    const auto token = int(CheckKind::TokenLost);
    const auto ratio = int(CheckKind::LengthRatio);
    QTest::newRow("clean") << en << withNorm({}) << QString();
    // A target of blanks alone counts as empty, and this is the only finding: no length or script
    // complaint is added.
    QTest::newRow("empty translation")
        << en << withNorm({{QStringLiteral("Hello."), QStringLiteral("  ")}})
        << QStringLiteral("0:%1:").arg(empty);
    // The target differs by one extra blank, which must not hide that nothing was translated. The
    // English words in it are not reported a second time.
    QTest::newRow("same as source")
        << en << withNorm({{QStringLiteral("Hello there."), QStringLiteral("Hello  there.")}})
        << QStringLiteral("0:%1:").arg(same);
    // Without letters there is nothing to translate, so an identical target is fine.
    QTest::newRow("numbers only may stay")
        << en << withNorm({{QStringLiteral("42"), QStringLiteral("42")}}) << QString();
    // The kept lower-case words are gathered into one finding, joined by a blank.
    QTest::newRow("English words kept in Chinese")
        << en << withNorm({{QStringLiteral("The cat sleeps."), QStringLiteral("the 猫 sleeps。")}})
        << QStringLiteral("0:%1:the sleeps").arg(script);
    QTest::newRow("names and acronyms may stay")
        << en
        << withNorm({{QStringLiteral("KDE runs on Linux."), QStringLiteral("KDE 运行于 Linux。")}})
        << QString();
    // No ordinary pairs are added here, since those are English to Chinese.
    QTest::newRow("kana kept in Chinese")
        << int(EngineCatalog::JaToHans)
        << Pairs{{QStringLiteral("これはペンです。"), QStringLiteral("这是ペン。")}}
        << QStringLiteral("0:%1:ペン").arg(script);
    QTest::newRow("Chinese kept in English")
        << int(EngineCatalog::HansToEn)
        << Pairs{{QStringLiteral("打开文件。"), QStringLiteral("Open the 文件.")}}
        << QStringLiteral("0:%1:文件").arg(script);
    // The address and the path survive unchanged and are not listed. "-j8" was split, "--quiet"
    // dropped, the underscore became a hyphen and 2.5 became 2.6, so each gives a finding of its
    // own, in source order after the script finding.
    QTest::newRow("technical tokens lost or changed")
        << en
        << withNorm({{QStringLiteral("See https://example.org/a?b=1, run make -j8 --quiet in "
                                     "/usr/lib/x86_64 for config_file.txt (version 2.5)."),
                      QStringLiteral("见 https://example.org/a?b=1，在 /usr/lib/x86_64 中运行 make "
                                     "-j 8 以获得 config-file.txt（版本 2.6）。")}})
        // A command name kept in lower case is listed too: the reader decides.
        << QStringLiteral("0:%1:make 0:%2:-j8 0:%2:--quiet 0:%2:config_file.txt 0:%2:2.5")
               .arg(script)
               .arg(token);
    // Dots inside "e.g.", "U.S." and "a.m." do not make a token that must survive; "libfoo.so"
    // does.
    QTest::newRow("abbreviations are words, file names are not")
        << en
        << withNorm({{QStringLiteral("Load libfoo.so, e.g. in the U.S. at 9 a.m. daily."),
                      QStringLiteral("例如在美国每天上午9点加载该库。")}})
        << QStringLiteral("0:%1:libfoo.so").arg(token);
    // Digits are compared by value, not by character: １２ stands for 12.
    QTest::newRow("full-width digits keep the number")
        << en << withNorm({{QStringLiteral("Chapter 12."), QStringLiteral("第１２章。")}})
        << QString();
    // In characters the ordinary pairs have 8 to 26, about 0.31, and this one 2 to 42, about 0.05.
    // That is some 0.15 of the usual ratio, which fits the expected 0.2 at one decimal.
    QTest::newRow("length far from the norm")
        << en
        << withNorm({{QStringLiteral("A rather long sentence of many words here."),
                      QStringLiteral("句。")}})
        << QStringLiteral("0:%1:0.2").arg(ratio);
}

void TestTranslationCheck::findings()
{
    QFETCH(int, direction);
    QFETCH(Pairs, pairs);
    QFETCH(QString, expected);
    // Compares the whole list, so an extra finding or another order fails as well as a missing
    // one.
    QCOMPARE(dump(CheckTranslation(direction, pairs)), expected);
}

QTEST_APPLESS_MAIN(TestTranslationCheck)
#include "tst_translationcheck.moc"
