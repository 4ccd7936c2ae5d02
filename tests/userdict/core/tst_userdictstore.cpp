/*
 * Tests CUserDictStore by comparing three views of each change: the words in memory, the bytes of
 * the listing file and the calls in the test engine's log. A test usually writes a listing or
 * starts without one, calls LoadUserWords(), then adds, deletes or clears and compares. Refusals
 * by the engine are arranged through the control lines given to installEngine(). Two tests let
 * stores or a foreign lock holder compete for one listing, since an instance must take in what
 * others wrote before it saves. Words, second texts and meanings are GBK bytes, while the call log
 * is read as text.
 */
#include "EngineCatalog.h"
#include "TestProgramFolder.h"
#include "UserDictExchange.h"
#include "UserDictFixture.h"
#include "UserDictPaths.h"
#include "UserDictStore.h"

#include <QDir>
#include <QDirIterator>
#include <QTest>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace UserDictFixture;
using EngineCatalog::Direction;
using namespace Qt::StringLiterals;

namespace {

QString listingPath(const TestProgramFolder& program)
{
    return program.dataFolder() + QStringLiteral("UserDict.INI");
}

// Compares the whole first field and keeps the log's order. A line without a tab, such as
// "CloseEngine", is its own first field.
QStringList callsNamed(const QStringList& log, const QString& name)
{
    QStringList calls;
    for (const QString& entry : log) {
        if (entry.section(QLatin1Char('\t'), 0, 0) == name)
            calls << entry;
    }
    return calls;
}

// Adds no escapes, so a field with a backslash, tab or line break would not match what the engine
// logs.
QString tabbed(const QStringList& fields)
{
    return fields.join(QLatin1Char('\t'));
}

// The closing 0 ends the list and is not logged: this one appears as "1,3" in the AddWord line.
const QList<int> kNounVerb{1, 3, 0};

// The listing's lock held as another instance holds it: its own open file.
class HeldLock
{
public:
    // A flock belongs to the open file and not to the process, so this lock blocks a store in the
    // same process just as it would block another program. The lock file is created when it is
    // missing.
    explicit HeldLock(const QString& path)
    {
        // With O_CLOEXEC a program started meanwhile does not inherit the descriptor, which would
        // keep the lock alive after release().
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        struct stat info
        {
        };
        // The inode is stored only when opening, locking and fstat all succeeded, which is what
        // held() relies on.
        if (m_fd >= 0 && ::flock(m_fd, LOCK_EX) == 0 && ::fstat(m_fd, &info) == 0)
            m_inode = QByteArray::number(quint64(info.st_ino));
    }
    ~HeldLock() { release(); }
    HeldLock(const HeldLock&) = delete;
    HeldLock& operator=(const HeldLock&) = delete;
    bool held() const { return m_fd >= 0 && !m_inode.isEmpty(); }
    // Closing the only descriptor drops the lock. Setting it to -1 makes further calls harmless,
    // as the test, its scope guard and the destructor may all call this.
    void release()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }
    // Whether someone is blocked on it: the kernel lists each waiter as
    // "N: -> FLOCK ADVISORY WRITE pid major:minor:inode ...".
    bool waitedFor() const
    {
        QFile locks(QStringLiteral("/proc/locks"));
        if (!locks.open(QIODevice::ReadOnly))
            return false;
        // A waiter's line such as "7: -> FLOCK ADVISORY WRITE 4711 08:02:1234 0 EOF" splits into
        // "7:", "->", "FLOCK" and so on, with the file at index 6. The holder's own line has no
        // arrow and so does not match.
        for (const QByteArray& entry : locks.readAll().split('\n')) {
            const QList<QByteArray> fields = entry.simplified().split(' ');
            if (fields.size() > 6 && fields[1] == "->" && fields[2] == "FLOCK" &&
                fields[6].endsWith(':' + m_inode))
                return true;
        }
        return false;
    }

private:
    int m_fd = -1;
    // Decimal, as /proc/locks prints it. It is matched with the colon before it, so that 234 does
    // not match a file with inode 1234.
    QByteArray m_inode;
};

} // namespace

class UserDictStoreTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void loadLine_data();
    void loadLine();
    void loadSectionsPerDirection();
    void addNewWords();
    void updateDeclined();
    void updateAccepted();
    void addFailures_data();
    void addFailures();
    void unwritableListing();
    void failedListingSaveLeavesEngineAlone();
    void twoInstancesKeepEachOthersWords();
    void wordsTheListingCannotHold_data();
    void wordsTheListingCannotHold();
    void secondTextPerDirection_data();
    void secondTextPerDirection();
    void japaneseDeletion();
    void deleteResults_data();
    void deleteResults();
    void deleteLastWordLeavesEmptySection();
    void clearLeavesSubFolders();
    void changesWaitForTheListingLock_data();
    void changesWaitForTheListingLock();
    void installedWritesOnlyUserData();
};

