// Our dictionary engines, driven through the application's own binding from
// a temporary program folder that links to the engines the build produced.

#include "CodePage.h"
#include "FileSizeLimit.h"
#include "ScopedEnvironment.h"
#include "TechnicalTokens.h"
#include "TransEngine.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <opencc/opencc.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// A direction is a number from 0 to 5 that indexes this table and kCodes side by side, so the two
// must keep the same order. Other code reads meaning into the numbers as well: 1 and 3 are checked
// as Traditional output, and 4 and above as English output. Direction 2, for example, is folder
// JaToHans with code JaHans.
const char* const kFolders[] = {"EnToHans", "EnToHant", "JaToHans",
                                "JaToHant", "HansToEn", "HantToEn"};
// The code names the engine library (EnHans.so) and is also the section name that the tests write
// into ProfDict.INI and engines.conf.
const char* const kCodes[] = {"EnHans", "EnHant", "JaHans", "JaHant", "HansEn", "HantEn"};

// The result ends in a slash, so callers append a relative name directly.
QString builtFolder()
{
    return QString::fromUtf8(PARLEX_BUILT_PROGRAM_DIR) + QLatin1Char('/');
}

// A program folder of its own for each test, with the built engines linked in,
// and a data folder of its own for the user words.
class ProgramFolder
{
public:
    ProgramFolder() : m_data("XDG_DATA_HOME", QFile::encodeName(m_dir.path() + "/data"))
    {
        // The old value has to be read before the next line replaces it; the destructor puts it
        // back.
        m_previous = qgetenv("PARLEX_PROGRAM_DIR");
        qputenv("PARLEX_PROGRAM_DIR", QFile::encodeName(path()));
        // The INI is copied, not linked, because several tests rewrite it through write(), which
        // truncates the file in place. Through a link, that would empty the INI of the build
        // itself.
        QFile::copy(builtFolder() + QStringLiteral("ProfDict.INI"),
                    path() + QStringLiteral("ProfDict.INI"));
    }
    ~ProgramFolder() { qputenv("PARLEX_PROGRAM_DIR", m_previous); }

    QString path() const { return m_dir.path() + QLatin1Char('/'); }
    // Ends in a slash like path(). The index is used unchecked, so d must be 0 to 5.
    QString engineFolder(int d) const
    {
        return path() + QStringLiteral("Engines/") + QLatin1String(kFolders[d]) + QLatin1Char('/');
    }
    // Where the engine keeps the direction's user words.
    QString userFolder(int d) const
    {
        // This path lies below the directory that m_data sets as XDG_DATA_HOME, so words added by
        // a test land in its temporary folder and not in the data of the person running it.
        return m_dir.path() + QStringLiteral("/data/Velmoran/Engines/") +
               QLatin1String(kFolders[d]) + QStringLiteral("/User/");
    }
    // Links the library, lexicon and glossary; withLexicon false leaves DCT out.
    bool install(int d, bool withLexicon = true)
    {
        const QString from = builtFolder() + QStringLiteral("Engines/") +
                             QLatin1String(kFolders[d]) + QLatin1Char('/');
        const QString to = engineFolder(d);
        QStringList files = {QLatin1String(kCodes[d]) + QStringLiteral(".so"),
                             QStringLiteral("Computing.dic")};
        // Tests that put their own DCT in place leave the link out. Writing to a linked DCT would
        // go through to the lexicon of the build and spoil it for the other tests.
        if (withLexicon)
            files << QStringLiteral("DCT");
        if (!QDir().mkpath(to))
            return false;
        // A link that already exists makes QFile::link fail, so a direction can be installed once
        // per folder. The link does not need its target to exist: a file the build did not produce
        // is noticed when the engine is loaded, not here.
        for (const QString& f : files)
            if (!QFile::link(from + f, to + f))
                return false;
        return true;
    }
    bool write(const QString& relative, const QByteArray& bytes) const
    {
        QFile file(path() + relative);
        // The parent folders are made first, so a test can write to a path whose folders do not
        // exist yet.
        QDir().mkpath(QFileInfo(file).path());
        // Truncating keeps the same file on disk and only changes its content. Tests that need a
        // different file under the same name write a ".new" file and rename it over the old one. A
        // short write counts as failure.
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
               file.write(bytes) == bytes.size();
    }

private:
    // The order of these members matters. m_data is initialised from m_dir.path(), so m_dir must
    // be declared before it; on destruction m_data goes first and the directory is removed after
    // it.
    QTemporaryDir m_dir;
    ScopedEnvironment m_data;
    QByteArray m_previous;
};

// What one call of the engine gave. The text is filled only for result 0; -1 means that no call
// was made, and 99 is the mark translate() sets when the engine wrote outside its room.
struct Translation
{
    int result = -1;
    QString text;
};

// Runs one sentence through the engine with room for eight units per source unit and sixteen guard
// units behind it that the engine is not told about. "You may go." has 11 units, so the capacity
// is 88, the buffer holds 104, and units 88 to 103 must still be '#' afterwards. An empty sentence
// gives a capacity of 0, which leaves no room for a terminator.
Translation translate(CTransEngine& engine, const QString& sentence)
{
    const std::u16string source = sentence.toStdU16String();
    const int capacity = int(source.size()) * 8;
    std::vector<char16_t> buffer(size_t(capacity) + 16, u'#');
    Translation t;
    t.result = engine.SimpleTransSent(source.c_str(), buffer.data(), capacity, 0);
    // Overwriting the result also keeps the text empty, so an overrun shows up as a failed
    // translation in the tests that only expect 0.
    for (size_t i = size_t(capacity); i < buffer.size(); ++i)
        if (buffer[i] != u'#')
            t.result = 99; // wrote past its capacity
    // fromUtf16 without a length reads up to the terminator, so the buffer is read only after a
    // success. The guard units hold no zero that would stop it after a failure.
    if (t.result == 0)
        t.text = QString::fromUtf16(buffer.data());
    return t;
}

// Covers hiragana and katakana (U+3041 to U+30FF) and half-width katakana (U+FF66 to U+FF9F). The
// middle dot U+30FB is left out because it is punctuation. The combining voiced marks U+3099 and
// U+309A lie inside the range, so a mark left behind by decomposed kana counts as kana too.
bool hasKana(const QString& s)
{
    for (QChar c : s)
        if ((c.unicode() >= 0x3041 && c.unicode() <= 0x30FF && c.unicode() != 0x30FB) ||
            (c.unicode() >= 0xFF66 && c.unicode() <= 0xFF9F))
            return true;
    return false;
}

// Looks at single UTF-16 units, so ideographs outside the basic plane, which are stored as
// surrogate pairs, are not counted.
bool hasHan(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x3400 && c.unicode() <= 0x9FFF)
            return true;
    return false;
}

// True when half of a surrogate pair stands alone, which is what cutting text in the middle of a
// character leaves. A proper pair such as D83D DE00 is stepped over as one; D800 followed by a
// space is reported.
bool hasLoneSurrogate(const QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

// OpenCC's own verdict: a text already in the script (Taiwan forms for
// Traditional) converts to itself.
QString openccConvert(const char* config, const QString& text)
{
    // opencc_open signals failure with -1 cast to the handle type, not with null. The text
    // returned then differs from what an engine gives, so a missing configuration fails the
    // comparison in checkScript instead of passing unnoticed.
    opencc_t cc = opencc_open(config);
    if (cc == reinterpret_cast<opencc_t>(-1))
        return QStringLiteral("<no opencc>");
    const QByteArray utf8 = text.toUtf8();
    // The converted string belongs to the caller and has to go back through
    // opencc_convert_utf8_free, after it has been copied into a QString.
    char* converted = opencc_convert_utf8(cc, utf8.constData(), size_t(utf8.size()));
    const QString out = QString::fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    opencc_close(cc);
    return out;
}

// English output may hold neither Han nor kana. Chinese output may hold no kana and must come back
// unchanged from OpenCC: s2tw for directions 1 and 3, t2s for 0 and 2. A failed check returns from
// this helper only, so the calling test records the failure and runs on.
void checkScript(int direction, const QString& out)
{
    QVERIFY2(!hasLoneSurrogate(out), qPrintable(out));
    if (direction >= 4) {
        QVERIFY2(!hasHan(out) && !hasKana(out), qPrintable(out));
        return;
    }
    QVERIFY2(!hasKana(out), qPrintable(out));
    if (direction == 1 || direction == 3)
        QCOMPARE(openccConvert("s2tw.json", out), out);
    else
        QCOMPARE(openccConvert("t2s.json", out), out);
}

} // namespace

// Qt Test calls the private slots as tests and runs each one once per row of its _data slot. The
// tests share no program folder: each builds a ProgramFolder, installs a direction and only then
// loads an engine from it. Load has to return 1 first; after that come the glossaries or user
// words, and then the translation. Result codes differ by call: Load gives 1 for success, while
// ExtractSentenceW, SimpleTransSent, AddWord and DeleteWord give 0.
class DictionaryEnginesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void splitsSentences_data();
    void splitsSentences();
    void translatesGist_data();
    void translatesGist();
    void grammar_data();
    void grammar();
    void spaceOnlyBetweenSentences();
    void indentationStays_data();
    void indentationStays();
    void technicalTokensIntact_data();
    void technicalTokensIntact();
    void foreignWordsStayWhole_data();
    void foreignWordsStayWhole();
    void userWordsWin_data();
    void userWordsWin();
    void professionalGlossary_data();
    void professionalGlossary();
    void glossaryReadAgainWhenChanged();
    void settledGlossaryReadAgainWhenChanged_data();
    void settledGlossaryReadAgainWhenChanged();
    void halfWidthGlossaryWords();
    void decomposedKanaAsComposed_data();
    void decomposedKanaAsComposed();
    void badInput_data();
    void badInput();
    void fitsItsRoom_data();
    void fitsItsRoom();
    void refusesDamagedLexicon_data();
    void refusesDamagedLexicon();
    void lexiconReplacedBetweenLoads();
    void libraryReplacedBetweenLoads();
    void updatedUserWordKeepsOneLine();
    void updatedJapaneseWordKeepsOneLine();
    void userWordsDifferingInCase_data();
    void userWordsDifferingInCase();
    void unwritableUserFolderKeepsWords();
    void userWordStartingWithHash();
    void serverSwitch_data();
    void serverSwitch();

private:
    QTemporaryDir m_config; // an empty configuration: every slot is a dictionary engine
};

