/*
 * Drives CUserDictDlg through its buttons, tabs and column headers and checks what reaches the
 * word list, the listing file and the engine. Each test sets up its own program folder, writes a
 * listing where it needs one, scripts the answers to the coming prompts and then clicks. The
 * script has to be ready first, because a click runs the whole operation, nested dialogs included,
 * before it returns. Results are read back from the list widget, the bytes of UserDict.INI and the
 * engine's call log.
 */
#include "AddWordDlg.h"
#include "CraftedExchangeFile.h"
#include "EngineCatalog.h"
#include "HangGuard.h"
#include "ScriptedPrompts.h"
#include "TestProgramFolder.h"
#include "UserDictDlg.h"
#include "UserDictExchange.h"
#include "UserDictFixture.h"
#include "UserDictPaths.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace UserDictFixture;
using namespace Qt::StringLiterals;
using EngineCatalog::Direction;

namespace {

// The name is appended without a separator, so this relies on the program folder's path ending in
// a slash.
QString listingPath(const TestProgramFolder& program)
{
    return program.path() + u"UserDict.INI"_s;
}

// The lookup goes by object name, and findChild gives null when no child has that name and type.
// Renaming a widget in the dialog therefore means changing these helpers too.
QTreeWidget* wordList(QDialog& dialog)
{
    return dialog.findChild<QTreeWidget*>(u"words"_s);
}

QTabBar* tabs(QDialog& dialog)
{
    return dialog.findChild<QTabBar*>(u"directions"_s);
}

// click() emits its signal synchronously, so the checks after a press see the finished operation.
void press(QDialog& dialog, const char* name)
{
    dialog.findChild<QPushButton*>(QLatin1String(name))->click();
}

// Each row's texts joined by "|".
QStringList rows(QTreeWidget* list)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c)
            cells << list->topLevelItem(i)->text(c);
        texts << cells.join(u'|');
    }
    return texts;
}

// Goes by row from top to bottom, because selectedItems() promises no order that a comparison
// could rely on.
QStringList selectedWords(QTreeWidget* list)
{
    QStringList words;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        if (list->topLevelItem(i)->isSelected())
            words << list->topLevelItem(i)->text(0);
    }
    return words;
}

QStringList headers(QTreeWidget* list)
{
    QStringList texts;
    for (int c = 0; c < list->columnCount(); ++c)
        texts << list->headerItem()->text(c);
    return texts;
}

// Column 0 of each row carries the row's own index under Qt::UserRole, and that must still hold
// after every add, delete or sort. A failing QCOMPARE leaves only this helper: the test is marked
// as failed, but its caller runs on.
void verifyPositions(QTreeWidget* list)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        QCOMPARE(list->topLevelItem(i)->data(0, Qt::UserRole).toInt(), i);
}

// Replaces the selection but leaves the current item alone, as setSelected does not move it.
void select(QTreeWidget* list, const QList<int>& rowsToSelect)
{
    list->clearSelection();
    for (int row : rowsToSelect)
        list->topLevelItem(row)->setSelected(true);
}

// The next add-word dialog gets these entries and OK.
void scriptAddWord(ScriptedPrompts& prompts, const QString& word, const QString& reading, int pos,
                   const QString& meaning)
{
    // The lambda runs only when the dialog opens, after this function has returned, so it captures
    // the texts by value.
    prompts.dialog([=](QDialog& dialog) {
        dialog.findChild<QLineEdit*>(u"word"_s)->setText(word);
        dialog.findChild<QLineEdit*>(u"reading"_s)->setText(reading);
        dialog.findChild<QComboBox*>(u"pos1"_s)->setCurrentIndex(pos);
        dialog.findChild<QLineEdit*>(u"meaning1"_s)->setText(meaning);
        dialog.accept();
        return dialog.result();
    });
}

// The call's name is the first tab-separated field of a log entry; the arguments follow it in the
// same string and are kept for the comparison.
QStringList callsNamed(const QStringList& log, const QString& name)
{
    QStringList calls;
    for (const QString& entry : log) {
        if (entry.section(u'\t', 0, 0) == name)
            calls << entry;
    }
    return calls;
}

