/*
 * Checks reading, replacing and removing sections of INI files, down to the exact bytes. init()
 * writes the same sample before each test, so a test may change it without upsetting the next.
 * Reading tests compare trimmed lines and values, while writing tests compare the whole file,
 * which shows that sections not named in the call keep their own line ends and blanks. The rest
 * cover absent files, pipes and writes that cannot finish, where the old contents must stay.
 */
#include "FileSizeLimit.h"
#include "HangGuard.h"
#include "IniProfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

namespace {

// An unreadable file and an empty one both give an empty result, so compare this only with
// contents that are not empty.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// Two sections with mixed line ends, blanks, a comment and a GBK value.
const QByteArray kSample = "; settings\r\n"
                           "[EnHans]\r\n"
                           "Law=1\r\n"
                           " Sci =1\n"
                           "\r\n"
                           "a line without equals\r\n"
                           "; a comment\r\n"
                           "[ JaHans ]\n"
                           "User = 7\n"
                           "Name=\xD6\xD0\xCE\xC4 \n"
                           "[Last]\r\n"
                           "x=-12abc\r\n"
                           "y=+3\r\n"
                           "z=abc\r\n"
                           "big=99999999999\r\n";

} // namespace

class IniProfileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void readSection_data();
    void readSection();
    void readValues_data();
    void readValues();
    void missingFile();
    void replaceKeepsOtherSections_data();
    void replaceKeepsOtherSections();
    void replaceCreatesFileAndAppends();
    void removeSection();
    void duplicateSection();
    void failedWriteLeavesFile();
    void headerAtTheEnd_data();
    void headerAtTheEnd();
    void pipeIsNotWaitedFor();

private:
    // One folder serves the whole run, so files made by one test are still there for the next.
    // That is why the tests use different file names, and why "new.ini" must not be created
    // anywhere but in its own test.
    QTemporaryDir m_dir;
    QString m_path;
};

// Qt Test calls this before every test function and again before every data row.
void IniProfileTest::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("sample.ini"));
    QVERIFY(writeFile(m_path, kSample));
}

void IniProfileTest::readSection_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QList<QByteArray>>("lines");
    // Blanks are cut from the ends of a line but kept inside it: " Sci =1" is returned as "Sci
    // =1".
    QTest::newRow("lines without = kept, comments and blanks left out")
        << QByteArray("EnHans") << QList<QByteArray>{"Law=1", "Sci =1", "a line without equals"};
    QTest::newRow("name compared without case, blanks in the header")
        << QByteArray("jahans") << QList<QByteArray>{"User = 7", "Name=\xD6\xD0\xCE\xC4"};
    QTest::newRow("last section to the end of the file")
        << QByteArray("LAST") << QList<QByteArray>{"x=-12abc", "y=+3", "z=abc", "big=99999999999"};
    // A section that is absent from a readable file gives an empty list; a file that cannot be
    // read gives no value at all, as missingFile() checks.
    QTest::newRow("absent section") << QByteArray("HansEn") << QList<QByteArray>{};
}

void IniProfileTest::readSection()
{
    QFETCH(QByteArray, section);
    QFETCH(QList<QByteArray>, lines);
    const auto read = IniProfile::readSection(m_path, section);
    QVERIFY(read.has_value());
    QCOMPARE(*read, lines);
}

void IniProfileTest::readValues_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    // -5 is the fallback readValues() passes in, so a row with -5 expects that no number was
    // found.
    QTest::addColumn<int>("number");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("plain") << QByteArray("EnHans") << QByteArray("law") << 1 << QByteArray("1");
    QTest::newRow("blanks around the key")
        << QByteArray("enhans") << QByteArray("SCI") << 1 << QByteArray("1");
    QTest::newRow("blanks around the value")
        << QByteArray("JaHans") << QByteArray("user") << 7 << QByteArray("7");
    // The four value bytes must come back as stored, without conversion to another encoding. They
    // do not start with a number, so readInt falls back.
    QTest::newRow("GBK value, bytes kept")
        << QByteArray("JaHans") << QByteArray("Name") << -5 << QByteArray("\xD6\xD0\xCE\xC4");
    // readInt takes the number at the start and ignores the rest, -12 from "-12abc", while
    // readString returns the whole value.
    QTest::newRow("leading number")
        << QByteArray("Last") << QByteArray("x") << -12 << QByteArray("-12abc");
    QTest::newRow("plus sign") << QByteArray("Last") << QByteArray("y") << 3 << QByteArray("+3");
    QTest::newRow("not a number") << QByteArray("Last") << QByteArray("z") << -5
                                  << QByteArray("abc");
    // 99999999999 does not fit in an int, so the result stops at the largest one instead of
    // wrapping round.
    QTest::newRow("saturates") << QByteArray("Last") << QByteArray("big") << 2147483647
                               << QByteArray("99999999999");
    QTest::newRow("absent key") << QByteArray("Last") << QByteArray("w") << -5
                                << QByteArray("default");
    // "Law" exists, but in EnHans; the search must not run past the bounds of the section asked
    // for.
    QTest::newRow("key from another section")
        << QByteArray("Last") << QByteArray("Law") << -5 << QByteArray("default");
}