// One raw line for each row. The last three columns are read only when "taken" is true.
void UserDictStoreTest::loadLine_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("meanings");

    QTest::newRow("full") << line("book", "bUk", "book;;reserve") << true << QByteArray("book")
                          << QByteArray("bUk") << QByteArray("book;;reserve");
    QTest::newRow("empty second text")
        << line("run", "", "run") << true << QByteArray("run") << QByteArray() << QByteArray("run");
    QTest::newRow("blanks around word and value")
        << QByteArray("  go \t=  g\x7fmove  ") << true << QByteArray("go") << QByteArray("g")
        << QByteArray("move");
    // The literals are split after \x7f because "c" and "d" are hex digits and would be read as
    // part of the escape.
    QTest::newRow("text after a second delete is dropped")
        << QByteArray("a=b\x7f"
                      "c\x7f"
                      "d")
        << true << QByteArray("a") << QByteArray("b") << QByteArray("c");
    QTest::newRow("gbk word") << line(u"词语"_s, "", "term") << true << gbk(u"词语"_s)
                              << QByteArray() << QByteArray("term");
    // From here on the line lacks something it needs: a word that is not blank, an equals sign, a
    // delete character and at least one byte of meanings.
    QTest::newRow("no delete character")
        << QByteArray("a=b") << false << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("nothing after the delete")
        << QByteArray("a=b\x7f") << false << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("empty word") << QByteArray("  =b\x7f"
                                              "c")
                                << false << QByteArray() << QByteArray() << QByteArray();
    QTest::newRow("no equals sign") << QByteArray("ab\x7f"
                                                  "c")
                                    << false << QByteArray() << QByteArray() << QByteArray();
}

void UserDictStoreTest::loadLine()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, taken);
    TestProgramFolder program;
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + content + "\r\n"));

    CUserDictStore store;
    // A line that cannot be used is skipped and does not make the load fail, so the answer is 1
    // for the refused rows too.
    QCOMPARE(store.LoadUserWords(), 1);
    const QList<UserWord>& words = store.words(Direction::EnToHans);
    QCOMPARE(words.size(), taken ? 1 : 0);
    if (!taken)
        return;
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, meanings);
    QCOMPARE(words[0].word, word);
    QCOMPARE(words[0].second, second);
    QCOMPARE(words[0].meanings, meanings);
}

void UserDictStoreTest::loadSectionsPerDirection()
{
    TestProgramFolder program;
    QByteArray content;
    // The sections are written from the last direction to the first, so a loader that went by
    // position instead of by section name would fail.
    for (int d = EngineCatalog::kDirectionCount - 1; d >= 0; --d) {
        content += QByteArray("[") + EngineCatalog::engineCode(d) + "]\r\n";
        // Direction d gets d + 1 words, so direction 2 holds w2_0, w2_1 and w2_2. Different counts
        // and names show any mix-up between directions.
        for (int i = 0; i <= d; ++i)
            content += line(QStringLiteral("w%1_%2").arg(d).arg(i), "", "m") + "\r\n";
    }
    QVERIFY(writeBytes(listingPath(program), content));

    CUserDictStore store;
    store.LoadUserWords();
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        const QList<UserWord>& words = store.words(d);
        QCOMPARE(words.size(), d + 1);
        for (int i = 0; i <= d; ++i)
            QCOMPARE(words[i].word, QStringLiteral("w%1_%2").arg(d).arg(i).toLatin1());
    }
    // Loading again replaces, never appends.
    QVERIFY(QFile::remove(listingPath(program)));
    // The same store is used again on purpose of this check: a missing listing has to empty lists
    // that were full a moment ago.
    store.LoadUserWords();
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d)
        QVERIFY(store.words(d).isEmpty());
}

void UserDictStoreTest::addNewWords()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    CUserDictStore store;
    store.LoadUserWords();

    // The last argument is the question asked before a listed word is replaced; it may be null.
    // The flag before it arrives in the engine's log as the inflection field, "0" here and "1" for
    // the next word.
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "Book", "bUk", kNounVerb, "book;;reserve",
                               false, nullptr),
             CUserDictStore::kAdded);
    // Words compare case-sensitively: no update question.
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "book", "", {1, 0}, "volume", true, nullptr),
             CUserDictStore::kAdded);

    QCOMPARE(store.words(Direction::EnToHans).size(), 2);
    // New words go to the end of their section, and an empty second text leaves nothing between
    // the equals sign and the delete character. The literal is split because the "b" of "book" is
    // a hex digit.
    QCOMPARE(readBytes(listingPath(program)), QByteArray("[EnHans]\r\nBook=bUk\x7f"
                                                         "book;;reserve\r\nbook=\x7fvolume\r\n"));
    // The user folder is made for the engine.
    QVERIFY(QFileInfo(UserDictPaths::userFolder(Direction::EnToHans)).isDir());

    const QStringList log = program.callLog(Direction::EnToHans);
    const QString user = program.engineFolder(Direction::EnToHans) + QStringLiteral("User");
    // The path goes to the engine without a trailing slash, once for each of the two words.
    QCOMPARE(callsNamed(log, "SetUserDictPath"),
             QStringList({tabbed({"SetUserDictPath", user}), tabbed({"SetUserDictPath", user})}));
    QCOMPARE(
        callsNamed(log, "AddWord"),
        QStringList({tabbed({"AddWord", "Book", "bUk", "3", "0", "1,3", "book;;reserve", "0", "1"}),
                     tabbed({"AddWord", "book", "", "3", "0", "1", "volume", "1", "1"})}));
    // A fresh engine for each word, closed after it.
    QCOMPARE(callsNamed(log, "InitializeEngine").size(), 2);
    QCOMPARE(callsNamed(log, "CloseEngine").size(), 2);

    // What was saved loads back.
    CUserDictStore reloaded;
    // A second store has only the file to go by, so this checks the saved form and not the memory
    // of the first one.
    reloaded.LoadUserWords();
    QCOMPARE(reloaded.words(Direction::EnToHans).size(), 2);
    QCOMPARE(reloaded.words(Direction::EnToHans)[1].meanings, QByteArray("volume"));
}