// Shown as the rows a|1|x, b||y, c||z and d||w. Tests also compare the file with these exact bytes
// to show that nothing was written.
const QByteArray kFourWords = "[EnHans]\r\n" + line(u"a"_s, u"1"_s, u"x"_s) + "\r\n" +
                              line(u"b"_s, u""_s, u"y"_s) + "\r\n" + line(u"c"_s, u""_s, u"z"_s) +
                              "\r\n" + line(u"d"_s, u""_s, u"w"_s) + "\r\n";

const QString kClearedMessage =
    u"导入用户词库失败，且现词库被清空！\n请再次添加新词或导入其他用户词库！"_s;
const QString kImportQuestion = u"导入新的词库会导致现有的用户词库丢失，要继续吗？"_s;

} // namespace

// Qt Test runs each private slot as a test, once per row where a slot of the same name ending in
// _data supplies rows. The tests declare the program folder, then the prompts, then the dialog, so
// the dialog is destroyed before the two things it works with.
class UserDictDlgTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tabsAndColumns();
    void shownRows();
    void columnWidthsWhenShown();
    void addNewWord();
    void updateWord_data();
    void updateWord();
    void addRefusedOrCancelled();
    void deleteBottomUp();
    void deleteStopsAtFirstFailure();
    void sortByColumn();
    void sortAHugeSelection();
    void deleteFromALongList();
    void clear_data();
    void clear();
    void import_data();
    void import();
    void exportFile();
};

void UserDictDlgTest::tabsAndColumns()
{
    TestProgramFolder program;
    QVERIFY(writeBytes(listingPath(program), "[EnHant]\r\n" + line(u"run"_s, u"rVn"_s, u"跑"_s) +
                                                 "\r\n[HansEn]\r\n" +
                                                 line(u"书"_s, u""_s, u"book"_s) + "\r\n"));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QCOMPARE(dialog.windowTitle(), u"用户词典"_s);
    QTabBar* bar = tabs(dialog);
    const QStringList texts{u"英译简"_s, u"日译简"_s, u"简译英"_s,
                            u"英译繁"_s, u"日译繁"_s, u"繁译英"_s};
    // Tab order differs from direction order, so code must go through tabData and not use the tab
    // index as a direction. Tab 3, for example, holds direction 1, which is EnToHant.
    const QList<int> directions{0, 2, 4, 1, 3, 5};
    QCOMPARE(bar->count(), 6);
    for (int tab = 0; tab < 6; ++tab) {
        QCOMPARE(bar->tabText(tab), texts[tab]);
        QCOMPARE(bar->tabData(tab).toInt(), directions[tab]);
    }
    QCOMPARE(bar->currentIndex(), 0);
    QTreeWidget* list = wordList(dialog);
    QVERIFY(!list->accessibleName().isEmpty());
    QCOMPARE(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    QVERIFY(rows(list).isEmpty());

    // Changing the tab swaps both the headers and the rows. The listing has words for tabs 3 and 2
    // only, so tabs 0 and 4 must show an empty list.
    bar->setCurrentIndex(3);
    QCOMPARE(dialog.currentDirection(), int(Direction::EnToHant));
    QCOMPARE(headers(list), (QStringList{u"单词"_s, u"音标"_s, u"释义"_s}));
    QCOMPARE(rows(list), QStringList{u"run|rVn|跑"_s});
    bar->setCurrentIndex(4);
    QCOMPARE(headers(list), (QStringList{u"假名"_s, u"单字"_s, u"词义"_s}));
    QVERIFY(rows(list).isEmpty());
    bar->setCurrentIndex(2);
    // This direction has no reading column, so the word is followed directly by its meaning.
    QCOMPARE(headers(list), (QStringList{u"词语"_s, u"词义"_s}));
    QCOMPARE(rows(list), QStringList{u"书|book"_s});
}

void UserDictDlgTest::shownRows()
{
    TestProgramFolder program;
    const QString longMeaning = QString(60, u'm');
    QVERIFY(writeBytes(listingPath(program),
                       "[EnHans]\r\n" + line(u"book"_s, u"bUk"_s, u"book; volume;;reserve"_s) +
                           "\r\n" + line(u"long"_s, u""_s, longMeaning + u";a"_s) + "\r\n"));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QTreeWidget* list = wordList(dialog);
    // Stored separators are changed for display: a single semicolon becomes a comma and a doubled
    // one becomes a single semicolon. So "book; volume;;reserve" is shown as "book,
    // volume;reserve".
    QCOMPARE(rows(list), (QStringList{u"book|bUk|book, volume;reserve"_s,
                                      u"long||"_s + longMeaning + u",a"_s}));
    verifyPositions(list);
    // The width is measured on the text as shown, with the comma, and not on the stored text.
    const int needed = list->fontMetrics().horizontalAdvance(longMeaning + u",a"_s) + 20;
    QVERIFY(list->columnWidth(2) >= needed);
}

void UserDictDlgTest::columnWidthsWhenShown()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + line(u"z"_s, u""_s, u"x"_s) +
                                                 "\r\n[HansEn]\r\n" +
                                                 line(u"书"_s, u""_s, u"book"_s) + "\r\n"));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    dialog.show();
    // The columns are shares of the viewport's width, which has its real value only once the
    // window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = wordList(dialog);
    const int width = list->viewport()->width();
    QVERIFY2(width > 300, qPrintable(QString::number(width)));
    const auto columns = [list] {
        QList<int> widths;
        for (int c = 0; c < list->columnCount(); ++c)
            widths << list->columnWidth(c);
        return widths;
    };
    // The short texts of this listing fit, so the columns keep their plain shares: a quarter, a
    // quarter and a third of the viewport, each rounded down by integer division.
    QCOMPARE(columns(), (QList<int>{width / 4, width / 4, width / 3}));

    // An added word wider than its column widens it, by the word and 20 pixels.
    const QString longWord = QString(60, u'w');
    scriptAddWord(prompts, longWord, u""_s, 3, u"wide"_s);
    press(dialog, "add");
    QCOMPARE(rows(list).last(), longWord + u"||wide"_s);
    const int needed = list->fontMetrics().horizontalAdvance(longWord) + 20;
    // Makes sure the word really is too wide for a quarter of the viewport; otherwise the next
    // comparison would say nothing about widening.
    QVERIFY(needed > width / 4);
    QCOMPARE(columns(), (QList<int>{needed, width / 4, width / 3}));

    // Two columns are shared out as a third and a half. Going back to the first tab must bring
    // back the widened first column, not the plain quarter.
    tabs(dialog)->setCurrentIndex(2);
    QCOMPARE(columns(), (QList<int>{width / 3, width / 2}));
    tabs(dialog)->setCurrentIndex(0);
    QCOMPARE(columns(), (QList<int>{needed, width / 4, width / 3}));
}

