/*
 * Covers saving a document that has an original and a translation, from the proposals shown to the
 * user down to the bytes on disk. The first tests check pure rules: which of the three kinds to
 * propose (0 original, 1 translation, 2 both side by side), under which name and in which
 * encodings. The next ones cut both texts at the positions in their sentence tables and check the
 * resulting pairs, as bytes and as text. The last ones pass finished bytes to WriteSavedFile and
 * read the result back, including targets that must be refused and a write that breaks off. Every
 * test that writes does so in its own temporary directory.
 */
#include "CodePage.h"
#include "FileSizeLimit.h"
#include "FileText.h"
#include "GbkPositionMap.h"
#include "SaveForms.h"
#include "SaveKindRule.h"
#include "TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

// Lets a SentenceTable travel through QVariant, which addColumn and QFETCH rely on. The macro has
// to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(SentenceTable)

namespace {

// The root here is the docio folder, so names carry their subfolder, as in "read/big5.txt" or
// "save/original_gbk.txt".
QString dataFile(const QString& name)
{
    return QStringLiteral(PARLEX_TEST_DATA_DIR "/docio/") + name;
}

// Chinese literals stand in this source as UTF-8. Converting them gives the byte form the sentence
// positions refer to, two bytes for each Chinese character.
QByteArray gbk(const char* utf8)
{
    return CodePage::encode(QString::fromUtf8(utf8), CodePage::Gbk);
}

} // namespace

class TestSaveForms : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changedPanes_data();
    void changedPanes();
    void proposedName_data();
    void proposedName();
    void kindRule_data();
    void kindRule();
    void comparisonFiles_data();
    void comparisonFiles();
    void comparisonSlicing_data();
    void comparisonSlicing();
    void comparisonOfCharactersGbkLacks_data();
    void comparisonOfCharactersGbkLacks();
    void savesEachFormAndEncoding_data();
    void savesEachFormAndEncoding();
    void roundTripKeepsCharacters_data();
    void roundTripKeepsCharacters();
    void replacesExistingFileKeepingItsMode();
    void savesThroughLinkToFile();
    void refusedTargets_data();
    void refusedTargets();
    void failedWriteKeepsOldFile();
};

// code numbers the changed panes like the save kinds, with -1 for none. The last two columns are
// the kind to propose without and with the comparison flag.
void TestSaveForms::changedPanes_data()
{
    QTest::addColumn<bool>("original");
    QTest::addColumn<bool>("translation");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("proposed");
    QTest::addColumn<int>("proposedWithComparison");
    // -1 is no save kind, so with nothing changed the proposal falls to 2.
    QTest::newRow("neither") << false << false << -1 << 2 << 2;
    QTest::newRow("original") << true << false << 0 << 0 << 2;
    QTest::newRow("translation") << false << true << 1 << 1 << 2;
    QTest::newRow("both") << true << true << 2 << 2 << 2;
}

void TestSaveForms::changedPanes()
{
    QFETCH(bool, original);
    QFETCH(bool, translation);
    QFETCH(int, code);
    QFETCH(int, proposed);
    QFETCH(int, proposedWithComparison);
    QCOMPARE(ChangedPanes(original, translation), code);
    // The expected code can be passed on here, since the line above has just shown that
    // ChangedPanes returns it.
    QCOMPARE(ProposedSaveKind(code, false), proposed);
    QCOMPARE(ProposedSaveKind(code, true), proposedWithComparison);
}

// A new name is the title cut at its last dot plus _Org, _Trans or _Comp for kind 0, 1 or 2, and
// then .TXT. The rows also pin down when the title is kept as it is: when there is no path, when
// kind equals saveKind, and for kind 0 with saveKind -1.
void TestSaveForms::proposedName_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("hasPath");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("saveKind");
    QTest::addColumn<QString>("expected");
    QTest::newRow("translation after a run") << "a.txt" << true << 1 << -1 << "a_Trans.TXT";
    QTest::newRow("both edited") << "a.txt" << true << 2 << -1 << "a_Comp.TXT";
    QTest::newRow("untouched original keeps name") << "a.txt" << true << 0 << -1 << "a.txt";
    // The suffix is added to the title as it stands, so an earlier _Trans is kept and not
    // replaced.
    QTest::newRow("original after translation")
        << "a_Trans.TXT" << true << 0 << 1 << "a_Trans_Org.TXT";
    QTest::newRow("same kind again") << "a_Trans.TXT" << true << 1 << 1 << "a_Trans.TXT";
    // Kind 2 would ask for _Comp, but without a path the title wins.
    QTest::newRow("new document") << "Parlex1" << false << 2 << -1 << "Parlex1";
    QTest::newRow("no extension") << "notes" << true << 1 << -1 << "notes_Trans.TXT";
    // The cut is at the last dot, so "x.y" survives as the stem.
    QTest::newRow("last dot only") << "x.y.txt" << true << 2 << 0 << "x.y_Comp.TXT";
}