void UserDictStoreTest::updateDeclined()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    const QByteArray before = "[EnHans]\r\n" + line("go", "g", "move") + "\r\n";
    QVERIFY(writeBytes(listingPath(program), before));
    CUserDictStore store;
    store.LoadUserWords();

    // Counts the questions, since asking twice would be as wrong as not asking.
    int asked = 0;
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "go", "x", {3, 0}, "walk", false,
                               [&] {
                                   ++asked;
                                   return false;
                               }),
             CUserDictStore::kDeclined);
    QCOMPARE(asked, 1);
    QCOMPARE(store.words(Direction::EnToHans)[0].meanings, QByteArray("move"));
    // Compares bytes, so even a rewrite of the listing with other line ends or another order would
    // show.
    QCOMPARE(readBytes(listingPath(program)), before);
    // Declining loads no engine at all.
    QVERIFY(program.callLog(Direction::EnToHans).isEmpty());
}

void UserDictStoreTest::updateAccepted()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    // The word to be changed stands between two others, so a replacement that removed it and
    // appended it at the end would be noticed.
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + line("a", "", "1") + "\r\n" +
                                                 line("go", "g", "move") + "\r\n" +
                                                 line("z", "", "26") + "\r\n"));
    CUserDictStore store;
    store.LoadUserWords();

    QCOMPARE(store.AddUserWord(Direction::EnToHans, "go", "goU", {3, 0}, "walk;leave", false,
                               [] { return true; }),
             1);
    const QList<UserWord>& words = store.words(Direction::EnToHans);
    QCOMPARE(words.size(), 3);
    QCOMPARE(words[1].word, QByteArray("go"));
    QCOMPARE(words[1].second, QByteArray("goU"));
    QCOMPARE(words[1].meanings, QByteArray("walk;leave"));
    QCOMPARE(readBytes(listingPath(program)), "[EnHans]\r\n" + line("a", "", "1") + "\r\n" +
                                                  line("go", "goU", "walk;leave") + "\r\n" +
                                                  line("z", "", "26") + "\r\n");
    // The replacement reaches the engine as a single AddWord call.
    QCOMPARE(callsNamed(program.callLog(Direction::EnToHans), "AddWord").size(), 1);
}

// The rows fail at different stages: no engine to load, no basic dictionary, no user dictionary,
// and at last the word itself. The outcome must be the same for all of them.
void UserDictStoreTest::addFailures_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QStringList>("control");
    QTest::newRow("engine refuses the word") << true << QStringList{"addResult=1"};
    QTest::newRow("user dictionary refused") << true << QStringList{"userDictResult=-1"};
    QTest::newRow("basic dictionary refused") << true << QStringList{"refuseBasicDict=1"};
    QTest::newRow("engine not installed") << false << QStringList{};
}

void UserDictStoreTest::addFailures()
{
    QFETCH(bool, installed);
    QFETCH(QStringList, control);
    TestProgramFolder program;
    if (installed)
        QVERIFY(program.installEngine(Direction::HansToEn, control));
    const QByteArray before = "[HansEn]\r\n" + line(u"书"_s, "", "book") + "\r\n";
    QVERIFY(writeBytes(listingPath(program), before));
    CUserDictStore store;
    store.LoadUserWords();

    // The first word is listed already, so this is an accepted update; the second one below is
    // new. Both ways must leave the old meaning and the listing as they were.
    QCOMPARE(store.AddUserWord(Direction::HansToEn, gbk(u"书"_s), "", {1, 0}, "volume", false,
                               [] { return true; }),
             CUserDictStore::kFailed);
    QCOMPARE(
        store.AddUserWord(Direction::HansToEn, gbk(u"词"_s), "", {1, 0}, "word", false, nullptr),
        CUserDictStore::kFailed);
    QCOMPARE(store.words(Direction::HansToEn).size(), 1);
    QCOMPARE(store.words(Direction::HansToEn)[0].meanings, QByteArray("book"));
    // Matters most for the row in which the engine refuses the word itself: by then nothing of the
    // attempt may remain in the listing.
    QCOMPARE(readBytes(listingPath(program)), before);
}