void UserDictDlgTest::addNewWord()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    QVERIFY(writeBytes(listingPath(program), kFourWords));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QTreeWidget* list = wordList(dialog);
    // Two other rows are selected beforehand to show that adding a word replaces the selection and
    // does not extend it.
    select(list, {0, 2});

    scriptAddWord(prompts, u"go"_s, u"goU"_s, 3, u"move, leave"_s);
    press(dialog, "add");
    QCOMPARE(rows(list).last(), u"go|goU|move, leave"_s);
    QCOMPARE(selectedWords(list), QStringList{u"go"_s});
    QCOMPARE(list->currentItem()->text(0), u"go"_s);
    verifyPositions(list);
    // The meaning typed as "move, leave" goes to the engine and into the listing as "move; leave",
    // while the list shows the comma again.
    QCOMPARE(callsNamed(program.callLog(Direction::EnToHans), u"AddWord"_s),
             QStringList{u"AddWord\tgo\tgoU\t3\t0\t3\tmove; leave\t0\t1"_s});
    QVERIFY(readBytes(listingPath(program))
                .endsWith(line(u"go"_s, u"goU"_s, u"move; leave"_s) + "\r\n"));
}

void UserDictDlgTest::updateWord_data()
{
    QTest::addColumn<bool>("accept");
    QTest::newRow("accepted") << true;
    QTest::newRow("declined") << false;
}

