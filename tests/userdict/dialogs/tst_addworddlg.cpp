/*
 * Drives the add-word dialog headlessly through its named child controls and checks three things:
 * how each direction sets the form up, which input is refused with which message, and what the
 * accessors return after acceptance. Data rows feed the table-driven tests; each run builds a
 * fresh scripted prompt object and a fresh dialog, so no state passes between rows. The input
 * tests fill the form with one helper, call accept() directly instead of running an event loop,
 * then read the dialog's result, the recorded prompts and the control texts.
 */
#include "AddWordDlg.h"
#include "EngineCatalog.h"
#include "ScriptedPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace Qt::StringLiterals;
using EngineCatalog::Direction;

namespace {

// Looks a control up by object name and type, at any depth below the dialog, so these tests depend
// on the names and not on the layout. A missing control ends the whole run through qFatal: QVERIFY
// is no use here, since on failure it returns without a value.
template <class T> T* control(QDialog& dialog, const QString& name)
{
    T* widget = dialog.findChild<T*>(name);
    if (!widget)
        qFatal("no control %s", qPrintable(name));
    return widget;
}

// Collects the entries in list order, so comparing the result checks positions as well as texts.
// The positions matter because the tests select parts of speech by index.
QStringList items(QComboBox* list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->itemText(i);
    return texts;
}

// Fills the dialog as a user would.
void enter(CAddWordDlg& dialog, const QString& word, const QString& reading,
           const QList<int>& indices, const QStringList& meanings, bool inflected = false)
{
    control<QLineEdit>(dialog, u"word"_s)->setText(word);
    control<QLineEdit>(dialog, u"reading"_s)->setText(reading);
    control<QCheckBox>(dialog, u"inflected"_s)->setChecked(inflected);
    // Both lists need at least three entries, one per row, while the control names count from 1.
    // setText also works on a disabled or hidden field, which lets a row hold text although its
    // part of speech is index 0.
    for (int row = 0; row < 3; ++row) {
        control<QComboBox>(dialog, u"pos%1"_s.arg(row + 1))->setCurrentIndex(indices[row]);
        control<QLineEdit>(dialog, u"meaning%1"_s.arg(row + 1))->setText(meanings[row]);
    }
}

} // namespace

// Qt Test pairs slots by name: the function ending in _data runs first and its test is then
// repeated once per row. Renaming one without the other breaks the pair, and the QFETCH calls no
// longer find their data.
class AddWordDlgTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void perDirection_data();
    void perDirection();
    void partOfSpeechEnablesMeaning();
    void refusals_data();
    void refusals();
    void accepted_data();
    void accepted();
};

void AddWordDlgTest::perDirection_data()
{
    // Values are streamed into a row in column order and must have exactly the column's type,
    // hence the int() around each Direction.
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("wordLabel");
    QTest::addColumn<QString>("readingLabel"); // empty: the second line is hidden
    QTest::addColumn<bool>("checkShown");
    QTest::addColumn<QStringList>("partsOfSpeech");

    // Index 0 means no part of speech. Only these lists follow the target script; titles and
    // labels stay in simplified characters for the traditional directions too.
    const QStringList simplified{u"无"_s, u"名词"_s, u"形容词"_s, u"动词"_s, u"副词"_s};
    const QStringList traditional{u"無"_s, u"名詞"_s, u"形容詞"_s, u"動詞"_s, u"副詞"_s};
    QTest::newRow("en-hans") << int(Direction::EnToHans) << u"新词加入 英译简词典"_s << u"单词："_s
                             << u"音标(可省)："_s << false << simplified;
    QTest::newRow("en-hant") << int(Direction::EnToHant) << u"新词加入 英译繁词典"_s << u"单词："_s
                             << u"音标(可省)："_s << false << traditional;
    // Japanese appends a sixth entry, so index 5 is valid for these two directions only. They are
    // also the only ones that show the inflection check box.
    QTest::newRow("ja-hans") << int(Direction::JaToHans) << u"新词加入 日译简词典"_s << u"假名："_s
                             << u"单字(可省)："_s << true
                             << simplified + QStringList{u"形容动词"_s};
    QTest::newRow("ja-hant") << int(Direction::JaToHant) << u"新词加入 日译繁词典"_s << u"假名："_s
                             << u"单字(可省)："_s << true
                             << traditional + QStringList{u"形容動詞"_s};
    QTest::newRow("hans-en") << int(Direction::HansToEn) << u"新词加入 简译英词典"_s << u"词语："_s
                             << QString() << false << simplified;
    QTest::newRow("hant-en") << int(Direction::HantToEn) << u"新词加入 繁译英词典"_s << u"词语："_s
                             << QString() << false << traditional;
}