void DictionaryEnginesTest::initTestCase()
{
    // When this fails, Qt Test runs none of the other tests, so a build without engines is
    // reported once and not as a long row of load failures.
    QVERIFY(QFile::exists(builtFolder() + QStringLiteral("Engines/EnToHans/EnHans.so")));
    // Without this, an engines.conf in the home of the person running the tests could switch a
    // slot to the server engine. serverSwitch sets its own directory over this one.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

void DictionaryEnginesTest::splitsSentences_data()
{
    // The marks stand where one piece has to end and the next begin. Blanks and line ends after a
    // sentence belong to the piece before them, so "at noon. |Then" expects the space on the first
    // piece. Since "|" is the separator, a row cannot use it as text.
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("marked"); // sentences joined by "|"

    // The points of "Dr.", "Mr." and "e.g." must not end the sentence; only the one after "noon"
    // does.
    QTest::newRow("en abbreviations")
        << 0 << "Dr. Lee met Mr. Smith, e.g. at noon. |Then they left.";
    // The full stop stands inside the quotation marks, and the closing mark and the space after it
    // still belong to the sentence it ends.
    QTest::newRow("en quote") << 1 << "She said \"Go home.\" |He went.";
    // A line end closes a piece even without a full stop, and "\r\n" stays together on the first
    // piece.
    QTest::newRow("en line end") << 0 << "One line\r\n|Next line.";
    // The question mark stands before the closing bracket, so the piece has to run on to take the
    // bracket in.
    QTest::newRow("ja marks") << 2 << QString::fromUtf8("「本当？」|彼は笑った。|もう帰ろう！");
    // Lengths count the caller's units: "ｶﾞ" is two of them, though it translates as one kana.
    QTest::newRow("ja half-width")
        << 3 << QString::fromUtf8("｢ﾊﾟﾝ｣はおいしい！|ｶﾞｲﾄﾞﾌﾞｯｸを買った｡|ｺｰﾋｰを飲みました。");
    QTest::newRow("zh marks") << 4 << QString::fromUtf8("你好！|我叫小明。|你呢？");
    QTest::newRow("zh quote") << 5 << QString::fromUtf8("他說：「走吧。」|我們走了。");
    // A hard-wrapped Chinese text breaks lines inside words; "语" alone was a sentence.
    QTest::newRow("zh line wrapped inside a word")
        << 4 << QString::fromUtf8("支持本地化。|语\n    言环境的支持。|下一行\n|  Next line");
}

// Cuts a text the way a caller does, by asking for one sentence after another, and compares the
// pieces with those marked in the row. A newline between two Chinese characters does not end a
// sentence, but one before a Latin word does, and the blanks after that newline open the next
// piece.
void DictionaryEnginesTest::splitsSentences()
{
    QFETCH(int, direction);
    QFETCH(QString, marked);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);

    const QStringList expected = marked.split(QLatin1Char('|'));
    const std::u16string text = expected.join(QString()).toStdU16String();
    QStringList pieces;
    int state = 0;
    size_t at = 0;
    while (at < text.size()) {
        // The length goes both ways: it enters as the units still left and returns as the length
        // of the next sentence. For "One line\r\nNext line." it goes in as 20 and must return 10,
        // then goes in as 10 and returns 10.
        int n = int(text.size() - at);
        QCOMPARE(engine.ExtractSentenceW(text.c_str() + at, &n, &state, 0), 0);
        pieces << QString::fromStdU16String(text.substr(at, size_t(n)));
        at += size_t(n);
    }
    QCOMPARE(pieces, expected);
    // With nothing left, the call must report failure, which is how a caller learns that the text
    // is used up.
    int none = 0;
    QVERIFY(engine.ExtractSentenceW(text.c_str() + at, &none, &state, 0) != 0);
}

// These rows look for fragments, not whole sentences, so word order and the words around them are
// free. Matching is by substring and minds case: "apple" also accepts "apples", while "Today"
// needs its capital. The grammar rows pin whole sentences.
void DictionaryEnginesTest::translatesGist_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("expected"); // all must appear

    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("en-hans weather")
        << 0 << "The weather is cold today." << QStringList{u("天气"), u("很冷"), u("今天")};
    QTest::newRow("en-hans title") << 0 << "Mr. Brown teaches history at the school."
                                   << QStringList{u("Brown先生"), u("历史"), u("学校")};
    QTest::newRow("en-hans inflected")
        << 0 << "The students bought apples." << QStringList{u("学生"), u("苹果")};
    // Dates and times went word by word: "可能3，2024" ("may"), "10:30。m。".
    QTest::newRow("en-hans date") << 0 << "The meeting is on May 3, 2024."
                                  << QStringList{u("2024年5月3日")};
    // The point of "Jan." must not be taken for a sentence end, the ordinal ending has to go, and
    // a month with a year but no day puts the year first.
    QTest::newRow("en-hans short month, ordinal, month of a year")
        << 0 << "We met on Jan. 5th and in March 2023." << QStringList{u("1月5日"), u("2023年3月")};
    // "May" is a month only with a date around it; here it has to stay the verb.
    QTest::newRow("en-hans may is still a verb") << 0 << "You may go." << QStringList{u("可能")};
    // The part of the day moves in front of the hour. The last point of "p.m." also closes the
    // sentence, so the translation still has to end in a full stop, "下午3。".
    QTest::newRow("en-hans times of day")
        << 0 << "Call me at 10:30 a.m., not at 3 p.m." << QStringList{u("上午10:30"), u("下午3。")};
    // The part of the day went after the hour: "3:30下午".
    QTest::newRow("en-hans part of the day first")
        << 0 << "The meeting was moved to 3:30 p.m. on Friday." << QStringList{u("下午3:30")};
    QTest::newRow("en-hans seconds")
        << 0 << "It took 3 hours and 5 seconds." << QStringList{u("3小时"), u("5秒")};
    QTest::newRow("en-hant date") << 1 << "The meeting is on May 3, 2024."
                                  << QStringList{u("2024年5月3日")};
    QTest::newRow("en-hant weather")
        << 1 << "The weather is cold today." << QStringList{u("天氣"), u("冷")};
    QTest::newRow("ja-hans study")
        << 2 << u("学生は学校で勉強します。") << QStringList{u("学生"), u("学校"), u("学习")};
    QTest::newRow("ja-hans object after verb")
        << 2 << u("私は本を読みます。") << QStringList{u("我"), u("读书")};
    QTest::newRow("ja-hans negation") << 2 << u("私は肉を食べない。") << QStringList{u("不吃")};
    // The clause of reason has to open with 因为 although the Japanese marks it at its end with ので.
    QTest::newRow("ja-hans reason first")
        << 2 << u("寒かったので、家で本を読みました。") << QStringList{u("因为冷"), u("读书")};
    QTest::newRow("ja-hans half-width katakana")
        << 2 << u("ｺｰﾋｰを飲みました。") << QStringList{u("喝"), u("咖啡"), u("了")};
    // The voiced ﾄﾞ-style marks are units of their own in half-width text, and the half-width full
    // stop has to become the ordinary Chinese one.
    QTest::newRow("ja-hans half-width voiced")
        << 2 << u("ｶﾀｶﾅのﾃｷｽﾄです｡") << QStringList{u("片假名"), u("文本"), u("。")};
    // Full-width digits, as Japanese text writes them: "１２００円" came out as
    // "十二零零圆", "第１章" as "上章", "５月" as "可能".
    QTest::newRow("ja-hans full-width numbers")
        << 2 << u("価格は１２００円、１，５００円です。") << QStringList{u("1200"), u("1，500")};
    QTest::newRow("ja-hans full-width date")
        << 2 << u("２０２４年５月３日に会った。") << QStringList{u("2024年5月3日")};
    QTest::newRow("ja-hant full-width chapter")
        << 3 << u("第１章です。") << QStringList{u("第1章")};
    QTest::newRow("ja-hant half-width katakana")
        << 3 << u("ｺｰﾋｰを飲みました。") << QStringList{u("喝"), u("咖啡")};
    QTest::newRow("ja-hant study")
        << 3 << u("学生は学校で勉強します。") << QStringList{u("學生"), u("學校"), u("學習")};
    QTest::newRow("zh-en apples") << 4 << u("我喜欢吃苹果。")
                                  << QStringList{"I", "like", "eat", "apple"};
    QTest::newRow("zh-en weather")
        << 4 << u("今天天气很冷。") << QStringList{"Today", "weather", "cold"};
    // 他 stands after its verb here, so it must come out as "him" and not "he".
    QTest::newRow("zh-en object pronoun")
        << 4 << u("因为我们喜欢他。") << QStringList{"we like him"};
    // Dates went word by word: "2024 grain 5 moon 3 day".
    QTest::newRow("zh-en date") << 4 << u("2024年5月3日开会。") << QStringList{"May 3, 2024"};
    // Full-width digits are read as a date too, and a date without a year gives just month and
    // day.
    QTest::newRow("zh-en full-width date") << 4 << u("３月５日下雨。") << QStringList{"March 5"};
    QTest::newRow("zh-en month of a year")
        << 4 << u("会议在2024年5月举行。") << QStringList{"May 2024"};
    QTest::newRow("zh-en time of day") << 4 << u("上午10点30分见。") << QStringList{"10:30"};
    // A number before 年 or 个月 can be a length of time and not a date: 10年 gives "10 years" and
    // 13个月 gives "13 months", not a year or a month name.
    QTest::newRow("zh-en lengths of time") << 4 << u("他工作了10年，休息了13个月和2周。")
                                           << QStringList{"10 years", "13 months", "2 weeks"};
    QTest::newRow("zh-hant-en date") << 5 << u("12月25日是聖誕節。") << QStringList{"December 25"};
    QTest::newRow("zh-hant-en apples")
        << 5 << u("我喜歡吃蘋果。") << QStringList{"I", "like", "eat", "apple"};
}

// Works with the lexicon alone, since neither glossaries nor user words are loaded. The script of
// the whole output is checked last, so a row also fails when the expected words are there beside a
// character of the wrong script.
void DictionaryEnginesTest::translatesGist()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    QFETCH(QStringList, expected);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);

    const Translation t = translate(engine, source);
    QCOMPARE(t.result, 0);
    for (const QString& word : expected)
        QVERIFY2(t.text.contains(word), qPrintable(t.text + QStringLiteral(" lacks ") + word));
    checkScript(direction, t.text);
}