// The word b already stands in row 1 while row 0 is selected. Accepting changes row 1 in place,
// without a second b at the end, and moves the selection there. Declining must leave the rows, the
// selection, the engine and the file untouched.
void UserDictDlgTest::updateWord()
{
    QFETCH(bool, accept);
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    QVERIFY(writeBytes(listingPath(program), kFourWords));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QTreeWidget* list = wordList(dialog);
    const QStringList before = rows(list);
    select(list, {0});

    scriptAddWord(prompts, u"b"_s, u"bi"_s, 1, u"bee;sting"_s);
    prompts.answer(accept ? PromptAnswer::Yes : PromptAnswer::No, u"词典中已有此词，要更新吗？"_s);
    press(dialog, "add");
    if (accept) {
        QStringList after = before;
        after[1] = u"b|bi|bee,sting"_s;
        QCOMPARE(rows(list), after);
        QCOMPARE(selectedWords(list), QStringList{u"b"_s});
    } else {
        QCOMPARE(rows(list), before);
        QCOMPARE(selectedWords(list), QStringList{u"a"_s});
        QVERIFY(program.callLog(Direction::EnToHans).isEmpty());
        QCOMPARE(readBytes(listingPath(program)), kFourWords);
    }
}

void UserDictDlgTest::addRefusedOrCancelled()
{
    TestProgramFolder program;
    // The control line makes the engine refuse the word. The dialog then has to name the word in
    // its message and must not add a row for it.
    QVERIFY(program.installEngine(Direction::JaToHans, {u"addResult=1"_s}));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    tabs(dialog)->setCurrentIndex(1);

    scriptAddWord(prompts, u"すし"_s, QString(), 1, u"寿司"_s);
    prompts.answer(PromptAnswer::Ok, u"添加字词'すし'失败"_s);
    press(dialog, "add");
    QVERIFY(rows(wordList(dialog)).isEmpty());

    // Emptied so that an entry found afterwards can only come from the cancelled dialog.
    program.clearCallLog(Direction::JaToHans);
    prompts.dialog([](QDialog&) { return int(QDialog::Rejected); });
    press(dialog, "add");
    QVERIFY(program.callLog(Direction::JaToHans).isEmpty());
}

void UserDictDlgTest::deleteBottomUp()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    QVERIFY(writeBytes(listingPath(program), kFourWords));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QTreeWidget* list = wordList(dialog);

    // Rows 0, 2 and 3 leave a gap, so deleting has to cope with a selection that is not one block.
    select(list, {0, 2, 3});
    prompts.answer(PromptAnswer::No, u"确定要删除所选的这3个字词吗？"_s);
    press(dialog, "delete");
    QCOMPARE(list->topLevelItemCount(), 4);

    prompts.answer(PromptAnswer::Yes, u"确定要删除所选的这3个字词吗？"_s);
    press(dialog, "delete");
    QCOMPARE(rows(list), QStringList{u"b||y"_s});
    verifyPositions(list);
    // The log shows d, c, a: the lowest row goes first, so the indexes of the selected rows above
    // it stay valid. Deleting row 0 first would turn rows 2 and 3 into 1 and 2.
    const QStringList deletions = callsNamed(program.callLog(Direction::EnToHans), u"DeleteWord"_s);
    QCOMPARE(deletions,
             (QStringList{u"DeleteWord\td\t(null)\t3\t0"_s, u"DeleteWord\tc\t(null)\t3\t0"_s,
                          u"DeleteWord\ta\t(null)\t3\t0"_s}));
    QCOMPARE(readBytes(listingPath(program)),
             "[EnHans]\r\n" + line(u"b"_s, u""_s, u"y"_s) + "\r\n");

    // Nothing selected: nothing asked.
    list->clearSelection();
    // No answer is scripted for this press.
    press(dialog, "delete");
}

