/*
 * Checks a save dialog that wraps a Qt file chooser and adds a choice of save kind (0 original, 1
 * translation, 2 comparison) and encoding (0 GBK, 1 BIG5, 2 SHIFT-JIS). A test builds the dialog
 * from a brace list of document state, then drives it through its own methods, its radio buttons
 * or the inner chooser. The outcome is read back as a dialog result, a selected path and, through
 * applyChoice, the document's kind and code pages. ScriptedPrompts stands in for the user, so
 * answers and dialog handlers must be queued before the dialog asks for them.
 */
#include "SaveFileDialog.h"
#include "ScriptedPrompts.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAccessible>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Packs the enabled state of encodings 0, 1 and 2 into one string, so that a single comparison
// covers the whole rule. "110" means GBK and BIG5 can be chosen and SHIFT-JIS cannot.
QString enabledMask(const CSaveFileDialog& dialog)
{
    QString mask;
    for (int e = 0; e < 3; ++e)
        mask += dialog.isEncodingEnabled(e) ? QLatin1Char('1') : QLatin1Char('0');
    return mask;
}

// What the user does: type a name and press the save button.
int confirm(CSaveFileDialog& dialog, const QString& path)
{
    QFileDialog* chooser = dialog.fileChooser();
    chooser->selectFile(path);
    // QFileDialog makes accept() protected while QDialog has it public, hence the cast. The call
    // is virtual, so the chooser's own override still runs.
    static_cast<QDialog*>(chooser)->accept();
    // This is the outer dialog's result, not the chooser's. It is 0 while the dialog is still
    // open, the same value as QDialog::Rejected.
    return dialog.result();
}

// The row of the chooser's list that shows name in the current folder.
QModelIndex shownRow(QFileDialog& chooser, const QString& name)
{
    // "treeView" is the object name Qt gives the detail list in its own, non-native chooser. A
    // native chooser has no such child, and the search then ends with an invalid index.
    const auto* view = chooser.findChild<QAbstractItemView*>(QStringLiteral("treeView"));
    QAbstractItemModel* list = chooser.proxyModel();
    if (!view || !list)
        return {};
    // The view shows the proxy model, so its root index belongs to the proxy and can be used with
    // it directly. Rows under any other parent would be those of another folder.
    const QModelIndex root = view->rootIndex();
    for (int r = 0; r < list->rowCount(root); ++r)
        if (list->index(r, 0, root).data().toString() == name)
            return list->index(r, 0, root);
    return {};
}

} // namespace

// Qt Test runs the slots in declaration order. A slot ending in _data is not a test itself: it
// fills the table for the test of the same name, which then runs once per row.
class TestSaveFileDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initialState_data();
    void initialState();
    void kindClicksApplyTheRule();
    void kindCheckedByAssistiveToolsAppliesTheRule();
    void fileListSpeaksChinese();
    void confirmSetsKindAndCodePage_data();
    void confirmSetsKindAndCodePage();
    void addsExtension();
    void nameWithQuotesIsTakenWhole_data();
    void nameWithQuotesIsTakenWhole();
    void asksBeforeReplacing();
    void cancelChangesNothing();
};

void TestSaveFileDialog::initialState_data()
{
    // The first five columns go into the dialog's brace list in this order; the last three are
    // what the dialog must show for them.
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("comparison");
    QTest::addColumn<int>("originalCp");
    QTest::addColumn<int>("translationCp");
    QTest::addColumn<int>("direction");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("enabled");
    // With -1 for changed there is no text to prefer, so the comparison is proposed, in GBK alone,
    // although the original is 950.
    QTest::newRow("nothing changed: comparison")
        << -1 << false << 950 << 936 << 0 << 2 << 0 << "100";
    // Original changed: kind 0 takes its encoding from the original's 932, which is encoding 2,
    // and no encoding is disabled.
    QTest::newRow("original changed") << 0 << false << 932 << 936 << 0 << 0 << 2 << "111";
    // Direction 1 is what lets a translation use BIG5; the last row has the same code pages with
    // direction 0 and gets "100".
    QTest::newRow("translation, Traditional") << 1 << false << 936 << 950 << 1 << 1 << 1 << "110";
    // The comparison flag wins over changed: the same values without it propose kind 0 in
    // SHIFT-JIS, as in the second row.
    QTest::newRow("comparison pane shown") << 0 << true << 932 << 936 << 0 << 2 << 0 << "100";
    // The proposed kind's own encoding is shown even where the rule disables it.
    QTest::newRow("BIG5 translation, even direction")
        << 1 << false << 936 << 950 << 0 << 1 << 1 << "100";
}