void TestSaveForms::proposedName()
{
    QFETCH(QString, title);
    QFETCH(bool, hasPath);
    QFETCH(int, kind);
    QFETCH(int, saveKind);
    QFETCH(QString, expected);
    QCOMPARE(ProposedSaveName(title, hasPath, kind, saveKind), expected);
}

// enabled holds one digit for each encoding in the order given beside its column, and selected is
// an index into the same order: 0 GBK, 1 BIG5, 2 SHIFT-JIS, 3 UTF-8, 4 UTF-16. codePage is the
// number that goes with the file.
void TestSaveForms::kindRule_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("originalCp");
    QTest::addColumn<int>("translationCp");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("comparisonCp");
    QTest::addColumn<QString>("enabled"); // GBK, BIG5, SHIFT-JIS, UTF-8, UTF-16
    QTest::addColumn<int>("codePage");
    QTest::addColumn<int>("selected");
    // In the rows for kind 0 all five encodings are offered and the original's code page is kept,
    // whatever the translation has.
    QTest::newRow("original SHIFT-JIS") << 0 << 932 << 936 << 0 << 936 << "11111" << 932 << 2;
    QTest::newRow("original BIG5") << 0 << 950 << 936 << 3 << 936 << "11111" << 950 << 1;
    QTest::newRow("original UTF-16 big-endian")
        << 0 << 1201 << 936 << 0 << 936 << "11111" << 1201 << 4;
    // A translation is never offered SHIFT-JIS in these rows. BIG5 depends on the direction: on
    // for 1, 3 and 5, off for 0 and 2.
    QTest::newRow("translation to Simplified")
        << 1 << 950 << 936 << 0 << 936 << "10011" << 936 << 0;
    QTest::newRow("translation to Traditional")
        << 1 << 936 << 950 << 1 << 936 << "11011" << 950 << 1;
    // Direction 3 offers BIG5, but the choice still follows the translation's own code page, 936,
    // and so lands on entry 0.
    QTest::newRow("Japanese to Traditional") << 1 << 932 << 936 << 3 << 936 << "11011" << 936 << 0;
    // BIG5 is not offered for direction 2, so the selection falls back to entry 0 while codePage
    // stays 950. The two results can differ, and neither may be derived from the other.
    QTest::newRow("BIG5 translation, even direction")
        << 1 << 936 << 950 << 2 << 936 << "10011" << 950 << 0;
    QTest::newRow("UTF-8 translation") << 1 << 936 << 65001 << 0 << 936 << "10011" << 65001 << 3;
    QTest::newRow("Traditional to English") << 1 << 950 << 950 << 5 << 936 << "11011" << 950 << 1;
    // A comparison is offered in GBK and UTF-8 alone. Its code page comes from comparisonCp, here
    // 936, although both panes have 950.
    QTest::newRow("comparison") << 2 << 950 << 950 << 1 << 936 << "10010" << 936 << 0;
    QTest::newRow("comparison in UTF-8") << 2 << 950 << 950 << 1 << 65001 << "10010" << 65001 << 3;
}

void TestSaveForms::kindRule()
{
    QFETCH(int, kind);
    QFETCH(int, originalCp);
    QFETCH(int, translationCp);
    QFETCH(int, direction);
    QFETCH(int, comparisonCp);
    QFETCH(QString, enabled);
    QFETCH(int, codePage);
    QFETCH(int, selected);
    // The comparison code page is passed before the direction, the other way round from the
    // columns. All these parameters take plain numbers, so the compiler would not notice a swap.
    const SaveKindRule rule =
        ApplyKindRule(kind, originalCp, translationCp, comparisonCp, direction);
    // As one string, a mismatch shows all the switches at once, and a different number of entries
    // fails as well.
    QString mask;
    for (bool on : rule.enabled)
        mask += on ? QLatin1Char('1') : QLatin1Char('0');
    QCOMPARE(mask, enabled);
    QCOMPARE(rule.codePage, codePage);
    QCOMPARE(rule.selectedEncoding, selected);
}