void AddWordDlgTest::perDirection()
{
    QFETCH(int, direction);
    QFETCH(QString, title);
    QFETCH(QString, wordLabel);
    QFETCH(QString, readingLabel);
    QFETCH(bool, checkShown);
    QFETCH(QStringList, partsOfSpeech);

    // Declared before the dialog that uses it, so it is destroyed after it.
    ScriptedPrompts prompts;
    CAddWordDlg dialog(direction, prompts);
    QCOMPARE(dialog.windowTitle(), title);
    QCOMPARE(control<QLabel>(dialog, u"wordLabel"_s)->text(), wordLabel);
    QLabel* second = control<QLabel>(dialog, u"readingLabel"_s);
    // The dialog is never shown, so isVisible() would be false for every control. isHidden() still
    // tells an explicitly hidden control from one that merely waits for its parent.
    QCOMPARE(second->isHidden(), readingLabel.isEmpty());
    QCOMPARE(control<QLineEdit>(dialog, u"reading"_s)->isHidden(), readingLabel.isEmpty());
    if (!readingLabel.isEmpty())
        QCOMPARE(second->text(), readingLabel);
    QCOMPARE(control<QCheckBox>(dialog, u"inflected"_s)->isHidden(), !checkShown);
    QCOMPARE(control<QCheckBox>(dialog, u"inflected"_s)->text(), u"字尾有变化(&S)"_s);
    for (int row = 1; row <= 3; ++row) {
        QComboBox* list = control<QComboBox>(dialog, u"pos%1"_s.arg(row));
        QCOMPARE(items(list), partsOfSpeech);
        QCOMPARE(list->currentIndex(), 0);
        QVERIFY(!control<QLineEdit>(dialog, u"meaning%1"_s.arg(row))->isEnabled());
        QVERIFY(!list->accessibleName().isEmpty());
    }
}

void AddWordDlgTest::partOfSpeechEnablesMeaning()
{
    ScriptedPrompts prompts;
    CAddWordDlg dialog(Direction::EnToHans, prompts);
    // Using the middle row shows that a choice affects its own meaning field and neither
    // neighbour. Going back to index 0 must disable the field again.
    QComboBox* middle = control<QComboBox>(dialog, u"pos2"_s);
    middle->setCurrentIndex(3);
    QVERIFY(control<QLineEdit>(dialog, u"meaning2"_s)->isEnabled());
    QVERIFY(!control<QLineEdit>(dialog, u"meaning1"_s)->isEnabled());
    QVERIFY(!control<QLineEdit>(dialog, u"meaning3"_s)->isEnabled());
    middle->setCurrentIndex(0);
    QVERIFY(!control<QLineEdit>(dialog, u"meaning2"_s)->isEnabled());
}