void IniProfileTest::readValues()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(int, number);
    QFETCH(QByteArray, text);
    // A negative fallback tells "no number" from a value that was wrongly read as 0.
    QCOMPARE(IniProfile::readInt(m_path, section, key, -5), number);
    QCOMPARE(IniProfile::readString(m_path, section, key, "default"), text);
}

void IniProfileTest::missingFile()
{
    const QString missing = m_dir.filePath(QStringLiteral("missing.ini"));
    QVERIFY(!IniProfile::readSection(missing, "EnHans").has_value());
    QCOMPARE(IniProfile::readInt(missing, "EnHans", "Law", 9), 9);
    QCOMPARE(IniProfile::readString(missing, "EnHans", "Law", "d"), QByteArray("d"));
}

void IniProfileTest::replaceKeepsOtherSections_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("expected");
    // replaceSection() is given lines without ends and closes each with CR LF, whatever the rest
    // of the file uses.
    const QByteArray newBody = "k1=\xC4\xE3\r\nk2=2\r\n";
    // Everything between the two headers goes, including the blank line and the comment above "[
    // JaHans ]". The "; settings" line stays because it comes before the first header.
    QTest::newRow("first") << QByteArray("enhans")
                           << "; settings\r\n[EnHans]\r\n" + newBody +
                                  "[ JaHans ]\nUser = 7\nName=\xD6\xD0\xCE\xC4 \n[Last]\r\n"
                                  "x=-12abc\r\ny=+3\r\nz=abc\r\nbig=99999999999\r\n";
    // The call passes "JAHANS", yet the header stays "[ JaHans ]" with its blanks and LF; just the
    // lines below it change.
    QTest::newRow("middle, LF header kept as it was")
        << QByteArray("JAHANS")
        << "; settings\r\n[EnHans]\r\nLaw=1\r\n Sci =1\n\r\na line without equals\r\n"
           "; a comment\r\n[ JaHans ]\n" +
               newBody + "[Last]\r\nx=-12abc\r\ny=+3\r\nz=abc\r\nbig=99999999999\r\n";
    // The text before "[Last]" is cut from the sample itself, and the new lines run to the end of
    // the file.
    QTest::newRow("last") << QByteArray("Last")
                          << kSample.first(kSample.indexOf("[Last]")) + "[Last]\r\n" + newBody;
}

void IniProfileTest::headerAtTheEnd_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("no line end") << QByteArray("[EnHans]");
    QTest::newRow("lone CR") << QByteArray("[EnHans]\r");
    QTest::newRow("CR LF") << QByteArray("[EnHans]\r\n");
    QTest::newRow("LF") << QByteArray("[EnHans]\n");
}

void IniProfileTest::headerAtTheEnd()
{
    // The first new line must not join the header, whatever ends it.
    QFETCH(QByteArray, before);
    QVERIFY(writeFile(m_path, before));
    QVERIFY(IniProfile::replaceSection(m_path, "EnHans", {"a=1", "b=2"}));
    const auto lines = IniProfile::readSection(m_path, "EnHans");
    QVERIFY(lines.has_value());
    // The extra parentheses are needed: the macro would otherwise split its arguments at the comma
    // inside the braces.
    QCOMPARE(*lines, (QList<QByteArray>{"a=1", "b=2"}));
}