void TestSaveForms::comparisonFiles_data()
{
    QTest::addColumn<SentenceTable>("originalTable");
    QTest::addColumn<SentenceTable>("translationTable");
    QTest::addColumn<QString>("expectedFile");
    // Positions count GBK bytes. "Hello world." fills 0 to 11 and the space at 12 lies between the
    // entries; the two Chinese sentences take 6 bytes each.
    QTest::newRow("two sentences")
        << SentenceTable{{0, 12}, {13, 4}} << SentenceTable{{0, 6}, {6, 6}}
        << "save/comparison_example.txt";
    QTest::newRow("no table") << SentenceTable{} << SentenceTable{}
                              << "save/comparison_notable.txt";
}

void TestSaveForms::comparisonFiles()
{
    QFETCH(SentenceTable, originalTable);
    QFETCH(SentenceTable, translationTable);
    QFETCH(QString, expectedFile);
    const QByteArray original("Hello world. Bye.\r\n");
    const QByteArray translation = gbk("你好。再见。\r\n");
    // Checks the test's own premise: 6 + 6 + 2 bytes. If the literal were encoded otherwise, the
    // table positions would point at the wrong places.
    QCOMPARE(translation.size(), 14);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a_Comp.TXT"));
    const SaveResult result = WriteSavedFile(
        path, BuildComparisonForm(original, originalTable, translation, translationTable));
    QVERIFY(result.ok());
    QCOMPARE(readBytes(path), readBytes(dataFile(expectedFile)));
}

// A segment runs from its own start to the start of the next entry, and the last one runs to the
// end of the text; the lengths do not decide the cut. For "  A. B." with starts 2 and 5 the
// segments are bytes 0 to 4, "  A. ", and 5 to 6, "B.".
void TestSaveForms::comparisonSlicing_data()
{
    QTest::addColumn<QByteArray>("original");
    QTest::addColumn<SentenceTable>("originalTable");
    QTest::addColumn<QByteArray>("translation");
    QTest::addColumn<SentenceTable>("translationTable");
    QTest::addColumn<QByteArray>("expected");
    // Both headings begin and end with a line break, and a pair closes with one more. Between two
    // pairs this makes an empty line.
    const QByteArray o = gbk("\r\n【原文】\r\n");
    const QByteArray t = gbk("\r\n【译文】\r\n");
    // Text before the first sentence belongs to the first segment.
    QTest::newRow("leading text") << QByteArray("  A. B.") << SentenceTable{{2, 2}, {5, 2}}
                                  << QByteArray("a b") << SentenceTable{{0, 1}, {2, 1}}
                                  << o + "  A. " + t + "a " + "\r\n" + o + "B." + t + "b\r\n";
    // Segments keep their own line breaks: one that ends a line is followed
    // by one more empty line.
    QTest::newRow("lines of one, two and three sentences, an empty line")
        << QByteArray("One.\r\nTwo a. Two b.\r\n\r\nThree a. Three b. Three c.")
        << SentenceTable{{0, 4}, {6, 6}, {13, 6}, {23, 8}, {32, 8}, {41, 8}}
        << gbk("一。\r\n二甲。二乙。\r\n\r\n三甲。三乙。三丙。")
        << SentenceTable{{0, 4}, {6, 6}, {12, 6}, {22, 6}, {28, 6}, {34, 6}}
        << o + "One.\r\n" + t + gbk("一。\r\n") + "\r\n" + o + "Two a. " + t + gbk("二甲。") +
               "\r\n" + o + "Two b.\r\n\r\n" + t + gbk("二乙。\r\n\r\n") + "\r\n" + o +
               "Three a. " + t + gbk("三甲。") + "\r\n" + o + "Three b. " + t + gbk("三乙。") +
               "\r\n" + o + "Three c." + t + gbk("三丙。") + "\r\n";
    // Start 9 lies outside the two bytes of "A.", so the first segment stops at the end of the
    // text and the second is empty, but its pair is still written.
    QTest::newRow("start beyond the text")
        << QByteArray("A.") << SentenceTable{{0, 2}, {9, 1}} << QByteArray("ab")
        << SentenceTable{{0, 1}, {1, 1}} << o + "A." + t + "a\r\n" + o + t + "b\r\n";
    // With starts 0, 3 and 2 the second segment would run from 3 back to 2 and becomes empty. The
    // third starts at 2 again, so "C" appears twice.
    QTest::newRow("end before start")
        << QByteArray("ABCD") << SentenceTable{{0, 1}, {3, 1}, {2, 1}} << QByteArray("xyz")
        << SentenceTable{{0, 1}, {1, 1}, {2, 1}}
        << o + "ABC" + t + "x\r\n" + o + t + "y\r\n" + o + "CD" + t + "z\r\n";
    // The second original sentence has no partner; its pair is written with nothing under the
    // translation heading.
    QTest::newRow("missing translation entry")
        << QByteArray("A. B.") << SentenceTable{{0, 2}, {3, 2}} << QByteArray("ab")
        << SentenceTable{{0, 2}} << o + "A. " + t + "ab\r\n" + o + "B." + t + "\r\n";
    // As an end, -1 means the end of the text, so the first segment takes everything. As a start
    // it counts as 0, so the second segment is the whole text again.
    QTest::newRow("next start -1 runs to the end")
        << QByteArray("A. B.") << SentenceTable{{0, 2}, {-1, 0}} << QByteArray("ab")
        << SentenceTable{{0, 1}, {1, 1}} << o + "A. B." + t + "a\r\n" + o + "A. B." + t + "b\r\n";
}