// Each row pins the complete output for one rule, with the shipped glossary loaded, so a change to
// the lexicon, the glossary or the order of the rules can move rows that look unrelated. The
// expected text is what the engine is to produce word for word, not a polished translation.
void DictionaryEnginesTest::grammar_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("expected");
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    // Negation
    QTest::newRow("en could not") << 0 << "I could not open the file." << u("我无法打开文件。");
    QTest::newRow("en cannot") << 0 << "You cannot change it." << u("你无法更改它。");
    // "There is no" becomes a plain 没有 in front of the noun, with nothing left over for "there" or
    // "is".
    QTest::newRow("en there is no") << 0 << "There is no file." << u("没有文件。");
    QTest::newRow("en there are no") << 0 << "There are no packages." << u("没有软件包。");
    QTest::newRow("en no longer") << 0 << "The file is no longer needed." << u("文件不再需要。");
    // Before an adjective the negation is a bare 不 and the verb "is" disappears; before a past
    // participle, as in the row above, it is 不再 with the verb.
    QTest::newRow("en is not with adjective") << 0 << "It is not empty." << u("它不空。");
    // Contractions
    QTest::newRow("en contractions")
        << 0 << "I couldn't do it and it wouldn't work." << u("我无法做它和它不会工作。");
    // The contraction must be opened to "it is" first, so this gives the same text as "It is not
    // empty."
    QTest::newRow("en it's") << 0 << "It's not empty." << u("它不空。");
    QTest::newRow("en question of certainty")
        << 0 << "Are you sure you want to delete it?" << u("你确定要删除它？");
    QTest::newRow("en status message") << 0 << "Downloading packages..." << u("正在下载软件包…");
    // An -ing form that opens the sentence is its subject here, while "Downloading packages..."
    // above is a message about something going on and takes 正在.
    QTest::newRow("en gerund subject") << 0 << "Running it is easy." << u("运行它很容易。");
    // Passive and perfect
    QTest::newRow("en used for") << 0 << "This option is used for testing."
                                 << u("这选项用于测试。");
    // The agent after "by" moves in front of the verb with 由, and the 被 of the plain passive in
    // the next row is then not used.
    QTest::newRow("en passive with agent")
        << 0 << "The package was installed by the administrator." << u("软件包由管理员安装。");
    QTest::newRow("en passive") << 0 << "The name of the package is shown."
                                << u("软件包的名称被显示。");
    QTest::newRow("en perfect passive")
        << 0 << "The files have been deleted." << u("文件已被删除。");
    QTest::newRow("en uses is use") << 0 << "It uses the key." << u("它使用键。");
    // Everyday senses and phrases of technical text: the index of glosses, ranked by how
    // common the Chinese word is, chose 地位 for "status", 粗 for "remote", 私信 for "message".
    QTest::newRow("en not found") << 0 << "File not found." << u("文件未找到。");
    QTest::newRow("en was not found") << 0 << "The file %s was not found." << u("文件%s未找到。");
    // "Warning" must be read as a noun in spite of its -ing ending. "unmet" has no translation
    // here and stays as it is.
    QTest::newRow("en -ing noun opens")
        << 0 << "Warning: the following packages have unmet dependencies."
        << u("警告：以下软件包有unmet依赖关系。");
    QTest::newRow("en missing") << 0 << "Missing file name." << u("缺少文件名称。");
    QTest::newRow("en check if") << 0 << "Check if the package is installed."
                                 << u("检查是否软件包被安装。");
    QTest::newRow("en the number of") << 0 << "Find the number of files." << u("查找文件的数量。");
    // The article decides: "the number of" is the quantity, 数量, while "a number of" only means
    // many, 许多.
    QTest::newRow("en a number of") << 0 << "A number of files are missing." << u("许多文件缺少。");
    QTest::newRow("en everyday senses")
        << 0 << "The status of the remote server." << u("远程服务器的状态。");
    QTest::newRow("en inflected everyday sense") << 0 << "US English messages" << u("US英语消息");
    QTest::newRow("en failed to") << 0 << "Failed to open %s." << u("无法打开%s。");
    QTest::newRow("en in order to")
        << 0 << "In order to use it, install the package." << u("为了使用它，安装软件包。");
    QTest::newRow("en glossary takes the everyday sense")
        << 0 << "It must be available." << u("它必须可用。");
    // The unit after the number is joined to it, and "at least" takes no separate word for "at".
    QTest::newRow("en at least") << 0 << "It must be at least 8 bytes." << u("它必须至少8字节。");
    QTest::newRow("en timed out") << 0 << "The connection timed out." << u("连接超时。");
    QTest::newRow("en most of") << 0 << "Most of these programs are old."
                                << u("大多数这些程序很旧。");
    // "sh-utils" is a name and stays whole, hyphen included. The next row holds hyphenated
    // ordinary words, and those have to be translated.
    QTest::newRow("en hyphenated name")
        << 0 << "the GNU fileutils, sh-utils, and textutils packages."
        << u("GNU fileutils，sh-utils，和textutils软件包。");
    QTest::newRow("en hyphenated words")
        << 0 << "A well-known non-free tool." << u("知名非免费工具。");
    QTest::newRow("en in order for")
        << 0 << "In order for the system to access it, run it." << u("为了让系统访问它，运行它。");
    QTest::newRow("en glossary word of ours")
        << 0 << "Search with words including \"site:debian.org\"."
        << u("搜索与字包括“site:debian.org”。");
    QTest::newRow("en way is a noun of its phrase")
        << 0 << "Convert the file into UTF-8 in a simple way."
        << u("转换文件到UTF-8在简单方式中。");
    QTest::newRow("en perform, conversion")
        << 0 << "Perform the conversion again." << u("执行转换再次。");
    QTest::newRow("en ensure, official")
        << 0 << "Ensure the official version is installed." << u("确保官方版本被安装。");
    QTest::newRow("en commit") << 0 << "Commit the changes." << u("提交更改。");
    QTest::newRow("en-hant Taiwan word of ours") << 1 << "Run the command." << u("執行指令。");
    QTest::newRow("en-hant Taiwan words of ours")
        << 1 << "Get the current type of the account." << u("取得帳號的當前類型。");
    QTest::newRow("en-hant everyday senses")
        << 1 << "The status of the remote server." << u("遠端伺服器的狀態。");
    // Qualifiers before the noun, time first
    QTest::newRow("en of and on") << 0 << "The list of packages on the system is updated every day."
                                  << u("每天系统上的软件包的列表被更新。");
    QTest::newRow("en in the directory")
        << 0 << "Edit the file in the directory." << u("编辑目录中的文件。");
    // After a noun, "for" gives its purpose and moves in front of it as 用于…的. The next row has
    // "for" after a verb and its object, and there the phrase keeps its place.
    QTest::newRow("en purpose first")
        << 0 << "utilities for the Reiserfs filesystem" << u("用于Reiserfs文件系统的实用工具");
    QTest::newRow("en purpose of a verb stays")
        << 0 << "Install packages for KDE." << u("安装软件包为KDE。");
    // The relative clause has to move in front of the noun and be closed with 的.
    QTest::newRow("en relative clause")
        << 0 << "Remove packages which require installation." << u("删除需要安装的软件包。");
    // Both %s must keep their own place in the sense: the one provided goes into the clause in
    // front, and the one that names the package stays right behind 软件包.
    QTest::newRow("en relative clause after a name")
        << 0 << "Package %s which provides %s is to be removed." << u("提供%s的软件包%s将删除。");
    QTest::newRow("en before is when")
        << 0 << "Save the file before the reboot." << u("保存文件在重新启动之前。");
    QTest::newRow("en quantity of") << 0 << "Each of the files." << u("每个文件。");
    QTest::newRow("en-hant of") << 1 << "The name of the package." << u("軟體包的名稱。");
    // The points of a section number are neither sentence ends nor full stops to be turned into
    // Chinese ones; only the heading after the number is translated.
    QTest::newRow("en section number") << 0 << "1.2.7. Links" << u("1.2.7. 链接");
    QTest::newRow("en numbered label") << 0 << "Table 7.5. List of fonts" << u("表7.5. 字体的列表");
    QTest::newRow("zh chapter heading")
        << 4 << u("第 2 章 Debian 软件包") << "Chapter 2 Debian package";
    QTest::newRow("zh-hant chapter heading") << 5 << u("第2章 軟體") << "Chapter 2 Software";
    // A line without a single Chinese character has nothing to translate and must come back as it
    // is.
    QTest::newRow("zh line without Chinese") << 4 << "-------"
                                             << "-------";
    QTest::newRow("zh slash joins") << 4 << u("软件/硬件") << "Software/hardware";
    QTest::newRow("zh section number") << 4 << u("A.4. 文档格式") << "A.4. Document format";
    // Part of speech from the words before
    QTest::newRow("en noun sense after a determiner") << 0 << "The answer" << u("答案");
    QTest::newRow("en verb sense after a modal")
        << 0 << "It can cause errors." << u("它能引起错误。");
    // Japanese
    QTest::newRow("ja arimasen") << 2 << u("ファイルがありません。") << u("没有文件。");
    // The past negation uses 没 with no 了, whereas the present one, 食べない further down, uses 不.
    QTest::newRow("ja negated past") << 2 << u("私は肉を食べなかった。") << u("我没吃肉。");
    // The question inside the sentence is the object of 確認します, so the verb moves in front and かどうか
    // becomes 是否.
    QTest::newRow("ja kadouka") << 2
                                << u("パッケージがインストールされているかどうかを確認します。")
                                << u("确认软件包是否被安装。");
    QTest::newRow("ja dekimasen") << 2 << u("ロックファイルを削除できません。")
                                  << u("不能删除锁文件。");
    QTest::newRow("ja kudasai") << 2 << u("このボタンを押してください。") << u("请按这个按钮。");
    QTest::newRow("ja loanword compound")
        << 2 << u("プロキシサーバーを設定します。") << u("设置代理服务器。");
    QTest::newRow("ja passive") << 2 << u("ファイルは削除されます。") << u("文件被删除。");
    QTest::newRow("ja able to") << 2 << u("このコマンドを使うことができます。")
                                << u("能使用这个命令。");
    QTest::newRow("ja need to") << 2 << u("システムを再起動する必要があります。")
                                << u("需要重新启动系统。");
    QTest::newRow("ja copula") << 2 << u("私は学生です。") << u("我是学生。");
    // Without a subject, です adds no 是. In the row before, 私は gives it one.
    QTest::newRow("ja copula without a subject")
        << 2 << u("無効な正規表現です") << u("无效正则表达式");
    QTest::newRow("ja need of a noun") << 2 << u("--%s は引数が必要です") << u("--%s需要参数");
    QTest::newRow("ja existence") << 2 << u("許可がありません") << u("没有权限");
    QTest::newRow("ja negative verb") << 2 << u("私は肉を食べない。") << u("我不吃肉。");
    // Chinese to English
    QTest::newRow("zh passive") << 4 << u("文件被删除了。") << "File was deleted.";
    QTest::newRow("zh passive with agent")
        << 4 << u("文件被管理员删除。") << "File is deleted by administrator.";
    // The modal 可, the passive 被 and the complement 成 have to meet in one English verb phrase,
    // "can be converted into".
    QTest::newRow("zh passive after a modal, with complement")
        << 4 << u("此源文件可被转换成 HTML。") << "This source file can be converted into HTML.";
    // In Chinese the place stands before the verb and in English after it. When it opens the
    // sentence and is followed by a comma, as in the row after next, it stays in front.
    QTest::newRow("zh place after what happens") << 4 << u("你可以在软件包缓存目录中找到它。")
                                                 << "You can find it in package cache directory.";
    QTest::newRow("zh place before its verb")
        << 4 << u("我们在北京大学学习。") << "We learn at Peking University.";
    QTest::newRow("zh place opening the sentence")
        << 4 << u("在这个目录中，你可以找到它。") << "In this directory, you can find it.";
    // The measure word 本 must vanish; taken as a word of its own, it has other meanings.
    QTest::newRow("zh measure word") << 4 << u("这本书") << "This book";
    QTest::newRow("zh perfect passive")
        << 4 << u("操作已被用户取消。") << "Operation has been cancelled by user.";
    // Before a verb, 没有 only negates it and gives "does not"; with a noun at the start of a
    // clause, as in the next row, it gives "No".
    QTest::newRow("zh negated verb")
        << 4 << u("这个系统没有提供整数类型") << "This system does not provide integer type";
    QTest::newRow("zh no at clause start") << 4 << u("没有文件") << "No file";
    QTest::newRow("zh used for") << 4 << u("这个程序用于测试。")
                                 << "This program is used for testing.";
    QTest::newRow("zh computing senses")
        << 4 << u("请输入默认的密码。") << "Please input default password.";
    // A character without an entry is spelt in pinyin, since English output may hold no Han.
    QTest::newRow("zh unknown character in pinyin") << 4 << u("啰") << "Luo";
    QTest::newRow("zh-hant Taiwan words") << 5 << u("軟體的使用者") << "Software user";
    // Japanese endings and everyday words of technical text
    QTest::newRow("ja negated copula")
        << 2 << u("%s: 配列変数ではありません") << u("%s：不是数组变量");
    // ではありません negates the copula, so it must give 不是 and not the 没有 that ありません gives alone.
    QTest::newRow("ja must") << 2 << u("ファイルを削除しなければなりません。")
                             << u("必须删除文件。");
    QTest::newRow("ja must, te form")
        << 2 << u("これを使わなくてはいけない。") << u("必须使用这。");
    QTest::newRow("ja okurigana") << 2 << u("読み取りエラー") << u("读取错误");
    QTest::newRow("ja cannot find")
        << 2 << u("パッケージ %s が見つかりません") << u("软件包%s找不到");
    QTest::newRow("ja everyday loanword")
        << 2 << u("途中で接続がクローズされました") << u("在途中连接被关闭了");
    QTest::newRow("ja nomi") << 2 << u("ユーザーインターフェースのみを提供します。")
                             << u("用户界面只提供。");
    QTest::newRow("ja everyday loanwords") << 2 << u("イベントを作成します。") << u("创建事件。");
    QTest::newRow("ja words the references use")
        << 2 << u("依存関係を無視します。") << u("忽略依赖关系。");
    QTest::newRow("ja our word over the glossary's")
        << 2 << u("文字列の拡張を確認します。") << u("确认字符串的扩展。");
    QTest::newRow("ja-hant cannot find") << 3 << u("ファイルが見つからない。") << u("檔案找不到。");
    // Chinese: 时 closing a clause, everyday glosses (时 was "o'clock", 大小 "large and small")
    QTest::newRow("zh 在…时") << 4 << u("在安装软件包时出错。") << "When install package error.";
    // The closing 时 belongs to the opening 当, and the pair becomes one "When" at the front;
    // neither may be translated by itself.
    QTest::newRow("zh 当…时") << 4 << u("当系统启动时，运行脚本。")
                              << "When system boot, run script.";
    // The longer entry 找不到 has to win over its pieces 找, 不 and 到.
    QTest::newRow("zh word of ours over its pieces")
        << 4 << u("找不到文件。") << "Cannot find file.";
    QTest::newRow("zh everyday glosses")
        << 4 << u("无法读取文件的大小。") << "Unable to read file size.";
    QTest::newRow("zh-hant word of ours") << 5 << u("找不到檔案。") << "Cannot find file.";
    QTest::newRow("zh glosses the references use")
        << 4 << u("无法打印指定的文档。") << "Unable to print specify document.";
    QTest::newRow("zh see the above") << 4 << u("参见上述教程。") << "See above tutorial.";
    // 旧's gloss "opposite: new 新" put Chinese in the English: "Opposite: new 新 file".
    QTest::newRow("zh gloss naming another word") << 4 << u("旧文件") << "Former file";
    QTest::newRow("zh written by") << 4 << u("由 %s 编写。") << "By %s write.";
    QTest::newRow("zh field name")
        << 4 << u("在字段名 %.*s 中有换行符") << "At field name %.*s in have newline";
    // The newline and the blanks stand in the middle of 语言环境, which must still be found as one
    // word. The following row has "\r\n" in the same place.
    QTest::newRow("zh line wrapped inside a word")
        << 4 << u("语言环\n    境的实际支持。") << "Locale actual support.";
    QTest::newRow("zh-hant line wrapped inside a word")
        << 5 << u("語言環\r\n境的實際支援。") << "Locale actual support.";
    QTest::newRow("zh 来 before a verb")
        << 4 << u("通过配置来支持本地化。") << "Via configuration to support localization.";
    // Some of these names, such as "false", "expand" or "groups", are also English words. As a
    // bare list of commands the line must come back untouched, together with the two blanks in
    // front.
    QTest::newRow("en list of command names")
        << 0 << "  du echo env expand expr factor false fmt fold groups head hostid"
        << "  du echo env expand expr factor false fmt fold groups head hostid";
    // This line has hardly any grammar to go by either, yet it is prose and must not be taken for
    // a list of names. Words without an entry stay in English.
    QTest::newRow("en words without grammar are still translated")
        << 0 << "show expiration dates during signature listings"
        << u("显示expiration日期在签字listings期间");
}