void AddWordDlgTest::refusals_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QStringList>("meanings");
    QTest::addColumn<QString>("message");

    // Text in all three rows. With indices {1, 0, 0} only "a" counts, so the refusal comes from
    // the field under test and not from the meanings.
    const QStringList good{u"a"_s, u"b"_s, u"c"_s};
    QTest::newRow("blank english word")
        << int(Direction::EnToHant) << u"   "_s << QString() << QList<int>{1, 0, 0} << good
        << u"请输入要加入词典的单词"_s;
    QTest::newRow("blank kana") << int(Direction::JaToHans) << u" "_s << QString()
                                << QList<int>{1, 0, 0} << good << u"请输入要加入词典的假名"_s;
    QTest::newRow("empty term") << int(Direction::HansToEn) << QString() << QString()
                                << QList<int>{1, 0, 0} << good << u"请输入要加入词典的词语"_s;
    QTest::newRow("no part of speech") << int(Direction::EnToHans) << u"go"_s << QString()
                                       << QList<int>{0, 0, 0} << good << u"请指定词性并输入词义"_s;
    // Row 1 is complete, but row 2 has a part of speech and an empty meaning. One incomplete row
    // refuses the whole entry.
    QTest::newRow("part of speech without meaning")
        << int(Direction::EnToHans) << u"go"_s << QString() << QList<int>{3, 1, 0}
        << QStringList{u"move"_s, QString(), QString()} << u"请确认词性和词义同时有效"_s;
    QTest::newRow("meaning of blanks")
        << int(Direction::EnToHans) << u"go"_s << QString() << QList<int>{3, 0, 0}
        << QStringList{u"   "_s, QString(), QString()} << u"输入的词义无效，请修改"_s;
    // Punctuation alone counts as no meaning and gets the same message as blanks, unlike a truly
    // empty field. Index 5 in the third row also covers the entry that only Japanese has.
    QTest::newRow("meaning of marks")
        << int(Direction::JaToHant) << u"いく"_s << QString() << QList<int>{0, 0, 5}
        << QStringList{QString(), QString(), u"..."_s} << u"输入的词义无效，请修改"_s;
    // The dictionary files are GBK: what GBK lacks would come back as "?".
    QTest::newRow("phonetic text outside GBK")
        << int(Direction::EnToHans) << u"abstract"_s << u"'æbstrækt"_s << QList<int>{1, 0, 0}
        << good << u"音标中的字符'æ'无法存入用户词典（词典以 GBK 编码存储），请修改"_s;
    // This character lies outside the basic plane and takes two QChars, so the message must quote
    // the whole pair, not half of it.
    QTest::newRow("word outside GBK")
        << int(Direction::HansToEn) << u"𠀋字"_s << QString() << QList<int>{1, 0, 0} << good
        << u"词语中的字符'𠀋'无法存入用户词典（词典以 GBK 编码存储），请修改"_s;
    QTest::newRow("meaning outside GBK")
        << int(Direction::JaToHans) << u"ボタン"_s << QString() << QList<int>{1, 0, 0}
        << QStringList{u"按钮 ☃"_s, QString(), QString()}
        << u"词义中的字符'☃'无法存入用户词典（词典以 GBK 编码存储），请修改"_s;
    // The listing's lines: a pasted line break or a word read as another line.
    QTest::newRow("equals sign in the word")
        << int(Direction::EnToHans) << u"E=mc2"_s << QString() << QList<int>{1, 0, 0} << good
        << u"单词中不能有换行或'='，也不能以'['或';'开头，请修改"_s;
    QTest::newRow("word like a section name")
        << int(Direction::HansToEn) << u"[注]"_s << QString() << QList<int>{1, 0, 0} << good
        << u"词语中不能有换行或'='，也不能以'['或';'开头，请修改"_s;
    QTest::newRow("line break pasted into the kana")
        << int(Direction::JaToHans) << u"いく\nくる"_s << QString() << QList<int>{1, 0, 0} << good
        << u"假名中不能有换行或'='，也不能以'['或';'开头，请修改"_s;
    // Meanings and phonetic text are refused for line breaks only; the ban on '=' and on a leading
    // '[' or ';' applies to the word field.
    QTest::newRow("line break pasted into a meaning")
        << int(Direction::EnToHans) << u"go"_s << QString() << QList<int>{3, 0, 0}
        << QStringList{u"走\r\n[HansEn]"_s, QString(), QString()} << u"词义中不能有换行，请修改"_s;
    QTest::newRow("line break pasted into the phonetic text")
        << int(Direction::EnToHans) << u"go"_s << u"g\nou"_s << QList<int>{3, 0, 0} << good
        << u"音标中不能有换行，请修改"_s;
}

void AddWordDlgTest::refusals()
{
    QFETCH(int, direction);
    QFETCH(QString, word);
    QFETCH(QString, reading);
    QFETCH(QList<int>, indices);
    QFETCH(QStringList, meanings);
    QFETCH(QString, message);

    ScriptedPrompts prompts;
    // The answer has to be scripted before accept(), which prompts during the call.
    prompts.answer(PromptAnswer::Ok, message);
    CAddWordDlg dialog(direction, prompts);
    enter(dialog, word, reading, indices, meanings);
    dialog.accept();
    // Rejected is also a dialog's initial result, so this shows that accept() did not close the
    // form as accepted. The next check demands exactly one prompt, so a second complaint about the
    // same input would fail.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QCOMPARE(prompts.shownMessages(), QStringList{message});
    // What was typed stays for correction.
    QCOMPARE(control<QLineEdit>(dialog, u"word"_s)->text(), word);
    // Refused meanings keep their raw form, for example "..." stays "...", whereas acceptance
    // rewrites the fields it uses.
    for (int row = 0; row < 3; ++row)
        QCOMPARE(control<QLineEdit>(dialog, u"meaning%1"_s.arg(row + 1))->text(), meanings[row]);
}