void UserDictStoreTest::unwritableListing()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    // A folder in the listing's place cannot be replaced by a save.
    QVERIFY(QDir().mkpath(listingPath(program)));
    CUserDictStore store;
    store.LoadUserWords();

    QCOMPARE(store.AddUserWord(Direction::EnToHans, "go", "", {3, 0}, "move", false, nullptr),
             CUserDictStore::kFailed);
    QVERIFY(store.words(Direction::EnToHans).isEmpty());
    QVERIFY(QFileInfo(listingPath(program)).isDir());
    // When the listing cannot be written the engine must not learn the word.
    QVERIFY(callsNamed(program.callLog(Direction::EnToHans), "AddWord").isEmpty());
}

void UserDictStoreTest::failedListingSaveLeavesEngineAlone()
{
    // The listing can be read (a link to nothing reads as empty) but not
    // saved: the engine must not get the word either, or it would translate
    // a word nobody can see or delete.
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    // The link can only be made in a folder that exists.
    QVERIFY(QDir().mkpath(program.dataFolder()));
    // The folder "gone" is missing, so reading through the link finds no file, and writing through
    // it cannot create one.
    QVERIFY(QFile::link(program.dataFolder() + QStringLiteral("gone/UserDict.INI"),
                        listingPath(program)));
    CUserDictStore store;
    store.LoadUserWords();
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "gamma", "", {1, 0}, "x", false, nullptr),
             CUserDictStore::kFailed);
    QVERIFY(store.words(Direction::EnToHans).isEmpty());
    QVERIFY(callsNamed(program.callLog(Direction::EnToHans), "AddWord").isEmpty());
    // The failed save must not have put a plain file in the link's place.
    QVERIFY(QFileInfo(listingPath(program)).isSymLink());
}

void UserDictStoreTest::twoInstancesKeepEachOthersWords()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    CUserDictStore a;
    CUserDictStore b;
    // Both stores load the empty state first, so each later change starts from memory that the
    // other store has made out of date.
    a.LoadUserWords();
    b.LoadUserWords();
    QCOMPARE(a.AddUserWord(Direction::EnToHans, "alpha", "", {1, 0}, "1", false, nullptr),
             CUserDictStore::kAdded);
    // In its own memory b knows no word at this point. The listing keeps "alpha" only if b reads
    // the file again before it saves.
    QCOMPARE(b.AddUserWord(Direction::EnToHans, "beta", "", {1, 0}, "2", false, nullptr),
             CUserDictStore::kAdded);
    QCOMPARE(readBytes(listingPath(program)),
             "[EnHans]\r\n" + line("alpha", "", "1") + "\r\n" + line("beta", "", "2") + "\r\n");
    // The second instance sees the first one's word with its own change.
    QCOMPARE(b.words(Direction::EnToHans).size(), 2);

    // A word deleted by one instance does not come back through the other.
    QCOMPARE(a.DeleteUserWord(Direction::EnToHans, "alpha"), 1);
    // b still has "alpha" in memory from its last change and must drop it instead of writing it
    // back.
    QCOMPARE(b.AddUserWord(Direction::EnToHans, "gamma", "", {1, 0}, "3", false, nullptr),
             CUserDictStore::kAdded);
    QCOMPARE(readBytes(listingPath(program)),
             "[EnHans]\r\n" + line("beta", "", "2") + "\r\n" + line("gamma", "", "3") + "\r\n");
    // A word the other instance added meanwhile is updated in its place.
    QCOMPARE(a.AddUserWord(Direction::EnToHans, "gamma", "", {1, 0}, "4", false, nullptr), 1);
    // "4" has replaced "3" although a had not loaded "gamma" before. Without a question function
    // the update is made unasked.
    QCOMPARE(readBytes(listingPath(program)),
             "[EnHans]\r\n" + line("beta", "", "2") + "\r\n" + line("gamma", "", "4") + "\r\n");
    // a now holds "beta" and "gamma", both of which came from b.
    QCOMPARE(a.words(Direction::EnToHans).size(), 2);
}

