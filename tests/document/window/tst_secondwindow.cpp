// Two windows on one document: both show the same texts and tables, an edit
// or a translation in one appears in the other at once (in a comparison pane
// too), partner selection works in each, the titles are numbered, and the
// close questions come once, with the last window.

#include "ChildFrame.h"
#include "CommandIds.h"
#include "ComparePane.h"
#include "DocTemplate.h"
#include "EngineCatalog.h"
#include "ParlexDoc.h"
#include "ParlexView.h"
#include "ScriptedPrompts.h"
#include "TestHost.h"
#include "TestProgramFolder.h"

#include <QApplication>
#include <QClipboard>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kText = QStringLiteral("Hello world. Bye.\r\nNext one.\r\n");

struct Fixture
{
    TestProgramFolder folder;
    ScriptedPrompts prompts;
    TestHost host{prompts};
    CDocTemplate docTemplate{host};
    CChildFrame* first = nullptr;
    CChildFrame* second = nullptr;

    Fixture()
    {
        folder.installEngine(EngineCatalog::EnToHans);
        first = docTemplate.newDocument();
        host.show();
        first->originalView()->setText(kText);
        second = docTemplate.newWindow(first);
    }

    // Both windows show exactly what the document holds.
    void verifySame() const
    {
        for (int pane = 0; pane < 2; ++pane) {
            CParlexView* a = pane == 0 ? first->originalView() : first->translationView();
            CParlexView* b = pane == 0 ? second->originalView() : second->translationView();
            QCOMPARE(b->text(), a->text());
            QCOMPARE(b->document()->toPlainText(), a->document()->toPlainText());
            QCOMPARE(b->sentences(), a->sentences());
            QCOMPARE(b->content(), a->content());
        }
    }
};

// What a comparison pane shows of these pieces: each original piece on a line
// of its own, then its translation piece and an empty line.
// What the pane shows for these sentences (each with what follows it up to
// the next one): the line breaks a sentence ends with are not shown again.
QString comparison(const QStringList& original, const QStringList& translation)
{
    const auto shown = [](QString s) {
        while (s.endsWith(QLatin1Char('\n')) || s.endsWith(QLatin1Char('\r')))
            s.chop(1);
        return s;
    };
    QString text;
    for (qsizetype i = 0; i < original.size(); ++i)
        text += QLatin1Char('\n') + shown(original[i]) + QLatin1Char('\n') + shown(translation[i]) +
                QLatin1Char('\n');
    return text;
}

} // namespace

class TestSecondWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titlesAndCloseQuestions();
    void editsAndRunsAppearInBoth();
    void comparisonFollowsTheOtherWindow();
};

void TestSecondWindow::titlesAndCloseQuestions()
{
    Fixture f;
    QCOMPARE(f.second->document(), f.first->document());
    QCOMPARE(f.first->windowTitle(), QStringLiteral("Parlex1:1"));
    QCOMPARE(f.second->windowTitle(), QStringLiteral("Parlex1:2"));
    f.second->originalView()->setFocus();
    f.second->originalView()->setSelection(0, 0);
    QTest::keyClicks(f.second->originalView(), QStringLiteral("A "));
    QVERIFY(f.first->originalView()->isModified());

    // The first window goes without a question; the document stays in the second.
    QPointer<QMdiSubWindow> firstSub = f.first->subWindow();
    QPointer<CParlexDoc> document = f.first->document();
    f.first->requestClose();
    QTRY_VERIFY(firstSub.isNull());
    QCOMPARE(f.host.closed, 0);
    QVERIFY(!document.isNull());
    QCOMPARE(f.second->windowTitle(), QStringLiteral("Parlex1"));
    QCOMPARE(f.second->originalView()->text(), QStringLiteral("A ") + kText);

    f.prompts.answer(PromptAnswer::No,
                     QStringLiteral("文档 'Parlex1' 的原文已经被改动，要保存到文件吗？"));
    QPointer<QMdiSubWindow> secondSub = f.second->subWindow();
    f.second->requestClose();
    QTRY_VERIFY(secondSub.isNull());
    QCOMPARE(f.host.closed, 1);
    QTRY_VERIFY(document.isNull());
    f.prompts.verifyAllUsed();
}