void UserDictDlgTest::deleteStopsAtFirstFailure()
{
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    QVERIFY(writeBytes(listingPath(program), kFourWords));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QTreeWidget* list = wordList(dialog);

    // Once the first row is gone the engine refuses: the second deletion fails.
    connect(list->model(), &QAbstractItemModel::rowsRemoved, this,
            [&] { QVERIFY(program.setControl(Direction::EnToHans, {u"deleteResult=1"_s})); });
    select(list, {0, 2, 3});
    prompts.answer(PromptAnswer::Yes, u"确定要删除所选的这3个字词吗？"_s);
    prompts.answer(PromptAnswer::Ok, u"删除字词'c'失败"_s);
    press(dialog, "delete");
    // Only d is gone. The failed c and the untried a stay listed and selected, and the listing
    // file agrees with the list, so a partial deletion leaves both in step.
    QCOMPARE(rows(list), (QStringList{u"a|1|x"_s, u"b||y"_s, u"c||z"_s}));
    QCOMPARE(selectedWords(list), (QStringList{u"a"_s, u"c"_s}));
    verifyPositions(list);
    QCOMPARE(callsNamed(program.callLog(Direction::EnToHans), u"DeleteWord"_s),
             (QStringList{u"DeleteWord\td\t(null)\t3\t0"_s, u"DeleteWord\tc\t(null)\t3\t0"_s}));
    QCOMPARE(readBytes(listingPath(program)), "[EnHans]\r\n" + line(u"a"_s, u"1"_s, u"x"_s) +
                                                  "\r\n" + line(u"b"_s, u""_s, u"y"_s) + "\r\n" +
                                                  line(u"c"_s, u""_s, u"z"_s) + "\r\n");
}