void TestSaveForms::comparisonSlicing()
{
    QFETCH(QByteArray, original);
    QFETCH(SentenceTable, originalTable);
    QFETCH(QByteArray, translation);
    QFETCH(SentenceTable, translationTable);
    QFETCH(QByteArray, expected);
    QCOMPARE(BuildComparisonForm(original, originalTable, translation, translationTable), expected);
    // The form written in UTF-8 is built from the panes' own texts, cut at
    // the same GBK positions.
    const QString text =
        BuildComparisonFormText(CodePage::decode(original, CodePage::Gbk), originalTable,
                                CodePage::decode(translation, CodePage::Gbk), translationTable);
    // Decoding the expected bytes loses nothing, because the characters in these rows all exist in
    // GBK.
    QCOMPARE(text, CodePage::decode(expected, CodePage::Gbk));
}

// inGbk spells out the rule: each character GBK lacks becomes exactly one "?", even if it is
// invisible or joins its neighbours.
void TestSaveForms::comparisonOfCharactersGbkLacks_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QByteArray>("inGbk");
    // The heart and the variation selector behind it are two characters, hence two question marks.
    QTest::newRow("emoji with variation selector")
        << QStringLiteral("I \u2764\uFE0F it. ") << QByteArray("I ?? it. ");
    // Three people and two joiners give five question marks. Each person takes two UTF-16 units,
    // so counting units would give eight.
    QTest::newRow("family joined by zero-width joiners")
        << QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 here. ")
        << QByteArray("????? here. ");
    QTest::newRow("soft hyphen") << QStringLiteral("co\u00ADoperate. ")
                                 << QByteArray("co?operate. ");
    // Mixed widths: 2 bytes, 1 for the "?", 2 bytes and then ". ", together 7 bytes for 5 UTF-16
    // units.
    QTest::newRow("zero-width space")
        << QStringLiteral("\u4E2D\u200B\u6587. ") << QByteArray("\xD6\xD0?\xCE\xC4. ");
    QTest::newRow("byte-order mark inside the text")
        << QStringLiteral("\uFEFFHi. ") << QByteArray("?Hi. ");
    // Three direction marks and four Hebrew letters make seven question marks; the two adjacent
    // literals join into one run.
    QTest::newRow("direction marks")
        << QStringLiteral("\u202B\u05E9\u05DC\u05D5\u05DD\u202C\u200E. ")
        << QByteArray("??????"
                      "?. ");
}