void TestSecondWindow::editsAndRunsAppearInBoth()
{
    Fixture f;
    f.verifySame();

    // A whole-text run in the first window fills both.
    f.first->runCommand(Cmd::EnToHans);
    QCOMPARE(f.second->translationView()->text(),
             QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    f.verifySame();
    QVERIFY(f.second->document()->translationComplete());

    // Partner selection in the second window.
    CParlexView* org2 = f.second->originalView();
    CParlexView* trans2 = f.second->translationView();
    org2->setSelection(14, 14);
    f.second->SyncPartnerSelection(org2);
    QCOMPARE(selection(trans2), qMakePair(15, 21));

    // A paste in the second window, the table shifted once.
    org2->setFocus();
    org2->setSelection(15, 15);
    QApplication::clipboard()->setText(QStringLiteral("ab你"));
    org2->OnEditPaste();
    QCOMPARE(f.first->originalView()->text(),
             QStringLiteral("Hello world. Byab你e.\r\nNext one.\r\n"));
    QCOMPARE(f.first->originalView()->sentences(), (SentenceTable{{0, 13}, {13, 8}, {23, 9}}));
    f.verifySame();

    // Typing in the first window's translation.
    CParlexView* trans1 = f.first->translationView();
    trans1->setFocus();
    trans1->setSelection(1, 1);
    QTest::keyClicks(trans1, QStringLiteral("xy"));
    QCOMPARE(trans2->text(), QStringLiteral("[xyHello world. ][Bye.]\r\n[Next one.]\r\n"));
    QCOMPARE(trans2->sentences(), (SentenceTable{{0, 17}, {17, 6}, {25, 11}}));
    f.verifySame();

    // Undo in the second window restores both.
    trans2->setFocus();
    trans2->OnEditUndo();
    QCOMPARE(trans1->text(), QStringLiteral("[Hello world. ][Bye.]\r\n[Next one.]\r\n"));
    f.verifySame();

    // F9 in the second window re-translates the edited sentence in both.
    org2->setFocus();
    org2->setSelection(14, 14);
    f.second->runCommand(Cmd::TranslateCurrent);
    QCOMPARE(trans1->text(), QStringLiteral("[Hello world. ][Byab你e.]\r\n[Next one.]\r\n"));
    f.verifySame();

    // A whole-text run from the second window.
    f.prompts.answer(PromptAnswer::Yes, QStringLiteral("要重新翻译全文吗？"));
    f.second->runCommand(Cmd::EnToHans);
    QCOMPARE(trans1->text(), QStringLiteral("[Hello world. ][Byab你e.]\r\n[Next one.]\r\n"));
    QVERIFY(!f.first->originalView()->isReadOnly());
    QVERIFY(!org2->isReadOnly());
    f.verifySame();
    f.prompts.verifyAllUsed();
}

void TestSecondWindow::comparisonFollowsTheOtherWindow()
{
    Fixture f;
    f.first->runCommand(Cmd::EnToHans);
    f.first->runCommand(Cmd::CompareReading);
    CComparePane* pane = f.first->comparePane();
    QVERIFY(pane);
    QStringList org{QStringLiteral("Hello world. "), QStringLiteral("Bye.\r\n"),
                    QStringLiteral("Next one.\r\n")};
    QStringList trans{QStringLiteral("[Hello world. ]"), QStringLiteral("[Bye.]\r\n"),
                      QStringLiteral("[Next one.]\r\n")};
    QCOMPARE(pane->toPlainText(), comparison(org, trans));
    // The reader's selection in the pane outlasts changes elsewhere in it.
    QTextCursor selected = pane->document()->find(QStringLiteral("[Next one.]"));
    QVERIFY(!selected.isNull());
    pane->setTextCursor(selected);

    // Typed in the second window's original.
    CParlexView* org2 = f.second->originalView();
    org2->setFocus();
    org2->setSelection(0, 0);
    QTest::keyClicks(org2, QStringLiteral("Hi "));
    org[0] = QStringLiteral("Hi Hello world. ");
    QTRY_COMPARE(pane->toPlainText(), comparison(org, trans));
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("[Next one.]"));

    // F9 there re-translates the sentence; the new piece has the translation's colour.
    org2->setSelection(1, 1);
    f.second->runCommand(Cmd::TranslateCurrent);
    trans[0] = QStringLiteral("[Hi Hello world. ]");
    QTRY_COMPARE(pane->toPlainText(), comparison(org, trans));
    QTextCursor transLine(pane->document());
    transLine.setPosition(int(pane->toPlainText().indexOf(trans[0])) + 1);
    QCOMPARE(transLine.charFormat().foreground().color(), f.host.settings.refTrans);
    QCOMPARE(pane->textCursor().selectedText(), QStringLiteral("[Next one.]"));

    // Typed over a whole translation sentence in the second window.
    CParlexView* trans2 = f.second->translationView();
    trans2->setFocus();
    const SentenceSpan bye = trans2->sentences()[1];
    trans2->setSelection(bye.start, bye.end());
    QTest::keyClicks(trans2, QStringLiteral("[Ciao.]"));
    trans[1] = QStringLiteral("[Ciao.]\r\n");
    QTRY_COMPARE(pane->toPlainText(), comparison(org, trans));

    // Edits over sentence ends and line breaks: what the pane shows is what a
    // whole new build would.
    const auto wholeBuild = [&f] {
        QString text;
        for (const ComparisonPiece& p : BuildComparisonText(
                 f.second->originalView()->text(), f.second->originalView()->sentences(),
                 f.second->translationView()->text(), f.second->translationView()->sentences()))
            text += p.text;
        return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QChar::LineSeparator, QLatin1Char('\n'));
    };
    const QList<std::pair<int, int>> spans = {{14, 24}, {3, 3}, {0, 40}};
    for (const auto& [from, to] : spans) {
        org2->setFocus();
        org2->setSelection(from, to);
        QTest::keyClicks(org2, QStringLiteral("z. "));
        QTest::keyClick(org2, Qt::Key_Return);
        QTRY_COMPARE(pane->toPlainText(), wholeBuild());
    }
    // Undo goes back to before the first of them (a set selection starts no undo step).
    org2->setFocus();
    org2->OnEditUndo();
    QTRY_COMPARE(pane->toPlainText(), wholeBuild());
    QCOMPARE(pane->toPlainText(), comparison(org, trans));

    // A whole-text run from the second window.
    f.prompts.answer(PromptAnswer::Yes, QStringLiteral("要重新翻译全文吗？"));
    f.second->runCommand(Cmd::EnToHans);
    trans = QStringList{QStringLiteral("[Hi Hello world. ]"), QStringLiteral("[Bye.]\r\n"),
                        QStringLiteral("[Next one.]\r\n")};
    QTRY_COMPARE(pane->toPlainText(), comparison(org, trans));
    f.prompts.verifyAllUsed();
}

QTEST_MAIN(TestSecondWindow)
#include "tst_secondwindow.moc"