// The glossary call must return 1, because several rows depend on its terms; without it, a failure
// would look like a fault of the grammar.
void DictionaryEnginesTest::grammar()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    QFETCH(QString, expected);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    QCOMPARE(engine.LoadProfessionalDictionaries(0), 1);
    const Translation t = translate(engine, source);
    QCOMPARE(t.result, 0);
    QCOMPARE(t.text, expected);
}

// Sentences of one paragraph are parted by a space in English; the last has no blank after it.
void DictionaryEnginesTest::spaceOnlyBetweenSentences()
{
    // Extracts and translates each sentence in turn and joins the results without adding anything,
    // so the one space between them has to come from the engine itself.
    ProgramFolder folder;
    QVERIFY(folder.install(4));
    CTransEngine engine;
    QCOMPARE(engine.Load(4), 1);
    const std::u16string text = QString::fromUtf8("你好。我们走了。").toStdU16String();
    QString joined;
    int state = 0;
    size_t at = 0;
    while (at < text.size()) {
        int n = int(text.size() - at);
        QCOMPARE(engine.ExtractSentenceW(text.c_str() + at, &n, &state, 0), 0);
        const Translation t =
            translate(engine, QString::fromStdU16String(text.substr(at, size_t(n))));
        QCOMPARE(t.result, 0);
        joined += t.text;
        at += size_t(n);
    }
    QCOMPARE(joined, QStringLiteral("Hello. We walk."));
    // Alone, as a whole paragraph, no blank either.
    QCOMPARE(translate(engine, QString::fromUtf8("你好。")).text, QStringLiteral("Hello."));
}

// The indentation has its own column so that the test can translate the paragraph with and without
// it. Tabs, blanks and the ideographic space U+3000 are covered, and some paragraphs hold a second
// sentence, where the blank between sentences must not be mixed up with the indentation.
void DictionaryEnginesTest::indentationStays_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("indent");
    QTest::addColumn<QString>("paragraph");
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString tab = QStringLiteral("\t");
    const QString spaces = QStringLiteral("    ");
    const QString wide = u("\u3000\u3000");
    const QString en = QStringLiteral("Indented lines keep their place. A second sentence.");
    QTest::newRow("en-hans tab") << 0 << tab << en;
    QTest::newRow("en-hant spaces") << 1 << spaces << en;
    QTest::newRow("en-hans numbered heading") << 0 << spaces << QStringLiteral("1.2. Links");
    QTest::newRow("ja-hans wide spaces") << 2 << wide << u("これは字下げの文です。二番目の文。");
    QTest::newRow("ja-hant tab") << 3 << tab << u("これは字下げの文です。");
    QTest::newRow("hans-en wide spaces") << 4 << wide << u("这是缩进的一句。第二句。");
    QTest::newRow("hant-en spaces") << 5 << spaces << u("這是縮進的一句。");
    // A line of blanks alone stays as it is.
    QTest::newRow("blanks only") << 0 << spaces << QString();
}

void DictionaryEnginesTest::indentationStays()
{
    // An indented line (code, a quoted paragraph) lost its indentation in translation.
    QFETCH(int, direction);
    QFETCH(QString, indent);
    QFETCH(QString, paragraph);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    // Splits and translates a whole text and joins the pieces. A text of blanks alone may yield no
    // sentence; the rest is then handed over as one piece, so the loop still ends and the blanks
    // can be compared.
    const auto translated = [&engine](const QString& source) {
        const std::u16string text = source.toStdU16String();
        QString joined;
        int state = 0;
        size_t at = 0;
        while (at < text.size()) {
            int n = int(text.size() - at);
            if (engine.ExtractSentenceW(text.c_str() + at, &n, &state, 0) != 0)
                n = int(text.size() - at);
            const Translation t =
                translate(engine, QString::fromStdU16String(text.substr(at, size_t(n))));
            // The marker cannot make the test pass by chance: with an indentation in every row,
            // "<failed>" and the indentation followed by "<failed>" differ.
            if (t.result != 0)
                return QStringLiteral("<failed>");
            joined += t.text;
            at += size_t(n);
        }
        return joined;
    };
    // Translating the bare paragraph gives the yardstick: the indented one must equal the
    // indentation plus exactly this. For the row of blanks only, the loop does not run and this is
    // empty.
    const QString plain = translated(paragraph);
    QCOMPARE(translated(indent + paragraph), indent + plain);
    // Without this check, an engine that put a blank in front of every translation could satisfy
    // the comparison above, as both sides would hold it.
    QVERIFY2(plain.isEmpty() == paragraph.isEmpty() && !plain.startsWith(QLatin1Char(' ')),
             qPrintable(plain));
}

// Tokens of recognised kinds are counted by TechnicalTokens; "kept" lists what must survive beyond
// that count, and also translated words that prove the prose around a token was not left alone. A
// row with an empty list rests on the count.
void DictionaryEnginesTest::technicalTokensIntact_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("kept"); // also the words the rule does not count
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    const QString en = QStringLiteral(
        "Edit /etc/apt/sources.list, see https://www.debian.org/doc/ or mail "
        "user@example.org; run apt-get with --help and -v on GNU/Linux 2.6.32 (x86-64) "
        "for PKCS#12, std::string, my_var, $HOME and ~/.bashrc.");
    const QStringList enKept = {QStringLiteral("apt-get"), QStringLiteral("/etc/apt/sources.list"),
                                QStringLiteral("https://www.debian.org/doc/")};
    QTest::newRow("en-hans") << 0 << en << enKept;
    QTest::newRow("en-hant") << 1 << en << enKept;
    QTest::newRow("en-hans names in mixed case")
        << 0 << "The default Pin-Priority of NotAutomatic archives."
        << QStringList{QStringLiteral("Pin-Priority"), QStringLiteral("NotAutomatic")};
    QTest::newRow("en-hans acronyms") << 0 << "The USB and PCI buses use DMA." << QStringList();
    // The prompt sign marks the whole line as a command, so "install" must not be translated.
    QTest::newRow("en-hans shell prompt")
        << 0 << "$ sudo apt-get install foo"
        << QStringList{QStringLiteral("$ sudo apt-get install foo")};
    QTest::newRow("en-hans pipeline")
        << 0 << "ls -l | grep foo && echo done"
        << QStringList{QStringLiteral("ls -l | grep foo && echo done")};
    // Inline code in prose stays as written and the prose around it is
    // translated; it was all kept as a command line.
    QTest::newRow("en-hans inline code")
        << 0 << "Run `git blame` to see it."
        << QStringList{QStringLiteral("`git blame`"), QString::fromUtf8("运行")};
    QTest::newRow("en-hant inline code")
        << 1 << "The default branch is `main`, other branches are old."
        << QStringList{QStringLiteral("`main`"), QString::fromUtf8("預設")};
    // Old GNU quoting, a backtick closed by an apostrophe: the line was kept as a command.
    QTest::newRow("en-hans GNU quotes")
        << 0 << "Type `%s --help' for more information."
        << QStringList{QStringLiteral("`%s --help'"), QString::fromUtf8("以获取更多信息")};
    QTest::newRow("en-hans shell quote inside backticks")
        << 0 << "Run `echo 'a b'` to see it."
        << QStringList{QStringLiteral("`echo 'a b'`"), QString::fromUtf8("运行")};
    // Backticks here are command substitution inside a command line, so the line stays whole. In
    // the rows above they only set off code inside a sentence, and the rest of that sentence is
    // translated.
    QTest::newRow("en-hans commands with backticks")
        << 0 << "cd `dirname $0`; export PATH=`pwd`/bin:$PATH"
        << QStringList{QStringLiteral("cd `dirname $0`; export PATH=`pwd`/bin:$PATH")};
    QTest::newRow("en-hans loop with backticks")
        << 0 << "for f in `ls`; do echo $f; done"
        << QStringList{QStringLiteral("for f in `ls`; do echo $f; done")};
    QTest::newRow("ja-hans") << 2
                             << u("www.debian.org を参照し、/etc/fstab と apt-get を使います。")
                             << QStringList{QStringLiteral("apt-get")};
    // The plain quotation marks belong to the names and must not be changed into Chinese ones.
    QTest::newRow("ja-hans quoted names")
        << 2 << u("フォルダ \"bar/\" の内容を \"foo.tar.gz\" に圧縮")
        << QStringList{QStringLiteral("\"bar/\""), QStringLiteral("\"foo.tar.gz\"")};
    QTest::newRow("ja-hans command with options")
        << 2 << u("(ls -lu) を見る") << QStringList{QStringLiteral("ls -lu")};
    QTest::newRow("ja-hans quoted path") << 2 << u("パス \"/foo\" にディレクトリーを変更")
                                         << QStringList{QStringLiteral("\"/foo\"")};
    // An English line inside a Japanese text is not in the source language and passes through,
    // punctuation included.
    QTest::newRow("ja-hans English line")
        << 2 << "You may choose, e.g. this: it."
        << QStringList{QStringLiteral("You may choose, e.g. this: it.")};
    QTest::newRow("ja-hant") << 3 << u("PKCS#12 の証明書を ~/.ssh/id_rsa に置きます。")
                             << QStringList();
    // Chinese text follows the path without a blank, so the engine has to find the end of the name
    // by itself.
    QTest::newRow("zh-en") << 4 << u("编辑/etc/apt/sources.list文件，然后运行apt-get update。")
                           << QStringList{QStringLiteral("apt-get update")};
    QTest::newRow("zh-en name first")
        << 4 << u("en_US.UTF-8 语言环境。") << QStringList{QStringLiteral("en_US.UTF-8")};
    QTest::newRow("zh-hant-en") << 5 << u("參見 www.debian.org 的 GNU/Linux 說明。")
                                << QStringList();
}