void TestSaveForms::comparisonOfCharactersGbkLacks()
{
    // The form cuts the GBK bytes at the panes' positions, which count every
    // character GBK lacks as its "?"; a character dropped instead shifted every
    // later cut, and the pairs after it were cut inside their characters.
    QFETCH(QString, sentence);
    QFETCH(QByteArray, inGbk);
    // The second sentence has to start exactly at this count. For the soft hyphen row it is 12, so
    // the table reads {0, 12} and {12, 6}.
    const int bytes = GbkPositionMap::textBytes(sentence);
    const QByteArray form = BuildComparisonForm(
        CodePage::encode(sentence + QStringLiteral("\u7ED3\u675F\u3002"), CodePage::Gbk),
        {{0, bytes}, {bytes, 6}}, gbk("一。二。"), {{0, 4}, {4, 4}});
    const QByteArray o = gbk("\r\n【原文】\r\n");
    const QByteArray t = gbk("\r\n【译文】\r\n");
    QCOMPARE(form,
             o + inGbk + t + gbk("一。") + "\r\n" + o + gbk("结束。") + t + gbk("二。") + "\r\n");
    // These two tell the causes apart when the form is wrong: the first looks at the encoder
    // alone, the second at the byte count of the position map.
    QCOMPARE(CodePage::encode(sentence, CodePage::Gbk), inGbk);
    QCOMPARE(bytes, int(inGbk.size()));
}

void TestSaveForms::savesEachFormAndEncoding_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("codePage");
    QTest::addColumn<QString>("expectedFile");
    // One line mixing ASCII, Japanese, a simplified character and half-width katakana, so each of
    // the three code pages meets something different.
    const QString original = QStringLiteral("Hello 日本語 简 ｶﾅ\r\n");
    const QString translation = QStringLiteral("你好。再见。\r\n");
    // What a code page lacks becomes "?": the katakana in GBK and BIG5, the
    // simplified characters in BIG5 and SHIFT-JIS.
    QTest::newRow("original GBK") << original << 936 << "save/original_gbk.txt";
    QTest::newRow("original BIG5") << original << 950 << "save/original_big5.txt";
    QTest::newRow("original SHIFT-JIS") << original << 932 << "save/original_shiftjis.txt";
    QTest::newRow("translation GBK") << translation << 936 << "save/translation_gbk.txt";
    QTest::newRow("translation BIG5") << translation << 950 << "save/translation_big5.txt";
}

void TestSaveForms::savesEachFormAndEncoding()
{
    QFETCH(QString, text);
    QFETCH(int, codePage);
    QFETCH(QString, expectedFile);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.TXT"));
    QVERIFY(WriteSavedFile(path, EncodeTextFile(text, {codePage, false, LineEnd::CrLf})).ok());
    // Comparing whole files also catches an extra or missing byte at either end.
    QCOMPARE(readBytes(path), readBytes(dataFile(expectedFile)));
}

void TestSaveForms::roundTripKeepsCharacters_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("codePage");
    // In SHIFT-JIS half-width katakana are single bytes among double-byte characters; turning them
    // into the full-width forms would change the bytes.
    QTest::newRow("SHIFT-JIS with half-width katakana") << "read/shiftjis.txt" << 932;
    QTest::newRow("BIG5") << "read/big5.txt" << 950;
}

void TestSaveForms::roundTripKeepsCharacters()
{
    QFETCH(QString, file);
    QFETCH(int, codePage);
    const FileTextResult read = ReadFileText(dataFile(file), codePage);
    QVERIFY(read.ok());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("again.txt"));
    // The format reported by the reader is handed straight to the encoder, so this also checks
    // that reading describes a file well enough to write it again.
    QVERIFY(WriteSavedFile(path, EncodeTextFile(read.text, read.format)).ok());
    QCOMPARE(readBytes(path), readBytes(dataFile(file)));
}

void TestSaveForms::replacesExistingFileKeepingItsMode()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    // The old content is longer on purpose: overwriting in place without truncating would leave
    // its tail behind the new text.
    QVERIFY(writeBytes(path, "old text that is longer than the new one"));
    const QByteArray name = QFile::encodeName(path);
    // 0640 differs from 0644, the usual mode of a new file, and from 0600, the usual mode of a
    // temporary one, so neither can pass by chance.
    QCOMPARE(::chmod(name.constData(), 0640), 0);
    QVERIFY(WriteSavedFile(path, "new").ok());
    QCOMPARE(readBytes(path), QByteArray("new"));
    struct stat info;
    QCOMPARE(::stat(name.constData(), &info), 0);
    QCOMPARE(info.st_mode & 07777, mode_t(0640));
    // Hidden files are listed too, so a leftover temporary file with a leading dot would show.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