// A line is split at its first equals sign. A second text "a=b" therefore survives, while the word
// "E=mc2" would come back as the word "E" with "mc2=" as its second text.
void UserDictStoreTest::wordsTheListingCannotHold_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<QByteArray>("meanings");
    QTest::addColumn<bool>("taken");

    // Taken: each loads back as it was given.
    QTest::newRow("equals sign in the second text")
        << QByteArray("ab") << QByteArray("a=b") << QByteArray("x") << true;
    QTest::newRow("brackets inside the word")
        << QByteArray("a[1]") << QByteArray() << QByteArray("x") << true;
    // Only blanks and tabs at the ends of a word are trimmed; inside they are kept.
    QTest::newRow("tab inside the word")
        << QByteArray("a\tb") << QByteArray() << QByteArray("x") << true;
    // Refused: written, each would load back as another word or as none, or
    // would hide the words listed after it.
    QTest::newRow("equals sign in the word")
        << QByteArray("E=mc2") << QByteArray() << QByteArray("x") << false;
    QTest::newRow("word like a section name")
        << QByteArray("[sic]") << QByteArray() << QByteArray("x") << false;
    // The written line would start with "[" and end with "]", though neither the word nor the
    // meanings look like a section name alone. The check therefore has to consider the whole line.
    QTest::newRow("section name across the line")
        << QByteArray("[a") << QByteArray() << QByteArray("b]") << false;
    // A semicolon at the start would turn the line into a comment.
    QTest::newRow("word like a comment")
        << QByteArray(";-)") << QByteArray() << QByteArray("x") << false;
    QTest::newRow("line break in the word")
        << QByteArray("a\nb") << QByteArray() << QByteArray("x") << false;
    // The second line would open the HansEn section, and the words after it would move to another
    // direction.
    QTest::newRow("line break in the meanings")
        << QByteArray("ab") << QByteArray() << QByteArray("x\r\n[HansEn]") << false;
    // Written as ab=a, delete, b, delete, x, the line would load with the second text "a" and the
    // meanings "b", and the "x" would be dropped.
    QTest::newRow("delete character in the second text") << QByteArray("ab")
                                                         << QByteArray("a\x7f"
                                                                       "b")
                                                         << QByteArray("x") << false;
    // Loading trims the word, so it would come back as "ab" and no longer equal what was given.
    QTest::newRow("blanks around the word")
        << QByteArray(" ab ") << QByteArray() << QByteArray("x") << false;
    // Trimmed, nothing would be left of the word, and a line with an empty word is skipped.
    QTest::newRow("only blanks") << QByteArray("   ") << QByteArray() << QByteArray("x") << false;
    // A line with nothing after the delete character is skipped on loading.
    QTest::newRow("no meanings") << QByteArray("ab") << QByteArray() << QByteArray() << false;
}

void UserDictStoreTest::wordsTheListingCannotHold()
{
    QFETCH(QByteArray, word);
    QFETCH(QByteArray, second);
    QFETCH(QByteArray, meanings);
    QFETCH(bool, taken);
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    CUserDictStore store;
    store.LoadUserWords();
    // One word goes in before the tested one and one after it, so damage to the lines on either
    // side is seen.
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "alpha", "", {1, 0}, "1", false, nullptr),
             CUserDictStore::kAdded);
    const QByteArray before = readBytes(listingPath(program));

    QCOMPARE(store.AddUserWord(Direction::EnToHans, word, second, {1, 0}, meanings, false, nullptr),
             taken ? CUserDictStore::kAdded : CUserDictStore::kFailed);
    // The store must still work after a refusal, and this word would vanish on reload if the
    // tested one had hidden what follows it.
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "omega", "", {1, 0}, "2", false, nullptr),
             CUserDictStore::kAdded);

    // The listing loads back what the store holds, and the engine got only those words.
    CUserDictStore reloaded;
    reloaded.LoadUserWords();
    // The three parts are joined with a bar so that a failed comparison prints readable text:
    // "alpha||1" is a word with an empty second text.
    QStringList listed;
    QStringList held;
    for (const UserWord& entry : reloaded.words(Direction::EnToHans))
        listed << QString::fromLatin1(entry.word + '|' + entry.second + '|' + entry.meanings);
    for (const UserWord& entry : store.words(Direction::EnToHans))
        held << QString::fromLatin1(entry.word + '|' + entry.second + '|' + entry.meanings);
    QCOMPARE(listed, held);
    // "alpha" and "omega" are there in either case; the tested word makes three.
    QCOMPARE(listed.size(), taken ? 3 : 2);
    QCOMPARE(listed.first(), QStringLiteral("alpha||1"));
    QCOMPARE(listed.last(), QStringLiteral("omega||2"));
    // A refused word must not reach the engine, so the count of calls equals the count of listed
    // words.
    QCOMPARE(callsNamed(program.callLog(Direction::EnToHans), "AddWord").size(), taken ? 3 : 2);
    // "omega" is appended, so after a refusal the older content must still stand unchanged at the
    // start of the file.
    if (!taken)
        QVERIFY(readBytes(listingPath(program)).startsWith(before));
}

// "engineTexts" holds the first two fields of the AddWord call as logged, where "(null)" is a null
// pointer and not an empty text. "storedSecond" is what the store keeps.
void UserDictStoreTest::secondTextPerDirection_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QStringList>("engineTexts");
    QTest::addColumn<QString>("storedSecond");

    QTest::newRow("english, empty phonetic passed as empty text")
        << int(Direction::EnToHant) << "run"
        << "" << QStringList{"run", ""} << "";
    // For Japanese the order is turned round: the second text goes to the engine first and the
    // word after it.
    QTest::newRow("japanese with kanji, kanji first")
        << int(Direction::JaToHans) << u"たべる"_s << u"食べる"_s
        << QStringList{u"食べる"_s, u"たべる"_s} << u"食べる"_s;
    // A missing second text is a null pointer here, unlike the empty text that English passes.
    QTest::newRow("japanese kana only, no kanji text")
        << int(Direction::JaToHant) << u"すし"_s << "" << QStringList{"(null)", u"すし"_s} << "";
    // The given second text is dropped twice: the engine gets a null pointer and the store keeps
    // an empty text.
    QTest::newRow("chinese, never a second text")
        << int(Direction::HantToEn) << u"書"_s << "ignored" << QStringList{u"書"_s, "(null)"} << "";
}

