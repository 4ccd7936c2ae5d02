/*
 * Checks the text search and the dialog built on it against real QPlainTextEdit widgets, with
 * message boxes answered from a script. The table-driven test calls CFindDlg::Search directly and
 * reads the result from the editor's selection, which is both where a search starts and where it
 * leaves its match. The dialog tests go through the button and findNext, and follow which editor
 * the callback returns and what the searched signal carries.
 */
#include "FindDlg.h"
#include "ScriptedPrompts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

class TestFindDlg : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void search_data();
    void search();
    void notFoundKeepsSelection();
    void dialogSearchesTheCurrentTarget();
    void noTargetDoesNothing();
};

void TestFindDlg::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("find");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("start"); // -1: not found
    const QString text = QStringLiteral("Hello helloworld HELLO hello 日本語ｶﾅ");
    QTest::newRow("any case from the start") << text << 0 << 0 << "hello" << 0 << 0;
    QTest::newRow("from the selection's end") << text << 0 << 5 << "hello" << 0 << 6;
    // The caret sits at 0 here, yet the search starts at 5, the end of the selection, so the
    // direction of selecting makes no difference. Starting at the caret would find 0 again.
    QTest::newRow("selection made backwards") << text << 5 << 0 << "hello" << 0 << 6;
    QTest::newRow("match case") << text << 0 << 0 << "HELLO" << int(CFindDlg::MatchCase) << 17;
    // From 1 the next hit would be 6, but that is part of "helloworld", so the search goes on to
    // "HELLO" at 17. With case added, the next row ends at 23.
    QTest::newRow("whole word") << text << 1 << 1 << "hello" << int(CFindDlg::WholeWord) << 17;
    QTest::newRow("whole word and case")
        << text << 1 << 1 << "hello" << int(CFindDlg::WholeWord | CFindDlg::MatchCase) << 23;
    QTest::newRow("characters GBK lacks") << text << 0 << 0 << "語ｶﾅ" << 0 << 31;
    // The one "Hello" in this spelling is at 0, behind the caret, and the search does not go round
    // to it.
    QTest::newRow("only forward") << text << 24 << 24 << "Hello" << int(CFindDlg::MatchCase) << -1;
}

void TestFindDlg::search()
{
    QFETCH(QString, text);
    QFETCH(int, anchor);
    QFETCH(int, position);
    QFETCH(QString, find);
    QFETCH(int, flags);
    QFETCH(int, start);
    QPlainTextEdit edit(text);
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);

    ScriptedPrompts prompts;
    if (start < 0)
        prompts.answer(PromptAnswer::Ok);
    QCOMPARE(CFindDlg::Search(edit, find, flags, prompts), start >= 0);
    if (start >= 0) {
        QCOMPARE(edit.textCursor().selectionStart(), start);
        // Compared with the document's own text, since a search that ignores case may match
        // another spelling than the one asked for.
        QCOMPARE(edit.textCursor().selectedText(), text.mid(start, find.size()));
    }
    prompts.verifyAllUsed();
}

void TestFindDlg::notFoundKeepsSelection()
{
    QPlainTextEdit edit(QStringLiteral("abc abc"));
    QTextCursor cursor = edit.textCursor();
    cursor.setPosition(1);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    edit.setTextCursor(cursor);
    ScriptedPrompts prompts;
    prompts.answer(PromptAnswer::Ok, QStringLiteral("找不到\"xyz\""));
    QVERIFY(!CFindDlg::Search(edit, QStringLiteral("xyz"), 0, prompts));
    QCOMPARE(edit.textCursor().anchor(), 1);
    QCOMPARE(edit.textCursor().position(), 3);
    prompts.verifyAllUsed();
}

void TestFindDlg::dialogSearchesTheCurrentTarget()
{
    QPlainTextEdit first(QStringLiteral("one two one"));
    QPlainTextEdit second(QStringLiteral("One"));
    QPlainTextEdit* target = &first;
    ScriptedPrompts prompts;
    // The callback captures target by reference, so assigning the variable later redirects the
    // open dialog.
    CFindDlg dialog(QStringLiteral("one"), CFindDlg::MatchCase, prompts, [&] { return target; });
    dialog.show();
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("matchCase"))->isChecked());
    QVERIFY(!dialog.findChild<QCheckBox*>(QStringLiteral("wholeWord"))->isChecked());
    QSignalSpy searched(&dialog, &CFindDlg::searched);

    auto* findButton = dialog.findChild<QPushButton*>(QStringLiteral("findNext"));
    findButton->click();
    QCOMPARE(first.textCursor().selectionStart(), 0);
    findButton->click();
    QCOMPARE(first.textCursor().selectionStart(), 8);
    QCOMPARE(searched.count(), 2);
    QCOMPARE(searched.last().at(0).toString(), QStringLiteral("one"));
    QCOMPARE(searched.last().at(1).toInt(), int(CFindDlg::MatchCase));

    // The active window changed: the search goes there, with the options now set.
    target = &second;
    // With case off "one" matches "One", and the signal then carries WholeWord alone: the flags
    // come from the boxes, not from the constructor's MatchCase.
    dialog.findChild<QCheckBox*>(QStringLiteral("matchCase"))->setChecked(false);
    dialog.findChild<QCheckBox*>(QStringLiteral("wholeWord"))->setChecked(true);
    QVERIFY(dialog.findNext());
    QCOMPARE(second.textCursor().selectedText(), QStringLiteral("One"));
    QCOMPARE(searched.last().at(1).toInt(), int(CFindDlg::WholeWord));

    // An empty text cannot be searched for.
    dialog.findChild<QLineEdit*>(QStringLiteral("findText"))->clear();
    QVERIFY(!findButton->isEnabled());
    QVERIFY(!dialog.findNext());
}

void TestFindDlg::noTargetDoesNothing()
{
    ScriptedPrompts prompts;
    // No answer is queued: without an editor findNext fails quietly, where a search without a
    // match would show a message.
    CFindDlg dialog(QStringLiteral("x"), 0, prompts, [] { return nullptr; });
    QVERIFY(!dialog.findNext());
    QCOMPARE(prompts.shownMessages().size(), 0);
}

QTEST_MAIN(TestFindDlg)
#include "tst_finddlg.moc"