void TestSaveForms::savesThroughLinkToFile()
{
    QTemporaryDir dir;
    const QString real = dir.filePath(QStringLiteral("real.txt"));
    const QString link = dir.filePath(QStringLiteral("link.txt"));
    QVERIFY(writeBytes(real, "old"));
    QVERIFY(QFile::link(real, link));
    QVERIFY(WriteSavedFile(link, "new").ok());
    // Renaming a new file over the path would turn the link into a regular file and leave the old
    // content in real.txt; this and the next check rule that out.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(real), QByteArray("new"));
}

// The part in brackets after the general message gives the exact reason and is compared as well.
void TestSaveForms::refusedTargets_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("message");
    QTest::newRow("directory in the way") << "directory"
                                          << "对 %1 的存取被拒绝。（这是一个文件夹）";
    QTest::newRow("pipe") << "fifo"
                          << "对 %1 的存取被拒绝。（不是普通文件）";
    QTest::newRow("folder is a file") << "underfile"
                                      << "%1 中包含无效的路径。（路径中有一部分不是文件夹）";
    QTest::newRow("missing folder") << "nofolder"
                                    << "%1 中包含无效的路径。（文件或文件夹不存在）";
    // This message has no %1, so the test compares it without filling in a path.
    QTest::newRow("no name") << ""
                             << "无效的文件名。";
}

void TestSaveForms::refusedTargets()
{
    QFETCH(QString, setup);
    QFETCH(QString, message);
    QTemporaryDir dir;
    // Serves twice: as a bystander whose content must survive in every row, and as the file
    // standing where "underfile" needs a folder.
    QVERIFY(writeBytes(dir.filePath(QStringLiteral("keep.txt")), "kept"));
    QString path;
    if (setup == QLatin1String("directory")) {
        path = dir.filePath(QStringLiteral("a.txt"));
        // The inner folder keeps a.txt from being empty, so replacing it could not go unnoticed.
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("a.txt/inner")));
    } else if (setup == QLatin1String("fifo")) {
        path = dir.filePath(QStringLiteral("a.txt"));
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (setup == QLatin1String("underfile")) {
        path = dir.filePath(QStringLiteral("keep.txt/a.txt"));
    } else if (setup == QLatin1String("nofolder")) {
        path = dir.filePath(QStringLiteral("none/a.txt"));
    }
    // QDir::System is needed for the pipe to be listed at all; without it the comparison after the
    // save would not see whether it is still there.
    const QStringList before =
        QDir(dir.path())
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System);

    const SaveResult result = WriteSavedFile(path, "new text");
    QVERIFY(!result.ok());
    QCOMPARE(result.message(path),
             path.isEmpty() ? message : message.arg(QDir::toNativeSeparators(path)));

    // Nothing was replaced and no temporary file was left behind.
    QCOMPARE(QDir(dir.path())
                 .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System),
             before);
    QCOMPARE(readBytes(dir.filePath(QStringLiteral("keep.txt"))), QByteArray("kept"));
    if (setup == QLatin1String("directory"))
        QVERIFY(QFileInfo(path + QStringLiteral("/inner")).isDir());
    if (setup == QLatin1String("fifo")) {
        struct stat info;
        // lstat looks at the entry itself and does not follow a link, so the check proves that the
        // pipe is still in its place.
        QCOMPARE(::lstat(QFile::encodeName(path).constData(), &info), 0);
        QVERIFY(S_ISFIFO(info.st_mode));
    }
}

void TestSaveForms::failedWriteKeepsOldFile()
{
    // Tests run as root, so permissions cannot make the write fail; a file
    // size limit can. The limit must be gone before anything else is written.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QVERIFY(writeBytes(path, "the old text"));

    // Declared outside the block so that the result outlives the limit and the checks run after it
    // has been lifted.
    SaveResult result;
    {
        const FileSizeLimit limit(4096);
        // Without an active limit the write would succeed and the test would say nothing about
        // failure.
        QVERIFY(limit.active());
        // 64 KiB is sixteen times the limit, so the write must break off partway.
        result = WriteSavedFile(path, QByteArray(64 * 1024, 'x'));
    }
    QVERIFY(!result.ok());
    // The failure has to be reported for the writing step, since that is the point where the limit
    // takes effect.
    QCOMPARE(result.operation, FileOperation::Write);
    QVERIFY(!result.message(path).isEmpty());
    QCOMPARE(readBytes(path), QByteArray("the old text"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"a.txt"});
}

QTEST_APPLESS_MAIN(TestSaveForms)
#include "tst_saveforms.moc"