void TestSaveFileDialog::initialState()
{
    QFETCH(int, changed);
    QFETCH(bool, comparison);
    QFETCH(int, originalCp);
    QFETCH(int, translationCp);
    QFETCH(int, direction);
    QFETCH(int, kind);
    QFETCH(int, encoding);
    QFETCH(QString, enabled);
    ScriptedPrompts prompts;
    CSaveFileDialog dialog({changed, comparison, originalCp, translationCp, direction}, QString(),
                           QStringLiteral("a.txt"), prompts);
    QCOMPARE(dialog.saveKind(), kind);
    QCOMPARE(dialog.checkedEncoding(), encoding);
    QCOMPARE(enabledMask(dialog), enabled);
}

void TestSaveFileDialog::kindClicksApplyTheRule()
{
    ScriptedPrompts prompts;
    // Original 932, translation 950 and direction 2 give the three kinds different outcomes, so a
    // kind that failed to apply the rule would show.
    CSaveFileDialog dialog({0, false, 932, 950, 2}, QString(), QStringLiteral("a.txt"), prompts);
    dialog.show();
    QCOMPARE(dialog.checkedEncoding(), 2);

    // BIG5 translation in an even direction: BIG5 is disabled, so GBK is shown.
    dialog.chooseKind(1);
    QCOMPARE(enabledMask(dialog), QStringLiteral("100"));
    QCOMPARE(dialog.checkedEncoding(), 0);

    dialog.chooseKind(2);
    QCOMPARE(enabledMask(dialog), QStringLiteral("100"));
    QCOMPARE(dialog.codePage(), 936);

    dialog.chooseKind(0);
    QCOMPARE(enabledMask(dialog), QStringLiteral("111"));
    // SHIFT-JIS comes back from the original's 932. Keeping the last checked encoding would have
    // left 0 here.
    QCOMPARE(dialog.checkedEncoding(), 2);
    dialog.chooseEncoding(1);
    QCOMPARE(dialog.codePage(), 950);
}

void TestSaveFileDialog::kindCheckedByAssistiveToolsAppliesTheRule()
{
    ScriptedPrompts prompts;
    CSaveFileDialog dialog({0, false, 932, 950, 2}, QString(), QStringLiteral("a.txt"), prompts);
    dialog.show();
    auto* translation = dialog.findChild<QRadioButton*>(QStringLiteral("kind1"));
    QVERIFY(translation);
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(translation);
    QVERIFY(access && access->actionInterface());
    const QString toggle = QAccessibleActionInterface::toggleAction();
    QVERIFY(access->actionInterface()->actionNames().contains(toggle));
    // The toggle action checks the button without emitting clicked(), unlike a mouse click. The
    // rule therefore has to follow the checked state, and the three results match those of
    // chooseKind(1) in the previous test.
    access->actionInterface()->doAction(toggle);
    QCOMPARE(dialog.saveKind(), 1);
    QCOMPARE(enabledMask(dialog), QStringLiteral("100"));
    QCOMPARE(dialog.checkedEncoding(), 0);
}

void TestSaveFileDialog::fileListSpeaksChinese()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(96, 'x'));
    // Closing flushes the 96 bytes to disk, so the size the chooser reads is the one expected
    // below.
    file.close();
    ScriptedPrompts prompts;
    CSaveFileDialog dialog({0, false, 936, 936, 0}, dir.path(), QStringLiteral("b.txt"), prompts);
    dialog.show();
    QFileDialog* chooser = dialog.fileChooser();
    auto* typeLabel = chooser->findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
    QVERIFY(typeLabel);
    QVERIFY(typeLabel->buddy()); // so "(&T)" is an access key, not literal text
    QAbstractItemModel* list = chooser->proxyModel();
    QVERIFY(list);
    QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("大小"));
    // The list fills in the background.
    QModelIndex row;
    // The assignment sits inside the macro so that every retry searches again, with events
    // processed in between to let the model load. An index kept from an earlier try could be
    // stale.
    QTRY_VERIFY((row = shownRow(*chooser, QStringLiteral("a.txt"))).isValid());
    QCOMPARE(row.siblingAtColumn(1).data().toString(), QStringLiteral("96 字节"));
    // Column 3 is the modification date. Any Latin letter there would mean an English month name
    // or an AM/PM mark got through.
    QVERIFY(!row.siblingAtColumn(3).data().toString().contains(
        QRegularExpression(QStringLiteral("[A-Za-z]"))));
}

void TestSaveFileDialog::confirmSetsKindAndCodePage_data()
{
    // The first two columns are the user's choice; the other three are the document's values after
    // applyChoice, starting from 936 for both code pages. Choosing SHIFT-JIS for the original
    // changes 936/936 to 932/936.
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<int>("saveKind");
    QTest::addColumn<int>("originalCp");
    QTest::addColumn<int>("translationCp");
    QTest::newRow("original in SHIFT-JIS") << 0 << 2 << 0 << 932 << 936;
    QTest::newRow("translation in BIG5") << 1 << 1 << 1 << 936 << 950;
    QTest::newRow("comparison leaves both") << 2 << 0 << 2 << 936 << 936;
}