void DictionaryEnginesTest::technicalTokensIntact()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    QFETCH(QStringList, kept);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    QCOMPARE(engine.LoadProfessionalDictionaries(0), 1);
    const Translation t = translate(engine, source);
    QCOMPARE(t.result, 0);
    // The count compares source and translation: how many tokens the source holds, and how many of
    // these are found unchanged in the output.
    const TechnicalTokens::Count c =
        TechnicalTokens::count(source.toStdU16String(), t.text.toStdU16String());
    // Guards against a row that tests nothing, which would happen with no token recognised and no
    // word listed.
    QVERIFY(c.tokens > 0 || !kept.isEmpty());
    QVERIFY2(c.intact == c.tokens, qPrintable(t.text));
    for (const QString& k : kept)
        QVERIFY2(t.text.contains(k), qPrintable(t.text));
    // No full-width mark stands inside a name.
    QVERIFY2(!t.text.contains(QString::fromUtf8("。g")), qPrintable(t.text));
}

void DictionaryEnginesTest::foreignWordsStayWhole_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("kept");
    // An "e" followed by the combining accent U+0301. The translation must hold the word in this
    // same decomposed form, so the engine may not hand back a composed one.
    const QString nfd = QStringLiteral("re\u0301sume\u0301");
    // Each piece of a word split at its accents was looked up on its own:
    // "résumé" came out as "ré和é", "crème" as "crè我".
    QTest::newRow("precomposed") << 0 << QStringLiteral("Send your résumé today.")
                                 << QStringList{QStringLiteral("résumé")};
    QTest::newRow("decomposed") << 0 << QStringLiteral("Send your %1 today.").arg(nfd)
                                << QStringList{nfd};
    QTest::newRow("loanword") << 1 << QStringLiteral("The crème is good.")
                              << QStringList{QStringLiteral("crème")};
    // Two such words kept side by side keep the space between them; it went
    // where either had a letter beyond ASCII ("JoséFernández").
    QTest::newRow("names") << 0 << QStringLiteral("Thanks to José Fernández and Łukasz Dąbrowski.")
                           << QStringList{QStringLiteral("José Fernández"),
                                          QStringLiteral("Łukasz Dąbrowski")};
    // Two neighbouring words of one foreign script are expected with the space between them.
    QTest::newRow("other alphabets")
        << 0 << QStringLiteral("Arabic مرحبا بالعالم and Russian Привет мир here.")
        << QStringList{QStringLiteral("مرحبا بالعالم"), QStringLiteral("Привет мир")};
    QTest::newRow("full-width words") << 0 << QStringLiteral("Ｔｈｉｓ ｉｓ ａ ｔｅｓｔ．")
                                      << QStringList{QStringLiteral("Ｔｈｉｓ ｉｓ ａ ｔｅｓｔ")};
    // From Chinese a name was spelt out a letter at a time ("Jos é", "Ａ Ｂ Ｃ").
    QTest::newRow("zh-en names") << 4 << QStringLiteral("感谢José和Łukasz的帮助。")
                                 << QStringList{QStringLiteral("José"), QStringLiteral("Łukasz")};
    // Kana in a Chinese sentence is foreign text here and passes through to the English, the one
    // place where kana may stand in the output of this direction.
    QTest::newRow("zh-en kana") << 4 << QStringLiteral("这是カタカナ和ひらがな。")
                                << QStringList{QStringLiteral("カタカナ"),
                                               QStringLiteral("ひらがな")};
    QTest::newRow("zh-hant-en full-width letters")
        << 5 << QStringLiteral("這是ＣＰＵ和ｘ８６。")
        << QStringList{QStringLiteral("ＣＰＵ"), QStringLiteral("ｘ８６")};
    QTest::newRow("zh-en other alphabets")
        << 4 << QStringLiteral("希腊语Ελληνικά、俄语мир和韩语한국어。")
        << QStringList{QStringLiteral("Ελληνικά"), QStringLiteral("мир"), QStringLiteral("한국어")};
}

// checkScript is left out on purpose: it allows no kana in English output, and the kana row
// expects exactly that.
void DictionaryEnginesTest::foreignWordsStayWhole()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    QFETCH(QStringList, kept);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    const Translation t = translate(engine, source);
    QCOMPARE(t.result, 0);
    for (const QString& k : kept)
        QVERIFY2(t.text.contains(k), qPrintable(t.text));
}

// For Japanese, "word" is the kana and "second" the kanji; in the other directions "second" is
// empty. "meanings" may hold several, parted by semicolons, and the first is the one expected in
// the translation.
void DictionaryEnginesTest::userWordsWin_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("word"); // as the user dictionary passes it
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("meanings");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("expected");

    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("en-hans") << 0 << "apple"
                             << "" << u("苹果公司;苹果") << "I like apple pie." << u("苹果公司");
    // The word was added with a capital and has to match "apple" in lower case. The meaning is
    // entered in simplified characters and must come out in Traditional ones.
    QTest::newRow("en-hant") << 1 << "Apple"
                             << "" << u("苹果公司") << "An apple fell." << u("蘋果公司");
    // The text uses the kanji, so the entry must be found by its second form; the ja-hant row
    // below finds it by its kana.
    QTest::newRow("ja-hans") << 2 << u("りんご") << u("林檎") << u("苹果公司")
                             << u("林檎を食べます。") << u("苹果公司");
    // The text's contractions are read out before words are looked up, so the word's are too.
    QTest::newRow("en-hans, a contraction")
        << 0 << u("don’t panic") << "" << u("别慌张") << "Please don't panic." << u("别慌张");
    QTest::newRow("en-hans, a contraction with a capital")
        << 0 << u("Don't Panic") << "" << u("别慌张") << "Don't Panic is a book." << u("别慌张");
    // The text's apostrophes compare as plain ones, so the word's do too.
    QTest::newRow("en-hans, typographic apostrophe")
        << 0 << u("rock’n’roll") << "" << u("摇滚乐") << "I like rock'n'roll." << u("摇滚乐");
    QTest::newRow("ja-hant kana") << 3 << u("りんご") << u("林檎") << u("苹果公司")
                                  << u("りんごを食べます。") << u("蘋果公司");
    // The empty part between the two semicolons must not be taken for a meaning.
    QTest::newRow("zh-en") << 4 << u("苹果") << ""
                           << "Apple Inc;;apple" << u("我喜欢苹果。") << "Apple Inc";
    QTest::newRow("zh-hant-en") << 5 << u("蘋果") << ""
                                << "Apple Inc" << u("我喜歡蘋果。") << "Apple Inc";
}

void DictionaryEnginesTest::userWordsWin()
{
    QFETCH(int, direction);
    QFETCH(QString, word);
    QFETCH(QString, second);
    QFETCH(QString, meanings);
    QFETCH(QString, sentence);
    QFETCH(QString, expected);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    // The engine takes user words as GBK bytes. That code page holds simplified, traditional and
    // kana characters, so one encoding serves the six directions.
    const QByteArray w = CodePage::encode(word, CodePage::Gbk);
    const QByteArray s = CodePage::encode(second, CodePage::Gbk);
    const QByteArray m = CodePage::encode(meanings, CodePage::Gbk);
    const int pos[] = {1, 0};

    {
        // The first engine lives in a block of its own and is gone before the next one is made, so
        // what the second finds has to come from the user folder.
        CTransEngine engine;
        QCOMPARE(engine.Load(direction), 1);
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        // Shows that the lexicon does not give the expected meaning by itself, as the checks after
        // AddWord would otherwise prove nothing.
        QVERIFY(!translate(engine, sentence).text.contains(expected));
        // The word must work at once, without another load. An empty second form is passed as null
        // and not as an empty string.
        QCOMPARE(engine.AddWord(w.constData(), second.isEmpty() ? nullptr : s.constData(), 3, 0,
                                pos, m.constData(), 0, 1),
                 0);
        const Translation t = translate(engine, sentence);
        QVERIFY2(t.text.contains(expected), qPrintable(t.text));
        checkScript(direction, t.text);
    }
    // Kept in the user folder for the next load; then deleted again.
    {
        CTransEngine engine;
        QCOMPARE(engine.Load(direction), 1);
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        QVERIFY2(translate(engine, sentence).text.contains(expected),
                 "the word did not outlive the load");
        QCOMPARE(engine.DeleteWord(w.constData(), second.isEmpty() ? nullptr : s.constData(), 3, 0),
                 0);
        // The deletion has to reach the words in use, and deleting again must then give 3, the
        // code for a word that is not there.
        QVERIFY(!translate(engine, sentence).text.contains(expected));
        QCOMPARE(engine.DeleteWord(w.constData(), second.isEmpty() ? nullptr : s.constData(), 3, 0),
                 3);
    }
}

// Each term has to be one that the lexicon alone does not give, because the test first checks that
// it is missing without the glossary.
void DictionaryEnginesTest::professionalGlossary_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("term");

    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("en-hans") << 0 << "The program starts a new thread." << u("线程");
    QTest::newRow("en-hant, Taiwan term") << 1 << "The program starts a new thread." << u("執行緒");
    QTest::newRow("ja-hans") << 2 << u("新しいスレッドを作ります。") << u("线程");
    QTest::newRow("ja-hans half-width") << 2 << u("新しいｽﾚｯﾄﾞを作ります。") << u("线程");
    QTest::newRow("zh-en") << 4 << u("打开这个文件。") << "file";
    QTest::newRow("zh-hant-en, Taiwan term") << 5 << u("打開這個檔案。") << "file";
}