void IniProfileTest::pipeIsNotWaitedFor()
{
    // A plain blocking open of a pipe for reading waits until a writer appears, and none does
    // here.
    const QString pipe = m_dir.filePath(QStringLiteral("pipe.ini"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Declared before the three calls and alive until the function returns, so it spans each of
    // them.
    const HangGuard guard;
    QVERIFY(!IniProfile::readSection(pipe, "A").has_value());
    QCOMPARE(IniProfile::readInt(pipe, "A", "User", 5), 5);
    QVERIFY(!IniProfile::replaceSection(pipe, "A", {"a=1"}));
}

void IniProfileTest::replaceKeepsOtherSections()
{
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, expected);
    QVERIFY(IniProfile::replaceSection(m_path, section, {"k1=\xC4\xE3", "k2=2"}));
    QCOMPARE(readFile(m_path), expected);
}

void IniProfileTest::replaceCreatesFileAndAppends()
{
    const QString path = m_dir.filePath(QStringLiteral("new.ini"));
    // A missing file is not an error when replacing: it is created with the name as passed.
    QVERIFY(IniProfile::replaceSection(path, "One", {"a=1"}));
    QCOMPARE(readFile(path), QByteArray("[One]\r\na=1\r\n"));
    // An empty list still writes the header, so the section exists with nothing in it.
    QVERIFY(IniProfile::replaceSection(path, "Two", {}));
    QCOMPARE(readFile(path), QByteArray("[One]\r\na=1\r\n[Two]\r\n"));

    // A file without a final line end gets one before the new section.
    QVERIFY(writeFile(path, "[One]\r\na=1"));
    QVERIFY(IniProfile::replaceSection(path, "Two", {"b=2"}));
    QCOMPARE(readFile(path), QByteArray("[One]\r\na=1\r\n[Two]\r\nb=2\r\n"));
    QCOMPARE(IniProfile::readInt(path, "two", "B", 0), 2);

    // A header that ends the file.
    QVERIFY(writeFile(path, "[One]"));
    // The existing spelling "[One]" wins over the "one" passed in, and the header gains the line
    // end it lacked.
    QVERIFY(IniProfile::replaceSection(path, "one", {"a=1"}));
    QCOMPARE(readFile(path), QByteArray("[One]\r\na=1\r\n"));
}

void IniProfileTest::removeSection()
{
    // Removal takes the header along with its lines, up to the next header.
    QVERIFY(IniProfile::removeSection(m_path, "jahans"));
    QCOMPARE(readFile(m_path), QByteArray("; settings\r\n[EnHans]\r\nLaw=1\r\n Sci =1\n\r\n"
                                          "a line without equals\r\n; a comment\r\n[Last]\r\n"
                                          "x=-12abc\r\ny=+3\r\nz=abc\r\nbig=99999999999\r\n"));
    // Nothing to remove counts as success, both for an absent section and for an absent file.
    QVERIFY(IniProfile::removeSection(m_path, "absent"));
    QVERIFY(IniProfile::removeSection(m_dir.filePath(QStringLiteral("missing.ini")), "x"));
}

void IniProfileTest::duplicateSection()
{
    const QString path = m_dir.filePath(QStringLiteral("twice.ini"));
    // "[A]" and "[a]" are the same name when case is ignored. Reading and replacing both use the
    // first: k is read as 1, then becomes 9, while the later section keeps k=2.
    QVERIFY(writeFile(path, "[A]\r\nk=1\r\n[B]\r\nk=3\r\n[a]\r\nk=2\r\n"));
    QCOMPARE(IniProfile::readInt(path, "A", "k", 0), 1);
    QVERIFY(IniProfile::replaceSection(path, "a", {"k=9"}));
    QCOMPARE(readFile(path), QByteArray("[A]\r\nk=9\r\n[B]\r\nk=3\r\n[a]\r\nk=2\r\n"));
}

void IniProfileTest::failedWriteLeavesFile()
{
    // The target is a folder: nothing can replace it.
    const QString folder = m_dir.filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!IniProfile::replaceSection(folder, "A", {"a=1"}));
    QVERIFY(!IniProfile::removeSection(folder, "A"));
    QVERIFY(QFileInfo(folder).isDir());

    // The folder holding the file is gone: the write fails, nothing is half-made.
    const QString orphan = m_dir.filePath(QStringLiteral("gone/x.ini"));
    // Replacing creates a missing file but not the missing folder "gone" above it.
    QVERIFY(!IniProfile::replaceSection(orphan, "A", {"a=1"}));
    QVERIFY(!QFile::exists(orphan));

    // The disk is "full": a file-size limit stops the new copy half-way.
    bool replaced = true;
    {
        // The sample is 154 bytes, so the limit is 164, while the new line alone is 4100 bytes
        // ("big=" and 4096 letters). The result is kept outside the block so that it is checked
        // once the limit object has been destroyed.
        const FileSizeLimit limit(rlim_t(kSample.size() + 10));
        QVERIFY(limit.active());
        replaced =
            IniProfile::replaceSection(m_path, "EnHans", {QByteArray(4096, 'v').prepend("big=")});
    }
    QVERIFY(!replaced);

    // Relies on init() having restored the sample: the failed call must leave exactly those bytes.
    QCOMPARE(readFile(m_path), kSample);
    // No temporary copy is left behind.
    QCOMPARE(QDir(m_dir.path()).entryList({QStringLiteral("sample.ini*")}, QDir::Files),
             QStringList{QStringLiteral("sample.ini")});
}

QTEST_APPLESS_MAIN(IniProfileTest)
#include "tst_iniprofile.moc"