void TestSaveFileDialog::confirmSetsKindAndCodePage()
{
    QFETCH(int, kind);
    QFETCH(int, encoding);
    QFETCH(int, saveKind);
    QFETCH(int, originalCp);
    QFETCH(int, translationCp);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    const QString path = dir.filePath(QStringLiteral("out.TXT"));
    // The handler runs inside prompts.exec below, once the dialog exists, and gets it as a plain
    // QDialog. A dialog of another class would make the cast throw.
    prompts.dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<CSaveFileDialog&>(d);
        dialog.chooseKind(kind);
        dialog.chooseEncoding(encoding);
        return confirm(dialog, path);
    });
    // The odd direction matters for the BIG5 row: with an even one, encoding 1 is disabled for a
    // translation.
    CSaveFileDialog dialog({2, false, 936, 936, 1}, dir.path(), QStringLiteral("a.txt"), prompts);
    QCOMPARE(prompts.exec(dialog), int(QDialog::Accepted));
    // The name already ends in .TXT, so no second extension may be added.
    QCOMPARE(dialog.selectedPath(), path);

    // Starting the kind at -1, which no row expects, shows whether applyChoice really wrote it.
    int documentKind = -1, original = 936, translation = 936, comparison = 936;
    dialog.applyChoice(documentKind, original, translation, comparison);
    QCOMPARE(documentKind, saveKind);
    QCOMPARE(original, originalCp);
    QCOMPARE(translation, translationCp);
}

// A name without an extension gets .TXT, so "Parlex1" is saved as "Parlex1.TXT". No event loop is
// needed, since confirm ends the dialog directly.
void TestSaveFileDialog::addsExtension()
{
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    CSaveFileDialog dialog({-1, false, 936, 936, 0}, dir.path(), QStringLiteral("Parlex1"),
                           prompts);
    QCOMPARE(confirm(dialog, dir.filePath(QStringLiteral("Parlex1"))), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedPath(), dir.filePath(QStringLiteral("Parlex1.TXT")));
}

void TestSaveFileDialog::nameWithQuotesIsTakenWhole_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("saved");
    QTest::newRow("one quote") << "my\"quote.txt"
                               << "my\"quote.txt";
    QTest::newRow("quoted words") << "say \"hi\" twice.txt"
                                  << "say \"hi\" twice.txt";
    // Both rules meet here: the quote stays in the name and the missing extension is still added.
    QTest::newRow("no extension") << "a\"b"
                                  << "a\"b.TXT";
}

void TestSaveFileDialog::nameWithQuotesIsTakenWhole()
{
    // Qt's chooser read the quotes as marks around several names, so the
    // save went to "quote.txt" instead.
    QFETCH(QString, typed);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    ScriptedPrompts prompts;
    CSaveFileDialog dialog({0, false, 936, 936, 0}, dir.path(), QStringLiteral("a.txt"), prompts);
    QCOMPARE(confirm(dialog, dir.filePath(typed)), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedPath(), dir.filePath(saved));
}

void TestSaveFileDialog::asksBeforeReplacing()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // An empty file is enough, because the question depends on the name being taken and not on the
    // content.
    file.close();

    ScriptedPrompts prompts;
    const QString question = QStringLiteral("%1 已存在。\n要替换它吗？").arg(path);
    // The answers are used in order, No for the first confirm and Yes for the second, and the
    // question must contain the full path.
    prompts.answer(PromptAnswer::No, question).answer(PromptAnswer::Yes, question);
    CSaveFileDialog dialog({0, false, 936, 936, 0}, dir.path(), QStringLiteral("a.txt"), prompts);
    dialog.show();
    // No keeps the dialog open for another name.
    QCOMPARE(confirm(dialog, path), 0);
    // The result 0 above would also fit a rejected dialog, so visibility is what proves it stayed
    // open. That is why the dialog is shown first.
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.selectedPath().isEmpty());
    QCOMPARE(confirm(dialog, path), int(QDialog::Accepted));
    QCOMPARE(dialog.selectedPath(), path);
    prompts.verifyAllUsed();
}

void TestSaveFileDialog::cancelChangesNothing()
{
    ScriptedPrompts prompts;
    prompts.dialog([](QDialog& d) {
        auto& dialog = dynamic_cast<CSaveFileDialog&>(d);
        dialog.chooseKind(1);
        dialog.chooseEncoding(1);
        // Rejecting the inner chooser has to end the outer dialog as well; otherwise the result
        // would not reach prompts.exec. The choices made just before must not leave a path behind.
        static_cast<QDialog*>(dialog.fileChooser())->reject();
        return dialog.result();
    });
    CSaveFileDialog dialog({1, false, 936, 936, 1}, QString(), QStringLiteral("a.txt"), prompts);
    QCOMPARE(prompts.exec(dialog), int(QDialog::Rejected));
    QVERIFY(dialog.selectedPath().isEmpty());
}

// Supplies main() with a QApplication, which widgets need. The .moc include must stay below the
// class, because its Q_OBJECT is in a .cpp file.
QTEST_MAIN(TestSaveFileDialog)
#include "tst_savefiledialog.moc"