void DictionaryEnginesTest::professionalGlossary()
{
    QFETCH(int, direction);
    QFETCH(QString, sentence);
    QFETCH(QString, term);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));

    // The control: the same sentence without the glossary must lack the term.
    CTransEngine plain;
    QCOMPARE(plain.Load(direction), 1);
    QVERIFY(!translate(plain, sentence).text.contains(term));
    plain.Unload();

    // The shipped ProfDict.INI switches the computing glossary on.
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    QCOMPARE(engine.LoadProfessionalDictionaries(0), 1);
    const Translation t = translate(engine, sentence);
    QVERIFY2(t.text.contains(term), qPrintable(t.text));
    engine.Unload();

    // A glossary that is not there, or holds nothing, counts as failed.
    QVERIFY(folder.write(QStringLiteral("Engines/") + QLatin1String(kFolders[direction]) +
                             QStringLiteral("/Empty.dic"),
                         "# nothing\n"));
    // Replaces the INI with a section for this direction alone. One glossary it names does not
    // exist, and the other holds just a comment line.
    QVERIFY(
        folder.write(QStringLiteral("ProfDict.INI"), QByteArray("[") + kCodes[direction] +
                                                         "]\r\nMissing.dic=1\r\nEmpty.dic=1\r\n"));
    CTransEngine broken;
    QCOMPARE(broken.Load(direction), 1);
    // 2000 stands for two failed glossaries; a single failure gives 1000 in
    // glossaryReadAgainWhenChanged. The engine itself still loads, so glossaries are not a
    // condition for it.
    QCOMPARE(broken.LoadProfessionalDictionaries(0), 2000);
}

// Loads in one process share what a glossary file held, never past a change
// to it: rewritten at once with the same size, or followed by a second one.
void DictionaryEnginesTest::glossaryReadAgainWhenChanged()
{
    // The loads have to happen in this process so that they share what earlier ones read.
    ScopedEnvironment local("PARLEX_ENGINE_IN_PROCESS", "1");
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    const QString sentence = QStringLiteral("The frobnicator works.");
    // Each call makes a new engine, so each is a new load. The expected result is the number of
    // glossaries read, or 1000 for one that failed; another result gives a marker text that none
    // of the checks accept.
    const auto translated = [&](int expectedResult) {
        CTransEngine engine;
        if (engine.Load(0) != 1 || engine.LoadProfessionalDictionaries(0) != expectedResult)
            return QStringLiteral("(not loaded)");
        return translate(engine, sentence).text;
    };
    const QString mine = QStringLiteral("Engines/EnToHans/Mine.dic");
    QVERIFY(folder.write(QStringLiteral("ProfDict.INI"), "[EnHans]\r\nMine.dic=1\r\n"));
    QVERIFY(folder.write(mine, QStringLiteral("frobnicator\t搅拌器\n").toUtf8()));
    QVERIFY2(translated(1).contains(QStringLiteral("搅拌器")), qPrintable(translated(1)));
    // 搅拌器 and 起泡器 both take nine bytes in UTF-8, so the file keeps its size, and it is written
    // again right after being read. Neither the size nor a coarse time stamp would be enough to
    // notice the change.
    QVERIFY(folder.write(mine, QStringLiteral("frobnicator\t起泡器\n").toUtf8()));
    const QString rewritten = translated(1);
    QVERIFY2(rewritten.contains(QStringLiteral("起泡器")) &&
                 !rewritten.contains(QStringLiteral("搅拌器")),
             qPrintable(rewritten));
    // A later glossary's word wins over the same word of an earlier one.
    QVERIFY(folder.write(QStringLiteral("Engines/EnToHans/Later.dic"),
                         QStringLiteral("frobnicator\t打蛋器\n").toUtf8()));
    QVERIFY(
        folder.write(QStringLiteral("ProfDict.INI"), "[EnHans]\r\nMine.dic=1\r\nLater.dic=1\r\n"));
    const QString both = translated(2);
    QVERIFY2(both.contains(QStringLiteral("打蛋器")), qPrintable(both));
    QVERIFY(QFile::remove(folder.path() + mine));
    QVERIFY(folder.write(QStringLiteral("ProfDict.INI"), "[EnHans]\r\nMine.dic=1\r\n"));
    // A glossary gone counts as failed and its words go with it.
    const QString gone = translated(1000);
    // With its glossary gone, the invented word has no entry and comes through untranslated. The
    // check also tells this apart from the marker text of a failed load.
    QVERIFY2(gone.startsWith(QStringLiteral("frobnicator")), qPrintable(gone));
}

// Writing in place keeps the file's identity and changes its content; renaming another file over
// it brings a new identity under the old name. Each must be noticed by itself.
void DictionaryEnginesTest::settledGlossaryReadAgainWhenChanged_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("rewritten in place, same size, times put back") << true;
    QTest::newRow("replaced by a file of the same size and times") << false;
}

// A glossary unchanged for a while is known by its file's identity and times
// rather than read again at every load; a change of the same size that puts
// the modification time back must still show at the next load.
void DictionaryEnginesTest::settledGlossaryReadAgainWhenChanged()
{
    QFETCH(bool, inPlace);
    // Through the engine host, which is kept from one load to the next as in a batch.
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    // The result must be 1 each time, as the INI names one glossary.
    const auto translated = [&] {
        CTransEngine engine;
        if (engine.Load(0) != 1 || engine.LoadProfessionalDictionaries(0) != 1)
            return QStringLiteral("(not loaded)");
        return translate(engine, QStringLiteral("The frobnicator works.")).text;
    };
    const QString mine = QStringLiteral("Engines/EnToHans/Mine.dic");
    const QByteArray path = QFile::encodeName(folder.path() + mine);
    QVERIFY(folder.write(QStringLiteral("ProfDict.INI"), "[EnHans]\r\nMine.dic=1\r\n"));
    QVERIFY(folder.write(mine, QStringLiteral("frobnicator\t搅拌器\n").toUtf8()));
    // Taken before the first load, as these are the times that are put back later.
    struct stat before;
    QCOMPARE(::stat(path.constData(), &before), 0);
    // Older than any tick of the file system's clock when it is read.
    QThread::msleep(1100);
    const QString first = translated();
    QVERIFY2(first.contains(QStringLiteral("搅拌器")), qPrintable(first));
    // The second load finds the file unchanged and must give the same text, which covers the path
    // that works from what is remembered.
    QCOMPARE(translated(), first);

    const QByteArray other = QStringLiteral("frobnicator\t起泡器\n").toUtf8();
    // Access and modification time can be set back, but the system moves the change time forward
    // by itself when the file is touched. For the in-place case that is the sign left to tell the
    // two contents apart.
    const timespec times[2] = {before.st_atim, before.st_mtim};
    if (inPlace) {
        QVERIFY(folder.write(mine, other));
        QCOMPARE(::utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    } else {
        // The new file gets its content and its old times before it is renamed, so it appears
        // under the final name complete.
        QVERIFY(folder.write(mine + QStringLiteral(".new"), other));
        QCOMPARE(::utimensat(AT_FDCWD, (path + ".new").constData(), times, 0), 0);
        QCOMPARE(::rename((path + ".new").constData(), path.constData()), 0);
    }
    struct stat after;
    QCOMPARE(::stat(path.constData(), &after), 0);
    // Checks the setup, not the engine: size and modification time must really match, or the test
    // would pass for an easier reason.
    QCOMPARE(after.st_size, before.st_size);
    QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    const QString changed = translated();
    QVERIFY2(changed.contains(QStringLiteral("起泡器")), qPrintable(changed));
}

// The first row reads 私はがくせいです。 with が and で each written as a letter plus U+3099, so it has 11
// units where the composed text has 9.
void DictionaryEnginesTest::decomposedKanaAsComposed_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");
    // Kana with combining voiced marks (か + U+3099, ハ + U+309A), as some systems write them.
    QTest::newRow("ja-hans hiragana")
        << 2
        << QStringLiteral("\u79C1\u306F\u304B\u3099\u304F\u305B\u3044\u3066\u3099\u3059\u3002");
    QTest::newRow("ja-hans katakana")
        << 2 << QStringLiteral("\u30CF\u309A\u30BD\u30B3\u30F3\u3092\u4F7F\u3046\u3002");
    QTest::newRow("ja-hant katakana")
        << 3
        << QStringLiteral("\u30AB\u3099\u30A4\u30C8\u3099\u30D5\u3099\u30C3\u30AF\u3092\u8CB7\u3063"
                          "\u305F\u3002");
}

// Decomposed kana translate as their composed forms do.
void DictionaryEnginesTest::decomposedKanaAsComposed()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    const QString composed = source.normalized(QString::NormalizationForm_C);
    // A row that was already composed would compare a text with itself, so this makes sure the two
    // differ.
    QVERIFY(composed != source);
    const Translation expected = translate(engine, composed);
    QCOMPARE(expected.result, 0);
    const Translation t = translate(engine, source);
    QCOMPARE(t.result, 0);
    // The whole text must be equal, not just contain a word, so a stray combining mark in the
    // output would fail too.
    QCOMPARE(t.text, expected.text);
}

// A glossary may write its Japanese words in half-width katakana; they match either width.
void DictionaryEnginesTest::halfWidthGlossaryWords()
{
    // The INI is replaced below, so Half.dic is the only glossary of this load and the expected
    // result is 1.
    const int direction = 2;
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    QVERIFY(folder.write(QStringLiteral("Engines/JaToHans/Half.dic"),
                         QString::fromUtf8("ﾃｽﾄｹｰｽ\t测试用例\n").toUtf8()));
    QVERIFY(folder.write(QStringLiteral("ProfDict.INI"), "[JaHans]\r\nHalf.dic=1\r\n"));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    QCOMPARE(engine.LoadProfessionalDictionaries(0), 1);
    // The glossary holds the half-width form, so the first sentence needs a match across widths
    // and the second a match in the same width.
    for (const char* sentence : {"テストケースを書きます。", "ﾃｽﾄｹｰｽを書きます。"}) {
        const Translation t = translate(engine, QString::fromUtf8(sentence));
        QVERIFY2(t.text.contains(QString::fromUtf8("测试用例")), qPrintable(t.text));
    }
}

void DictionaryEnginesTest::badInput_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");

    QString longSentence;
    // Ten units repeated a thousand times give a sentence of 10,000 units, and translate() offers
    // room for 80,000.
    for (int i = 0; i < 1000; ++i)
        longSentence += QString::fromUtf8("word 字 かな ");
    // Holds a high half before a blank, a low half before a blank and a high half at the very end,
    // where looking for its partner must not run past the text. The length is given explicitly,
    // since the array has no terminator.
    const char16_t loneUnits[] = {u'a', 0xD800, u' ', u'b', 0xDC00, u' ', 0x4E2D, 0xD83D};
    const QString lone = QString::fromUtf16(loneUnits, qsizetype(std::size(loneUnits)));
    const struct
    {
        const char* name;
        QString text;
    } inputs[] = {
        {"empty", QString()},
        {"punctuation", QStringLiteral("...!?,;:()\"")},
        {"cjk punctuation", QString::fromUtf8("。。，、！？「」（）")},
        {"digits", QStringLiteral("2026 3.14 42")},
        {"mixed scripts", QString::fromUtf8("Windows 10 の設定 和 English 混合 text。")},
        {"long", longSentence},
        {"lone surrogates", lone},
        {"emoji", QString::fromUtf8("OK 😀 好")},
    };
    // Eight inputs in six directions make 48 rows, named after the code and the input, such as
    // "EnHans empty".
    for (int d = 0; d < 6; ++d)
        for (const auto& input : inputs)
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2").arg(QLatin1String(kCodes[d]), QLatin1String(input.name))))
                << d << input.text;
}