void AddWordDlgTest::accepted_data()
{
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QList<int>>("indices");
    QTest::addColumn<QStringList>("meanings");
    QTest::addColumn<QString>("resultWord");
    QTest::addColumn<QString>("resultReading");
    QTest::addColumn<bool>("inflected");
    QTest::addColumn<QList<int>>("codes");
    QTest::addColumn<QString>("joined");
    QTest::addColumn<QStringList>("meaningsShown");

    // Row 3 has index 0, so "unused" stays in its field but adds nothing to the result. The codes
    // are those of the used rows followed by a closing 0. Within a row a comma becomes ';', and
    // ";;" separates rows: "book, volume" and "reserve." give "book; volume;;reserve". The word
    // and reading lose their outer blanks, and the reading its \x7f.
    QTest::newRow("english rows 1 and 2")
        << int(Direction::EnToHans) << u"  book "_s << QStringLiteral(" bUk\x7f ") << false
        << QList<int>{1, 3, 0} << QStringList{u"book, volume"_s, u"reserve."_s, u"unused"_s}
        << u"book"_s << u"bUk"_s << false << QList<int>{1, 3, 0} << u"book; volume;;reserve"_s
        << QStringList{u"book; volume"_s, u"reserve"_s, u"unused"_s};
    // List index and code differ here: index 5 yields 25, while index 1 yields 1. The skipped
    // middle row leaves no gap in codes or text. The doubled comma in row 3 shrinks to one ';', so
    // it can't be mistaken for the ";;" between rows.
    QTest::newRow("japanese adjectival noun, middle row unused")
        << int(Direction::JaToHant) << u"しずか"_s << u"静か"_s << true << QList<int>{5, 0, 1}
        << QStringList{u"安静"_s, u"ignored"_s, u"寂靜,,平靜"_s} << u"しずか"_s << u"静か"_s << true
        << QList<int>{25, 1, 0} << u"安静;;寂靜;平靜"_s
        << QStringList{u"安静"_s, u"ignored"_s, u"寂靜;平靜"_s};
    // The reading and the check box are hidden for this direction but still filled in; their
    // contents must not reach the result. The used row is the second, so codes start with it: {1,
    // 0}.
    QTest::newRow("chinese has no reading and no inflection")
        << int(Direction::HansToEn) << u"书"_s << u"hidden"_s << true << QList<int>{0, 1, 0}
        << QStringList{QString(), u",book."_s, QString()} << u"书"_s << QString() << false
        << QList<int>{1, 0} << u"book"_s << QStringList{QString(), u"book"_s, QString()};
}

void AddWordDlgTest::accepted()
{
    QFETCH(int, direction);
    QFETCH(QString, word);
    QFETCH(QString, reading);
    QFETCH(bool, checked);
    QFETCH(QList<int>, indices);
    QFETCH(QStringList, meanings);

    ScriptedPrompts prompts;
    CAddWordDlg dialog(direction, prompts);
    enter(dialog, word, reading, indices, meanings, checked);
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QVERIFY(prompts.shownMessages().isEmpty());

    // QTEST compares with the named column of the current row, so these expected values need no
    // QFETCH of their own.
    QTEST(dialog.word(), "resultWord");
    QTEST(dialog.reading(), "resultReading");
    QTEST(dialog.inflected(), "inflected");
    QTEST(dialog.posCodes(), "codes");
    QTEST(dialog.meanings(), "joined");
    QFETCH(QStringList, meaningsShown);
    // After acceptance the fields show the cleaned text, matching what the accessors return. Rows
    // without a part of speech keep what was typed, such as "ignored".
    for (int row = 0; row < 3; ++row)
        QCOMPARE(control<QLineEdit>(dialog, u"meaning%1"_s.arg(row + 1))->text(),
                 meaningsShown[row]);
    QCOMPARE(control<QLineEdit>(dialog, u"word"_s)->text(), dialog.word());
}

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and must be declared before that code.
QTEST_MAIN(AddWordDlgTest)
#include "tst_addworddlg.moc"