void UserDictStoreTest::secondTextPerDirection()
{
    QFETCH(int, direction);
    QFETCH(QString, word);
    QFETCH(QString, second);
    QFETCH(QStringList, engineTexts);
    QFETCH(QString, storedSecond);
    TestProgramFolder program;
    QVERIFY(program.installEngine(direction));
    CUserDictStore store;
    store.LoadUserWords();

    QCOMPARE(store.AddUserWord(direction, gbk(word), gbk(second), {1, 0}, gbk(u"意思"_s), false,
                               nullptr),
             CUserDictStore::kAdded);
    const QStringList added = callsNamed(program.callLog(direction), "AddWord");
    QCOMPARE(added.size(), 1);
    // Only the two texts differ between the rows; the fields after them are the same for all
    // directions.
    QCOMPARE(added[0], tabbed(QStringList{"AddWord"} + engineTexts +
                              QStringList{"3", "0", "1", u"意思"_s, "0", "1"}));
    QCOMPARE(store.words(direction)[0].second, gbk(storedSecond));
}

// DeleteUserWord() is given the word alone, so the second text that the engine needs has to come
// from the stored entry.
void UserDictStoreTest::japaneseDeletion()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::JaToHans));
    QVERIFY(writeBytes(listingPath(program), "[JaHans]\r\n" +
                                                 line(u"たべる"_s, u"食べる"_s, u"吃"_s) + "\r\n" +
                                                 line(u"すし"_s, "", u"寿司"_s) + "\r\n"));
    CUserDictStore store;
    store.LoadUserWords();

    QCOMPARE(store.DeleteUserWord(Direction::JaToHans, gbk(u"すし"_s)), 1);
    QCOMPARE(store.DeleteUserWord(Direction::JaToHans, gbk(u"たべる"_s)), 1);
    // The entry without a second text gives a null pointer as the first argument, in line with how
    // such a word is added.
    QCOMPARE(callsNamed(program.callLog(Direction::JaToHans), "DeleteWord"),
             QStringList({tabbed({"DeleteWord", "(null)", u"すし"_s, "3", "0"}),
                          tabbed({"DeleteWord", u"食べる"_s, u"たべる"_s, "3", "0"})}));
    QVERIFY(store.words(Direction::JaToHans).isEmpty());
}

// "userFolder" tells whether the folder exists before the deletion. Two rows share the answer -1
// and differ only in this, with opposite results.
void UserDictStoreTest::deleteResults_data()
{
    QTest::addColumn<QStringList>("control");
    QTest::addColumn<bool>("userFolder");
    QTest::addColumn<int>("result");
    QTest::newRow("done") << QStringList{} << false << 1;
    QTest::newRow("3 also counts as done") << QStringList{"deleteResult=3"} << false << 1;
    QTest::newRow("engine refuses") << QStringList{"deleteResult=1"} << false << 0;
    QTest::newRow("user dictionary path refused") << QStringList{"userDictResult=-1"} << true << 0;
    // The shipped engines refuse a folder that is not there: it holds none of
    // the words, so they only leave the listing.
    QTest::newRow("no user folder, refused") << QStringList{"userDictResult=-1"} << false << 1;
    // Only -1 from SetUserDictPath fails a deletion.
    QTest::newRow("other user dictionary answer") << QStringList{"userDictResult=2"} << false << 1;
    // The missing user folder excuses only a refused user path; without the basic dictionary the
    // deletion fails all the same.
    QTest::newRow("basic dictionary refused") << QStringList{"refuseBasicDict=1"} << false << 0;
}

void UserDictStoreTest::deleteResults()
{
    QFETCH(QStringList, control);
    QFETCH(bool, userFolder);
    QFETCH(int, result);
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans, control));
    if (userFolder)
        QVERIFY(QDir().mkpath(UserDictPaths::userFolder(Direction::EnToHans)));
    const QByteArray before =
        "[EnHans]\r\n" + line("a", "", "1") + "\r\n" + line("b", "", "2") + "\r\n";
    QVERIFY(writeBytes(listingPath(program), before));
    CUserDictStore store;
    store.LoadUserWords();

    QCOMPARE(store.DeleteUserWord(Direction::EnToHans, "a"), result);
    // A deletion that fails must keep the word in memory as well as in the listing.
    QCOMPARE(store.words(Direction::EnToHans).size(), result ? 1 : 2);
    QCOMPARE(readBytes(listingPath(program)),
             result ? "[EnHans]\r\n" + line("b", "", "2") + "\r\n" : before);
    // Deleting does not make the user folder.
    QCOMPARE(QFileInfo::exists(UserDictPaths::userFolder(Direction::EnToHans)), userFolder);
    // With the basic dictionary refused, the call for the user path is not checked. In the other
    // rows it must come exactly once, even when there is no user folder.
    if (!control.contains("refuseBasicDict=1")) {
        QCOMPARE(callsNamed(program.callLog(Direction::EnToHans), "SetUserDictPath"),
                 QStringList{tabbed(
                     {"SetUserDictPath", program.engineFolder(Direction::EnToHans) + "User"})});
    }
}