void DictionaryEnginesTest::badInput()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);

    const Translation t = translate(engine, source);
    // Checked before the empty input returns, so an engine that writes into no room at all is
    // caught as well.
    QVERIFY2(t.result != 99, "wrote past the capacity");
    if (source.isEmpty()) {
        QVERIFY(t.result != 0); // no room even for a terminator
        return;
    }
    // Apart from the empty text, odd input is no reason to fail: the call must succeed, and broken
    // surrogates must not reach the output.
    QCOMPARE(t.result, 0);
    QVERIFY(!hasLoneSurrogate(t.text));
    // Only the digits row contains "2026"; its numbers have to survive, decimal point included.
    if (source.contains(QStringLiteral("2026")))
        QVERIFY2(t.text.contains(QStringLiteral("2026")) && t.text.contains(QStringLiteral("3.14")),
                 qPrintable(t.text));
    // Text of another language passes through; the source's own script never does.
    if (direction >= 4 && !hasKana(source))
        QVERIFY2(!hasHan(t.text), qPrintable(t.text.left(200)));
    // For the Japanese directions this holds for mixed input too. The message shows just the first
    // 200 characters because one input is very long.
    if (direction == 2 || direction == 3)
        QVERIFY2(!hasKana(t.text), qPrintable(t.text.left(200)));
}

// The capacity counts UTF-16 units and includes the terminator, so "Internationalization" with 3
// leaves two characters of text. "8 x n" is the room for eight units per source unit: 字体 has two,
// which makes 16.
void DictionaryEnginesTest::fitsItsRoom_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("capacity");
    const auto u = [](const char* s) { return QString::fromUtf8(s); };
    QTest::newRow("zh-en word, 8 x n") << 4 << u("字体") << 16;
    QTest::newRow("zh-en one character, 8 x n") << 4 << u("本") << 8;
    QTest::newRow("zh-en less than the gloss") << 4 << u("北京大学") << 6;
    QTest::newRow("zh-hant-en one character") << 5 << u("據") << 8;
    QTest::newRow("zh-en long sentence, tight")
        << 4 << u("我们在北京大学的图书馆里读了很多关于中国历史的书。") << 30;
    QTest::newRow("en-hans tight") << 0 << "Internationalization" << 3;
    QTest::newRow("ja-hans loanword") << 2 << u("テスト") << 24;
    // The smallest room that must still succeed: the result is an empty string with its
    // terminator.
    QTest::newRow("room for the terminator only") << 4 << u("电脑") << 1;
}

void DictionaryEnginesTest::fitsItsRoom()
{
    QFETCH(int, direction);
    QFETCH(QString, source);
    QFETCH(int, capacity);
    ProgramFolder folder;
    QVERIFY(folder.install(direction));
    CTransEngine engine;
    QCOMPARE(engine.Load(direction), 1);
    const std::u16string text = source.toStdU16String();
    // Sets up the guard units as translate() does, but takes the capacity from the row.
    std::vector<char16_t> buffer(size_t(capacity) + 16, u'#');
    QCOMPARE(engine.SimpleTransSent(text.c_str(), buffer.data(), capacity, 0), 0);
    for (size_t i = size_t(capacity); i < buffer.size(); ++i)
        QCOMPARE(buffer[i], u'#');
    // The search stops at the capacity, so a missing terminator is found without reading the guard
    // units as text.
    const auto end = std::find(buffer.begin(), buffer.begin() + capacity, u'\0');
    QVERIFY2(end != buffer.begin() + capacity, "no terminator inside the room");
    const QString out = QString::fromUtf16(buffer.data(), end - buffer.begin());
    // Shortening the text to fit must not cut a surrogate pair in two.
    QVERIFY(!hasLoneSurrogate(out));
    if (capacity > 1)
        QVERIFY2(!out.trimmed().isEmpty(), "nothing left of the translation");
    // With room to spare, the same translation as ever.
    std::vector<char16_t> wide(4096, u'#');
    QCOMPARE(engine.SimpleTransSent(text.c_str(), wide.data(), int(wide.size()), 0), 0);
    const QString full = QString::fromUtf16(wide.data());
    // A translation that fits with its terminator must be complete: with a capacity of 8, one of 7
    // units has to come out whole, while one of 8 units may be shortened.
    if (full.size() < capacity)
        QCOMPARE(out, full);
}

void DictionaryEnginesTest::refusesDamagedLexicon_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("damage");

    // One direction for each source language, with five kinds of damage, makes 15 rows.
    for (int d : {0, 2, 4}) {
        for (const char* damage : {"missing", "truncated", "garbage", "other pair", "folder"})
            QTest::newRow(qPrintable(
                QStringLiteral("%1 %2").arg(QLatin1String(kCodes[d]), QLatin1String(damage))))
                << d << QString::fromLatin1(damage);
    }
}

void DictionaryEnginesTest::refusesDamagedLexicon()
{
    QFETCH(int, direction);
    QFETCH(QString, damage);
    ProgramFolder folder;
    // The lexicon is not linked, so the damaged one can be written as a real file without touching
    // the one of the build.
    QVERIFY(folder.install(direction, false));
    const QString dct =
        QStringLiteral("Engines/") + QLatin1String(kFolders[direction]) + QStringLiteral("/DCT");
    QFile real(builtFolder() + dct);
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray bytes = real.readAll();

    // "missing" has no branch of its own: nothing is written, and DCT simply does not exist.
    if (damage == QLatin1String("truncated")) {
        QVERIFY(folder.write(dct, bytes.left(bytes.size() / 2)));
    } else if (damage == QLatin1String("garbage")) {
        QVERIFY(folder.write(dct, QByteArray(4096, '\x5A')));
    } else if (damage == QLatin1String("other pair")) {
        // Picks a lexicon from a different language pair: 4 for direction 0, and 0 for the others.
        // The file is intact, so only a check of what pair it was built for can refuse it.
        const int other = direction == 0 ? 4 : 0;
        QFile otherLexicon(builtFolder() + QStringLiteral("Engines/") +
                           QLatin1String(kFolders[other]) + QStringLiteral("/DCT"));
        QVERIFY(otherLexicon.open(QIODevice::ReadOnly));
        QVERIFY(folder.write(dct, otherLexicon.readAll()));
    } else if (damage == QLatin1String("folder")) {
        // Makes a directory called DCT, a name that exists but cannot be read as a file.
        QVERIFY(QDir().mkpath(folder.path() + dct));
    }
    CTransEngine engine;
    // Load reports failure with 0, and the engine must not count as loaded afterwards.
    QCOMPARE(engine.Load(direction), 0);
    QVERIFY(!engine.IsLoaded());
}

// Loads in one process share a lexicon's mapping only while the file is the
// same: a replacement or a rewrite is read at the next load.
void DictionaryEnginesTest::lexiconReplacedBetweenLoads()
{
    // In this process the loads can share a mapping, which is the case under test.
    ScopedEnvironment local("PARLEX_ENGINE_IN_PROCESS", "1");
    ProgramFolder folder;
    QVERIFY(folder.install(0, false));
    const QString dct = QStringLiteral("Engines/EnToHans/DCT");
    const auto bytesOf = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray real = bytesOf(builtFolder() + dct);
    // Also catches a failed read, which gives an empty array, and makes sure the bytes replaced
    // below exist.
    QVERIFY(real.size() > 64);
    // Of the same size, built for another pair: only its bytes tell.
    QByteArray other = real;
    // Replaces eight bytes with eight, so the size stays the same. The length is given explicitly
    // because the text contains zero bytes, at which a plain literal would end.
    other.replace(16, 8, QByteArray("xxzh\0\0\0\0", 8));
    // Renaming puts a new file under the name and leaves the old file intact for a mapping that
    // may still exist, which writing in place would not do.
    const auto replaceWith = [&](const QByteArray& bytes) {
        const QString next = dct + QStringLiteral(".new");
        return folder.write(next, bytes) &&
               std::rename(QFile::encodeName(folder.path() + next).constData(),
                           QFile::encodeName(folder.path() + dct).constData()) == 0;
    };
    const auto loads = [] {
        CTransEngine engine;
        return engine.Load(0);
    };
    QVERIFY(replaceWith(real));
    QCOMPARE(loads(), 1);
    QVERIFY(replaceWith(other));
    QCOMPARE(loads(), 0);
    // Going back to the good lexicon shows that a refusal is not remembered for the path.
    QVERIFY(replaceWith(real));
    QCOMPARE(loads(), 1);
    // This time the same file is cut short in place, so the change cannot be known by the file's
    // identity alone.
    QVERIFY(folder.write(dct, real.left(real.size() / 2)));
    QCOMPARE(loads(), 0);
}

// An engine library stays mapped in its host after its release; a file put in
// its place (an update) is what the next load runs, not the old one.
void DictionaryEnginesTest::libraryReplacedBetweenLoads()
{
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    // A failed load gives an empty text, which then lacks the expected word and fails the check.
    const auto translated = [] {
        CTransEngine engine;
        if (engine.Load(0) != 1)
            return QString();
        return translate(engine, QStringLiteral("The weather is cold today.")).text;
    };
    QVERIFY2(translated().contains(QStringLiteral("天气")), "the simplified engine first");
    // The name in the slot is a link. The rename below replaces the link itself, so the library of
    // the build stays as it is.
    const QString slot = folder.engineFolder(0) + QStringLiteral("EnHans.so");
    const QString next = slot + QStringLiteral(".new");
    // The Traditional engine takes the place of the Simplified one while the lexicon beside it
    // stays, so 天氣 in place of 天气 shows which library ran.
    QVERIFY(QFile::link(builtFolder() + QStringLiteral("Engines/EnToHant/EnHant.so"), next));
    QVERIFY(std::rename(QFile::encodeName(next).constData(), QFile::encodeName(slot).constData()) ==
            0);
    const QString after = translated();
    QVERIFY2(after.contains(QStringLiteral("天氣")), qPrintable(after));
}

