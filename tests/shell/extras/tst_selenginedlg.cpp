/*
 * Checks the dialog for choosing one of six translation directions. The highlighted row becomes
 * selectedIndex only once OK is accepted; until then it reads -1, and choose returns -1 on cancel.
 * OK without a selection brings up a prompt and leaves the dialog open. The tests use either a
 * shown dialog or a scripted handler that acts inside choose.
 */
#include "EngineCatalog.h"
#include "ScriptedPrompts.h"
#include "SelEngineDlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

// Null when the dialog has no button box or the box lacks that button.
QPushButton* button(QDialog& dialog, QDialogButtonBox::StandardButton which)
{
    auto* box = dialog.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

} // namespace

class SelEngineDlgTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithSixDirections();
    void okWithoutSelectionStaysOpen();
    void choose_data();
    void choose();
};

void SelEngineDlgTest::opensWithSixDirections()
{
    ScriptedPrompts prompts;
    CSelEngineDlg dialog(prompts);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("翻译引擎"));
    QListWidget* list = dialog.list();
    QCOMPARE(list->count(), 6);
    // The order is part of what callers rely on, because the result is the bare row number.
    const QStringList expected = {"英文=>简体中文", "英文=>繁体中文", "日文=>简体中文",
                                  "日文=>繁体中文", "简体中文=>英文", "繁体中文=>英文"};
    for (int row = 0; row < list->count(); ++row)
        QCOMPARE(list->item(row)->text(), expected[row]);
    QCOMPARE(list->selectedItems().size(), 1);
    QCOMPARE(list->currentRow(), 0);
    QVERIFY(!list->accessibleName().isEmpty());
    QCOMPARE(button(dialog, QDialogButtonBox::Ok)->text(), QStringLiteral("确定"));
    QCOMPARE(button(dialog, QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
    // Row 0 is already highlighted, but nothing has been confirmed yet.
    QCOMPARE(dialog.selectedIndex(), -1);
}

void SelEngineDlgTest::okWithoutSelectionStaysOpen()
{
    ScriptedPrompts prompts;
    prompts.answer(PromptAnswer::Ok, QStringLiteral("请选择翻译引擎"));
    CSelEngineDlg dialog(prompts);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // This clears the selection but not the current row, so OK has to test the selection;
    // currentRow would still give 0.
    dialog.list()->clearSelection();
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(prompts.shownMessages(), QStringList{QStringLiteral("请选择翻译引擎")});
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.selectedIndex(), -1);

    // Choosing a row then lets OK through.
    dialog.list()->setCurrentRow(4);
    // setCurrentRow also selects the row, so this time OK finds a selection.
    QTest::mouseClick(button(dialog, QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedIndex(), 4);
}

void SelEngineDlgTest::choose_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("pick");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<int>("initialRow");
    QTest::addColumn<int>("result");
    // A current of -1 means no earlier choice, which preselects row 0. A pick of -1 tells the
    // handler to leave the list alone.
    QTest::newRow("OK on the first row") << -1 << -1 << true << 0 << 0;
    QTest::newRow("current row preselected") << 3 << -1 << true << 3 << 3;
    QTest::newRow("another row") << 0 << 5 << true << 0 << 5;
    // Cancelling returns -1, neither the picked row 1 nor the current row 2.
    QTest::newRow("cancel") << 2 << 1 << false << 2 << -1;
}

void SelEngineDlgTest::choose()
{
    QFETCH(int, current);
    QFETCH(int, pick);
    QFETCH(bool, accept);
    QFETCH(int, initialRow);
    QFETCH(int, result);

    ScriptedPrompts prompts;
    // currentRow can itself be -1, so -2 marks a handler that did not run or found no list.
    int seenRow = -2;
    // Capturing by reference works because the handler runs inside choose, while these locals
    // still exist.
    prompts.dialog([&](QDialog& dialog) {
        auto* list = dialog.findChild<QListWidget*>();
        seenRow = list ? list->currentRow() : -2;
        if (pick >= 0)
            list->setCurrentRow(pick);
        if (accept)
            dialog.accept();
        else
            dialog.reject();
        return dialog.result();
    });
    QCOMPARE(CSelEngineDlg::choose(prompts, current, nullptr), result);
    QCOMPARE(seenRow, initialRow);
}

QTEST_MAIN(SelEngineDlgTest)
#include "tst_selenginedlg.moc"