// The section name stays when its last word goes, and the section of the other direction is not
// touched.
void UserDictStoreTest::deleteLastWordLeavesEmptySection()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::HantToEn));
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + line("a", "", "1") +
                                                 "\r\n[HantEn]\r\n" + line("b", "", "2") + "\r\n"));
    CUserDictStore store;
    store.LoadUserWords();
    QCOMPARE(store.DeleteUserWord(Direction::HantToEn, "b"), 1);
    QCOMPARE(readBytes(listingPath(program)),
             "[EnHans]\r\n" + line("a", "", "1") + "\r\n[HantEn]\r\n");
    // For Chinese the second argument is a null pointer, as it is when a word is added.
    QCOMPARE(callsNamed(program.callLog(Direction::HantToEn), "DeleteWord"),
             QStringList{tabbed({"DeleteWord", "b", "(null)", "3", "0"})});
}

void UserDictStoreTest::clearLeavesSubFolders()
{
    TestProgramFolder program;
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + line("a", "", "1") + "\r\n"));
    QStringList files;
    for (int d : {int(Direction::EnToHans), int(Direction::JaToHant), int(Direction::HantToEn)}) {
        const QString folder = UserDictPaths::userFolder(d);
        // Each direction gets an ordinary file with content and an empty hidden one, so a clearing
        // that passes over dot files is caught.
        files << folder + "user.dic" << folder + ".hidden";
        QVERIFY(writeBytes(files[files.size() - 2], "data"));
        QVERIFY(writeBytes(files.last(), ""));
    }
    // Lies in a direction that also has files to be removed, so the folder is surely visited and
    // the sub-folder left alone.
    const QString kept = UserDictPaths::userFolder(Direction::JaToHant) + "sub/kept.dic";
    QVERIFY(writeBytes(kept, "kept"));
    // Beside the user folder, not in it.
    const QString engineFile = program.engineFolder(Direction::EnToHans) + "EnHans.so";
    QVERIFY(writeBytes(engineFile, "engine"));

    // Needs no store object and no loaded engine: none is installed in this test.
    CUserDictStore::ClearUserDictionaries();

    QVERIFY(!QFileInfo::exists(listingPath(program)));
    for (const QString& file : std::as_const(files))
        QVERIFY2(!QFileInfo::exists(file), qPrintable(file));
    QCOMPARE(readBytes(kept), QByteArray("kept"));
    QCOMPARE(readBytes(engineFile), QByteArray("engine"));
    CUserDictStore store;
    store.LoadUserWords();
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d)
        QVERIFY(store.words(d).isEmpty());
}

// "after" lists the English words expected once the lock is free: an added word joins the old one,
// a clear leaves none, and an import replaces what was there.
void UserDictStoreTest::changesWaitForTheListingLock_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QByteArrayList>("after");
    QTest::newRow("add") << QStringLiteral("add") << QByteArrayList{"old", "new"};
    QTest::newRow("clear") << QStringLiteral("clear") << QByteArrayList{};
    QTest::newRow("import") << QStringLiteral("import") << QByteArrayList{"imported"};
    // Reading, too: an export while another instance writes could take half its change.
    QTest::newRow("export") << QStringLiteral("export") << QByteArrayList{"old"};
}