void UserDictDlgTest::sortByColumn()
{
    TestProgramFolder program;
    QVERIFY(writeBytes(listingPath(program), "[EnHans]\r\n" + line(u"b"_s, u"2"_s, u"z"_s) +
                                                 "\r\n" + line(u"A"_s, u"3"_s, u"x"_s) + "\r\n" +
                                                 line(u"c"_s, u"1"_s, u"y"_s) + "\r\n"));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = wordList(dialog);
    QHeaderView* header = list->header();
    // Clicks the middle of the section, as a press close to its edge would start a resize instead
    // of a sort. The position is relative to the header's viewport, so the click is sent there and
    // not to the header itself.
    const auto clickColumn = [&](int column) {
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto words = [&] {
        QStringList texts;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            texts << list->topLevelItem(i)->text(0);
        return texts;
    };

    // The selection belongs to the word and not to the row number: b is selected in row 0 and must
    // still be selected after sorting moves it to row 1.
    select(list, {0});
    clickColumn(0);
    QCOMPARE(words(), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    QCOMPARE(selectedWords(list), QStringList{u"b"_s});
    verifyPositions(list);
    clickColumn(0);
    QCOMPARE(words(), (QStringList{u"c"_s, u"b"_s, u"A"_s}));
    // The second column has its own order, starting ascending.
    clickColumn(1);
    QCOMPARE(words(), (QStringList{u"c"_s, u"b"_s, u"A"_s}));
    clickColumn(1);
    QCOMPARE(words(), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    clickColumn(2);
    // The third column holds z for b, x for A and y for c, so ascending order gives A, c, b.
    QCOMPARE(words(), (QStringList{u"A"_s, u"c"_s, u"b"_s}));
    clickColumn(0);
    QCOMPARE(words(), (QStringList{u"A"_s, u"b"_s, u"c"_s}));
    verifyPositions(list);
}

// Sorting keeps every selected row selected without costing a time that
// grows with the square of the rows (selected 100,000 froze the dialog for
// more than ten minutes); equal texts keep their order both ways.
void UserDictDlgTest::sortAHugeSelection()
{
    constexpr int kWords = 50000;
    TestProgramFolder program;
    QByteArray listing = "[EnHans]\r\n";
    for (int i = 0; i < kWords; ++i) {
        // Every word twice in the second column: "7" and "7" tie.
        listing += line(u"w%1"_s.arg(kWords - 1 - i, 5, 10, QLatin1Char('0')),
                        QString::number(i / 2), u"m"_s) +
                   "\r\n";
    }
    QVERIFY(writeBytes(listingPath(program), listing));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTreeWidget* list = wordList(dialog);
    QCOMPARE(list->topLevelItemCount(), kWords);
    // Makes w49998 the current item without touching the selection, so the test can tell whether
    // the current item follows its word through a sort.
    list->setCurrentItem(list->topLevelItem(1), 0, QItemSelectionModel::NoUpdate);
    list->selectAll();
    QHeaderView* header = list->header();
    const auto clickColumn = [&](int column) {
        // Created inside the lambda, so each guard covers a single click.
        const HangGuard guard(120);
        const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    const auto word = [&](int row) { return list->topLevelItem(row)->text(0); };

    clickColumn(0);
    QCOMPARE(word(0), u"w00000"_s);
    QCOMPARE(word(kWords - 1), u"w49999"_s);
    QCOMPARE(int(list->selectedItems().size()), kWords);
    QCOMPARE(list->currentItem()->text(0), u"w49998"_s);
    verifyPositions(list);
    // The second column, ascending: ties in the order the first sort left.
    clickColumn(1);
    QCOMPARE(word(0), u"w49998"_s);
    QCOMPARE(word(1), u"w49999"_s);
    clickColumn(1);
    // The column is compared as text, so "9999" comes first in descending order, although 24999 is
    // the largest number. It belongs to i = 19998 and 19999, which are w30001 and w30000. The
    // ascending sort had left w30000 in front, and descending must not reverse the two.
    QCOMPARE(list->topLevelItem(0)->text(1), u"9999"_s);
    QCOMPARE(word(0), u"w30000"_s);
    QCOMPARE(word(1), u"w30001"_s);
    QCOMPARE(int(list->selectedItems().size()), kWords);
    verifyPositions(list);
}

// Deleting many selected words of a long list tells the list each row's new
// position once, not once for every deleted word above it: 40 of 100,000
// words took 68 s that way, the dialog frozen.
void UserDictDlgTest::deleteFromALongList()
{
    constexpr int kWords = 5000;
    constexpr int kDeleted = 50;
    TestProgramFolder program;
    QVERIFY(program.installEngine(Direction::EnToHans));
    QByteArray listing = "[EnHans]\r\n";
    for (int i = 0; i < kWords; ++i)
        listing += line(u"w%1"_s.arg(i), QString(), u"m"_s) + "\r\n";
    QVERIFY(writeBytes(listingPath(program), listing));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    QTreeWidget* list = wordList(dialog);
    QList<int> chosen;
    // Selects rows 0, 2, 4 up to 98, so every deleted row has a kept one right below it and no two
    // can be removed as one block.
    for (int i = 0; i < kDeleted; ++i)
        chosen << 2 * i;
    select(list, chosen);
    int rowsChanged = 0;
    connect(list->model(), &QAbstractItemModel::dataChanged, list,
            [&](const QModelIndex& from, const QModelIndex& to) {
                // A signal may cover a range, so its rows are counted and not the signals.
                // Renumbering everything below each deleted row would add up to about 246,000 rows
                // here; a single pass at the end touches at most the 4950 that remain.
                rowsChanged += to.row() - from.row() + 1;
            });
    prompts.answer(PromptAnswer::Yes, u"确定要删除所选的这%1个字词吗？"_s.arg(kDeleted));
    press(dialog, "delete");
    QCOMPARE(list->topLevelItemCount(), kWords - kDeleted);
    QCOMPARE(list->topLevelItem(0)->text(0), u"w1"_s);
    // The 50 odd words w1 to w99 fill rows 0 to 49, so w100, the first word beyond the chosen
    // range, lands in row 50.
    QCOMPARE(list->topLevelItem(kDeleted)->text(0), u"w100"_s);
    verifyPositions(list);
    QVERIFY2(rowsChanged <= kWords, QByteArray::number(rowsChanged));
    QCOMPARE(dialog.store().words(Direction::EnToHans).size(), kWords - kDeleted);
}

void UserDictDlgTest::clear_data()
{
    QTest::addColumn<bool>("confirm");
    QTest::newRow("confirmed") << true;
    QTest::newRow("declined") << false;
}

void UserDictDlgTest::clear()
{
    QFETCH(bool, confirm);
    TestProgramFolder program;
    QVERIFY(writeBytes(listingPath(program), kFourWords));
    // Clearing has to remove the direction's own user.dic as well as the listing, so one is put in
    // place to be found gone, or still there after a declined question.
    const QString file = UserDictPaths::userFolder(Direction::EnToHans) + u"user.dic"_s;
    QVERIFY(writeBytes(file, "dic"));
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);

    prompts.answer(confirm ? PromptAnswer::Yes : PromptAnswer::No,
                   u"此操作将删除所有用户词汇，真的要清空所有用户词典吗？"_s);
    press(dialog, "clear");
    QCOMPARE(wordList(dialog)->topLevelItemCount(), confirm ? 0 : 4);
    QCOMPARE(QFileInfo::exists(listingPath(program)), !confirm);
    QCOMPARE(QFileInfo::exists(file), !confirm);
}

// The kind tells import() which file to build. An empty message means that no failure prompt is
// scripted for that row.
void UserDictDlgTest::import_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("message"); // empty: none
    QTest::addColumn<QStringList>("rowsAfter");

    QTest::newRow("exported before") << u"exported"_s << QString() << QStringList{u"x||y"_s};
    // A damaged file leaves the dictionaries as they were.
    const QStringList before{u"a|1|x"_s, u"b||y"_s, u"c||z"_s, u"d||w"_s};
    QTest::newRow("without Engines") << u"noengines"_s << u"导入用户词库失败！"_s << before;
    QTest::newRow("escaping stream name") << u"escape"_s << u"导入用户词库失败！"_s << before;
    QTest::newRow("not a compound file") << u"text"_s << u"导入用户词库失败！"_s << before;
}

void UserDictDlgTest::import()
{
    QFETCH(QString, kind);
    QFETCH(QString, message);
    QFETCH(QStringList, rowsAfter);
    TestProgramFolder program;
    QTemporaryDir out;
    const QString path = out.filePath(u"in.udt"_s);
    const QByteArray oneWord = "[EnHans]\r\n" + line(u"x"_s, u""_s, u"y"_s) + "\r\n";
    if (kind == u"exported"_s) {
        // The one-word listing exists only to be exported. It is overwritten with the four words
        // further down, so x can reach the list only through the import.
        QVERIFY(writeBytes(listingPath(program), oneWord));
        QCOMPARE(UserDictExchange::ExportUserDict(path), 1);
    } else if (kind == u"noengines"_s) {
        QVERIFY(writeCraftedFile(path, {CraftedElement::stream(u"UserDict.INI"_s, oneWord)}));
    } else if (kind == u"escape"_s) {
        // The stream's name climbs two folders up from the engine's user folder. The whole import
        // must fail, and the last check of this test makes sure no such file was written.
        QVERIFY(writeCraftedFile(
            path, exchangeLayout(oneWord, {{int(Direction::EnToHans),
                                            {CraftedElement::stream(u"../../x.dic"_s, "x")}}})));
    } else {
        QVERIFY(writeBytes(path, "plain text"));
    }
    QVERIFY(writeBytes(listingPath(program), kFourWords));

    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);
    // Declining ends the operation before a file is chosen, so no file name is scripted for it.
    prompts.answer(PromptAnswer::No, kImportQuestion);
    press(dialog, "import");
    QCOMPARE(wordList(dialog)->topLevelItemCount(), 4);

    // The order of the script is the order of the prompts: the question, then the file dialog,
    // then the failure message if one is expected.
    prompts.answer(PromptAnswer::Yes, kImportQuestion).openFile(path);
    if (!message.isEmpty())
        prompts.answer(PromptAnswer::Ok, message);
    press(dialog, "import");
    QCOMPARE(rows(wordList(dialog)), rowsAfter);
    QVERIFY(!QFileInfo::exists(UserDictPaths::userFolder(Direction::EnToHans) + u"../../x.dic"_s));
}

void UserDictDlgTest::exportFile()
{
    TestProgramFolder program;
    QVERIFY(writeBytes(listingPath(program), kFourWords));
    QTemporaryDir out;
    ScriptedPrompts prompts;
    CUserDictDlg dialog(prompts);

    // The folder "missing" does not exist below the temporary one, so the file cannot be created
    // and the failure has to be reported.
    prompts.saveFile(out.filePath(u"missing/out.udt"_s));
    prompts.answer(PromptAnswer::Ok, u"导出用户词库失败"_s);
    press(dialog, "export");

    // The extension is added to a bare name.
    prompts.saveFile(out.filePath(u"mine"_s));
    press(dialog, "export");
    QVERIFY(QFileInfo(out.filePath(u"mine.udt"_s)).size() > 0);
    QCOMPARE(wordList(dialog)->topLevelItemCount(), 4);

    // An empty name is what a cancelled file dialog gives; no message is scripted to follow it.
    prompts.saveFile(QString());
    press(dialog, "export");
}

// Supplies main() with the application object that widgets need. The moc file is included because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(UserDictDlgTest)
#include "tst_userdictdlg.moc"