void DictionaryEnginesTest::updatedUserWordKeepsOneLine()
{
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    const int pos[] = {1, 0};
    CTransEngine engine;
    QCOMPARE(engine.Load(0), 1);
    QCOMPARE(engine.LoadUserDictionary(1), 1);
    // The two meanings differ, so the remaining line tells whether the first or the second call
    // made it.
    const QByteArray first = CodePage::encode(QString::fromUtf8("小玩意"), CodePage::Gbk);
    const QByteArray second = CodePage::encode(QString::fromUtf8("小装置"), CodePage::Gbk);
    QCOMPARE(engine.AddWord("gizmo", "gizmo", 3, 0, pos, first.constData(), 0, 1), 0);
    QCOMPARE(engine.AddWord("widget", "", 3, 0, pos, first.constData(), 0, 1), 0);
    // The update brings a new phonetic text.
    QCOMPARE(engine.AddWord("gizmo", "'gizmou", 3, 0, pos, second.constData(), 0, 1), 0);
    QFile file(folder.userFolder(0) + QStringLiteral("UserWords.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    // Counts the lines that begin with the word and a tab; without the tab, a longer word with the
    // same beginning would count too.
    const auto linesOf = [&lines](const char* word) {
        return std::count_if(lines.cbegin(), lines.cend(), [word](const QByteArray& l) {
            return l.startsWith(QByteArray(word) + '\t');
        });
    };
    QCOMPARE(linesOf("gizmo"), 1);
    // A line holds the word, its phonetic text and its meaning, parted by tabs. The meaning was
    // passed as GBK and is stored as UTF-8.
    QVERIFY(lines.contains(QByteArray("gizmo\t'gizmou\t") + QString::fromUtf8("小装置").toUtf8()));
    // A word added between the two calls must not be lost when the first one is updated.
    QCOMPARE(linesOf("widget"), 1);
    const Translation t = translate(engine, QStringLiteral("A gizmo."));
    QVERIFY2(t.text.contains(QString::fromUtf8("小装置")), qPrintable(t.text));
}

// The listing names a Japanese word by its kana: an update may bring other kanji.
void DictionaryEnginesTest::updatedJapaneseWordKeepsOneLine()
{
    ProgramFolder folder;
    QVERIFY(folder.install(2));
    const int pos[] = {1, 0};
    CTransEngine engine;
    QCOMPARE(engine.Load(2), 1);
    QCOMPARE(engine.LoadUserDictionary(1), 1);
    // The temporary array lives until the end of the full expression, so passing its constData()
    // straight into AddWord is fine.
    const auto gbk = [](const char* s) {
        return CodePage::encode(QString::fromUtf8(s), CodePage::Gbk);
    };
    const QByteArray kana = gbk("ぱれくす"), oldKanji = gbk("波列"), newKanji = gbk("巴列");
    QCOMPARE(engine.AddWord(kana.constData(), oldKanji.constData(), 3, 0, pos,
                            gbk("帕莱").constData(), 0, 1),
             0);
    QCOMPARE(engine.AddWord(gbk("すし").constData(), gbk("寿司").constData(), 3, 0, pos,
                            gbk("寿司").constData(), 0, 1),
             0);
    QCOMPARE(engine.AddWord(kana.constData(), newKanji.constData(), 3, 0, pos,
                            gbk("帕莱克斯").constData(), 0, 1),
             0);
    // Reads the file anew at each call and leaves out empty lines and those starting with "#", so
    // only the words themselves are compared.
    const auto wordLines = [&folder] {
        QFile file(folder.userFolder(2) + QStringLiteral("UserWords.tsv"));
        QStringList lines;
        if (file.open(QIODevice::ReadOnly))
            for (const QByteArray& l : file.readAll().split('\n'))
                if (!l.isEmpty() && !l.startsWith('#'))
                    lines << QString::fromUtf8(l);
        return lines;
    };
    // The kanji comes first in a line and the kana second, the reverse of the order in the call.
    // The updated word keeps its place before the one added later.
    QCOMPARE(wordLines(), (QStringList{QString::fromUtf8("巴列\tぱれくす\t帕莱克斯"),
                                       QString::fromUtf8("寿司\tすし\t寿司")}));
    // 帕莱 is also the start of the new meaning 帕莱克斯, so this shows that the replaced kanji finds
    // neither the old nor the new entry.
    const Translation old = translate(engine, QString::fromUtf8("波列です。"));
    QVERIFY2(!old.text.contains(QString::fromUtf8("帕莱")), qPrintable(old.text));
    QCOMPARE(engine.DeleteWord(kana.constData(), newKanji.constData(), 3, 0), 0);
    QCOMPARE(wordLines(), QStringList{QString::fromUtf8("寿司\tすし\t寿司")});
}

void DictionaryEnginesTest::userWordsDifferingInCase_data()
{
    QTest::addColumn<bool>("capitalFirst"); // the order the words were added in
    QTest::newRow("lower case added first") << false;
    QTest::newRow("capital added first") << true;
}

// Two words that differ only in case have to stay two entries, each with its own meaning,
// whichever came first.
void DictionaryEnginesTest::userWordsDifferingInCase()
{
    QFETCH(bool, capitalFirst);
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    const int pos[] = {1, 0};
    CTransEngine engine;
    QCOMPARE(engine.Load(0), 1);
    QCOMPARE(engine.LoadUserDictionary(1), 1);
    const QByteArray lower = CodePage::encode(QString::fromUtf8("小玩意"), CodePage::Gbk);
    const QByteArray capital = CodePage::encode(QString::fromUtf8("吉兹莫公司"), CodePage::Gbk);
    const auto add = [&](const char* word, const QByteArray& meaning) {
        return engine.AddWord(word, "", 3, 0, pos, meaning.constData(), 0, 1);
    };
    if (capitalFirst) {
        QCOMPARE(add("Gizmo", capital), 0);
        QCOMPARE(add("gizmo", lower), 0);
    } else {
        QCOMPARE(add("gizmo", lower), 0);
        QCOMPARE(add("Gizmo", capital), 0);
    }
    // The lower-case text must take the lower-case entry even when the capital one was added last.
    const Translation common = translate(engine, QStringLiteral("The gizmo works."));
    QVERIFY2(common.text.contains(QString::fromUtf8("小玩意")) &&
                 !common.text.contains(QString::fromUtf8("吉兹莫")),
             qPrintable(common.text));
    // The capital stands at the end of the sentence, where it can only come from the word itself
    // and not from the start of a sentence.
    const Translation name = translate(engine, QStringLiteral("They sold it to Gizmo."));
    QVERIFY2(name.text.contains(QString::fromUtf8("吉兹莫公司")), qPrintable(name.text));
}

void DictionaryEnginesTest::unwritableUserFolderKeepsWords()
{
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    const int pos[] = {1, 0};
    {
        // Saves a word while files can still be written, so there is a file whose content can be
        // compared and a word that can be deleted.
        CTransEngine engine;
        QCOMPARE(engine.Load(0), 1);
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        QCOMPARE(engine.AddWord(
                     "apple", nullptr, 3, 0, pos,
                     CodePage::encode(QString::fromUtf8("苹果公司"), CodePage::Gbk).constData(), 0,
                     1),
                 0);
    }
    const QString user = folder.userFolder(0);
    QFile file(user + QStringLiteral("UserWords.tsv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // Declared outside the block so that it stays loaded after the limit has ended and can be
    // asked what words it holds.
    CTransEngine engine;
    {
        // Every save of the word file fails, for root too. The engine runs in
        // a process of its own, which takes the limit when it starts.
        const FileSizeLimit limit(1);
        // Without an active limit the saves would succeed and the checks below would fail for the
        // wrong reason.
        QVERIFY(limit.active());
        QCOMPARE(engine.Load(0), 1);
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        // Adding and deleting have to report the failed save rather than succeed in memory only.
        QVERIFY(engine.AddWord("pear", nullptr, 3, 0, pos, "x", 0, 1) != 0);
        QVERIFY(engine.DeleteWord("apple", nullptr, 3, 0) != 0);
    }
    // Nothing changed: neither the file nor the words in use.
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), before);
    // The refused deletion must leave "apple" with the user's meaning, and the refused "x" for
    // "pear" must not show up in the text.
    const Translation t = translate(engine, QStringLiteral("An apple and a pear."));
    QCOMPARE(t.result, 0);
    QVERIFY2(t.text.contains(QString::fromUtf8("苹果公司")) && !t.text.contains(QLatin1Char('x')),
             qPrintable(t.text));
}

void DictionaryEnginesTest::userWordStartingWithHash()
{
    // The word file must not read such a word as a comment on the next load.
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    const int pos[] = {1, 0};
    // "#" alone is the extreme case, where the line has nothing but the sign before its first tab.
    for (const char* word : {"#define", "#"}) {
        {
            CTransEngine engine;
            QCOMPARE(engine.Load(0), 1);
            QCOMPARE(engine.LoadUserDictionary(1), 1);
            QCOMPARE(engine.AddWord(word, nullptr, 3, 0, pos, "x", 0, 1), 0);
        }
        CTransEngine engine;
        QCOMPARE(engine.Load(0), 1);
        QCOMPARE(engine.LoadUserDictionary(1), 1);
        // Deleting succeeds only if the second engine has read the word back from the file. It
        // also clears the file for the next word of the loop.
        QCOMPARE(engine.DeleteWord(word, nullptr, 3, 0), 0); // 3 would be "no such word"
    }
}

// Each row gives the configuration, whether the server library is present, the result expected
// from Load and which engine has to answer.
void DictionaryEnginesTest::serverSwitch_data()
{
    QTest::addColumn<QByteArray>("conf"); // empty: no file
    QTest::addColumn<bool>("withServer"); // the server library is there
    QTest::addColumn<int>("load");
    QTest::addColumn<bool>("fromServer");

    QTest::newRow("no file") << QByteArray() << true << 1 << false;
    QTest::newRow("server") << QByteArray("[EnHans]\nkind=server\n") << true << 1 << true;
    // Group, key and value are matched without regard to case, and blanks around them are ignored.
    QTest::newRow("server, spaced and cased")
        << QByteArray("[enhans]\n  Kind = Server \n") << true << 1 << true;
    QTest::newRow("dictionary") << QByteArray("[EnHans]\nkind=dictionary\n") << true << 1 << false;
    // A setting for another direction must not affect this one.
    QTest::newRow("other group") << QByteArray("[JaHans]\nkind=server\n") << true << 1 << false;
    // When the server is asked for but not there, the load fails; it does not quietly fall back to
    // the dictionary engine, which is installed in this row too.
    QTest::newRow("server missing") << QByteArray("[EnHans]\nkind=server\n") << false << 0 << false;
}

void DictionaryEnginesTest::serverSwitch()
{
    QFETCH(QByteArray, conf);
    QFETCH(bool, withServer);
    QFETCH(int, load);
    QFETCH(bool, fromServer);

    QTemporaryDir config;
    if (!conf.isEmpty()) {
        QVERIFY(QDir().mkpath(config.path() + QStringLiteral("/Velmoran")));
        QFile file(config.path() + QStringLiteral("/Velmoran/engines.conf"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The file is closed, and so written out, at the end of this block, before an engine looks
        // for it.
        file.write(conf);
    }
    // Takes the place of the empty configuration set in initTestCase.
    ScopedEnvironment env("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    ProgramFolder folder;
    QVERIFY(folder.install(0));
    if (withServer) {
        QVERIFY(QDir().mkpath(folder.engineFolder(0) + QStringLiteral("Server")));
        // The server library has the same file name as the dictionary one and is told apart by the
        // Server subfolder alone.
        QVERIFY(QFile::copy(QString::fromUtf8(PARLEX_FAKE_SERVER_ENGINE),
                            folder.engineFolder(0) + QStringLiteral("Server/EnHans.so")));
    }

    CTransEngine engine;
    QCOMPARE(engine.Load(0), load);
    // Nothing can be translated after a load that was meant to fail.
    if (!load)
        return;
    const Translation t = translate(engine, QStringLiteral("Good morning."));
    QCOMPARE(t.result, 0);
    QCOMPARE(t.text.startsWith(QStringLiteral("SERVER:")), fromServer);
    // 上午 comes from the lexicon, so the dictionary engine really did the work and did not just
    // leave out the prefix.
    if (!fromServer)
        QVERIFY2(t.text.contains(QString::fromUtf8("上午")), qPrintable(t.text));
}

// This main creates no QCoreApplication, so the tests and the code they call cannot count on one.
// The moc output is included below because the class is defined in a source file.
QTEST_APPLESS_MAIN(DictionaryEnginesTest)
#include "DictionaryEnginesTest.moc"