void UserDictStoreTest::changesWaitForTheListingLock()
{
    // Another instance holds the lock (adding a word, say): the change waits
    // for it and leaves the listing alone until then.
    QFETCH(QString, change);
    QFETCH(QByteArrayList, after);
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    const QString listing = listingPath(program);
    const QString exchange = program.dataFolder() + QStringLiteral("words.udt");
    const QString exported = program.dataFolder() + QStringLiteral("exported.udt");
    // The listing is first written as the import shall bring it and exported, then overwritten
    // with "old". The two contents tell later which of them is in place.
    QVERIFY(writeBytes(listing, "[EnHans]\r\n" + line("imported", "", "2") + "\r\n"));
    QCOMPARE(UserDictExchange::ExportUserDict(exchange), 1);
    const QByteArray before = "[EnHans]\r\n" + line("old", "", "1") + "\r\n";
    QVERIFY(writeBytes(listing, before));

    CUserDictStore store;
    store.LoadUserWords();
    // The order must match the list of names below, which turns the row's change into an index:
    // "export" is the last in both. A new change has to be put in the same place in both.
    const std::function<bool()> changes[] = {
        [&] {
            return store.AddUserWord(Direction::EnToHans, "new", "", {1, 0}, "3", false, nullptr) ==
                   CUserDictStore::kAdded;
        },
        [] { return CUserDictStore::ClearUserDictionaries(); },
        [&] { return UserDictExchange::ImportUserDict(exchange) == UserDictExchange::Imported; },
        [&] { return UserDictExchange::ExportUserDict(exported) == 1; },
    };
    const int which = int(QStringList{"add", "clear", "import", "export"}.indexOf(change));

    // The lock is on a file of its own beside the listing. It has to be held before the worker
    // starts, or the change could be over before anyone waits.
    HeldLock other(listing + QStringLiteral(".lock"));
    QVERIFY(other.held());
    // Needs no atomic type: the worker writes it, and it is read only after join().
    bool done = false;
    // The change uses locals of this function by reference, so the thread must end before they go.
    // The guard below is declared later and therefore runs first.
    std::thread worker([&] { done = changes[which](); });
    // A failed check returns early; the worker must still end.
    const auto joined = qScopeGuard([&] {
        // The release has to come before the join, or the worker would stay blocked on the lock
        // and the join would not return.
        other.release();
        // Not joinable any more after a normal run. Destroying a thread that still is would end
        // the whole program.
        if (worker.joinable())
            worker.join();
    });
    // Only when the kernel shows a waiter is it known that the change has reached the lock.
    // Without this the checks below could pass merely because the worker had not started.
    QTRY_VERIFY(other.waitedFor());
    QCOMPARE(readBytes(listing), before);
    // The export must wait before it makes its target file, not just before it fills it.
    QVERIFY(!QFile::exists(exported));
    other.release();
    worker.join();
    QVERIFY(done);
    if (change == QLatin1String("export")) {
        // What it wrote is the listing as the lock's holder left it.
        QVERIFY(CUserDictStore::ClearUserDictionaries());
        QCOMPARE(UserDictExchange::ImportUserDict(exported), int(UserDictExchange::Imported));
        // The listing was cleared and then imported, so these bytes can only come from the
        // exported file.
        QCOMPARE(readBytes(listing), before);
    }

    CUserDictStore reloaded;
    reloaded.LoadUserWords();
    QByteArrayList words;
    for (const UserWord& entry : reloaded.words(Direction::EnToHans))
        words << entry.word;
    // Compares words and order; "new" must follow "old", which was listed first.
    QCOMPARE(words, after);
}

void UserDictStoreTest::installedWritesOnlyUserData()
{
    TestProgramFolder program(TestProgramFolder::Layout::Installed);
    QVERIFY(program.installEngine(Direction::EnToHans));
    QVERIFY(program.installEngine(Direction::JaToHans));
    // Written before the snapshot below, so it counts as part of the installed program.
    QVERIFY(program.writeProfDict("[EnHans]\r\nUser=1\r\n"));
    // The engine's call log is the only file the test engine adds to its folder.
    const auto programFiles = [&program] {
        QStringList files;
        QDirIterator it(program.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!path.endsWith(QLatin1String("testengine.log")))
                files << path;
        }
        // QDirIterator promises no order, so the names are sorted to make two snapshots
        // comparable.
        files.sort();
        return files;
    };
    const QStringList before = programFiles();

    CUserDictStore store;
    store.LoadUserWords();
    QCOMPARE(store.AddUserWord(Direction::EnToHans, "apple", "", {1, 0}, "apple", false, nullptr),
             CUserDictStore::kAdded);
    QCOMPARE(store.AddUserWord(Direction::JaToHans, "sushi", "", {1, 0}, "sushi", false, nullptr),
             CUserDictStore::kAdded);
    // Adds and then deletes in one direction, so both kinds of change are covered by the check of
    // the program folder.
    QCOMPARE(store.DeleteUserWord(Direction::JaToHans, "sushi"), 1);

    // The Japanese section is empty but still named. The literal is split because the "a" of
    // "apple" is a hex digit.
    QCOMPARE(readBytes(listingPath(program)), QByteArray("[EnHans]\r\napple=\x7f"
                                                         "apple\r\n[JaHans]\r\n"));
    for (int d : {int(Direction::EnToHans), int(Direction::JaToHans)}) {
        const QString user = program.userFolder(d);
        // The engine's library stays in the program folder, but the folder for the user's words
        // must lie below the home that the XDG variables point to.
        QVERIFY(user.startsWith(program.userHome()));
        QVERIFY(QFileInfo(user).isDir());
        const QStringList calls = callsNamed(program.callLog(d), "SetUserDictPath");
        // Without this the loop below would pass with no call to look at.
        QVERIFY(!calls.isEmpty());
        for (const QString& call : calls)
            QCOMPARE(call, tabbed({"SetUserDictPath", user}));
    }
    QCOMPARE(programFiles(), before);

    CUserDictStore::ClearUserDictionaries();
    QVERIFY(!QFileInfo::exists(listingPath(program)));
    // Clearing, too, must neither remove nor add a file in the program folder.
    QCOMPARE(programFiles(), before);
}

QTEST_APPLESS_MAIN(UserDictStoreTest)
#include "tst_userdictstore.moc"
