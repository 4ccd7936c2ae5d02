/*
 * Edits the preference sheet through its own widgets and checks what it reports back. runSheet
 * scripts the modal run: the edit works on the live sheet, the given result ends it, and
 * CPreferenceSheet::run returns either nothing or the new values with a colour mask and a size
 * flag. Changes are measured against the Preferences passed in, so the start values decide whether
 * an edit counts as one.
 */
#include "ColourSwatch.h"
#include "PPPreference.h"
#include "PPTextStyle.h"
#include "PreferenceSheet.h"
#include "ScriptedPrompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

namespace {

// Differs from the defaults in the size and in the colour at index 1, so restoring the defaults
// shows up as a size change and as mask 1 << 1 = 0x02.
Preferences custom()
{
    Preferences p;
    p.promptSelCode = false;
    p.defCode = 1;
    p.fontSize = 4;
    p.colours[1] = QColor(10, 20, 30);
    return p;
}

// Compares the whole label, accelerator included, so the text here must change together with the
// button's. Returns null when nothing matches.
QPushButton* restoreButton(QWidget& page)
{
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("恢复默认值(&R)"))
            return button;
    }
    return nullptr;
}

// Runs the sheet with edit applied inside the modal run, answering result.
// colourChoice, when given, answers the colour chooser opened from the sheet.
std::optional<PreferenceChanges>
runSheet(const Preferences& start, ScriptedPrompts& prompts,
         std::function<void(CPreferenceSheet&)> edit, int result,
         std::optional<std::optional<QColor>> colourChoice = std::nullopt)
{
    // Queued before run is called, because run opens the sheet through prompts and returns only
    // once the sheet is finished.
    prompts.dialog([edit, result](QDialog& dialog) {
        auto* sheet = qobject_cast<CPreferenceSheet*>(&dialog);
        // Any other dialog is rejected, so edit is not called with a null sheet.
        if (!sheet)
            return int(QDialog::Rejected);
        edit(*sheet);
        return result;
    });
    // The outer optional says whether a chooser is expected at all, the inner one whether it
    // yields a colour. An empty inner value therefore scripts a chooser that the user cancels.
    if (colourChoice)
        prompts.colourChoice(*colourChoice);
    return CPreferenceSheet::run(start, prompts);
}

} // namespace

class TestPreferences : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sheetShowsTheCurrentValues();
    void cancelChangesNothing();
    void okReportsOnlyWhatChanged_data();
    void okReportsOnlyWhatChanged();
    void swatchTakesTheChosenColour_data();
    void swatchTakesTheChosenColour();
};

void TestPreferences::sheetShowsTheCurrentValues()
{
    ScriptedPrompts prompts;
    const Preferences start = custom();
    CPreferenceSheet sheet(start, prompts);
    QCOMPARE(sheet.windowTitle(), QStringLiteral("选项 属性"));
    auto* tabs = sheet.findChild<QTabWidget*>();
    QVERIFY(tabs);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(tabs->tabText(0), QStringLiteral("首选项"));
    QCOMPARE(tabs->tabText(1), QStringLiteral("文字样式"));
    QCOMPARE(tabs->currentIndex(), 0);
    // An untouched sheet must give back exactly its start values, or pressing OK without an edit
    // would report changes.
    QCOMPARE(sheet.values(), start);

    auto* sizes = sheet.textStylePage()->findChild<QComboBox*>();
    QVERIFY(sizes);
    QStringList items;
    for (int i = 0; i < sizes->count(); ++i)
        items << sizes->itemText(i);
    QCOMPARE(items, (QStringList{"最大", "较大", "中", "较小", "最小"}));
    // The size is used directly as the row: custom() sets 4, which is the last of the five
    // entries.
    QCOMPARE(sizes->currentIndex(), 4);
    // Swatches and colours are paired by index, and the same index is the bit position in the
    // change mask.
    for (int i = 0; i < Preferences::kColourCount; ++i) {
        QCOMPARE(sheet.textStylePage()->swatch(i)->colour(), start.colours[i]);
        QCOMPARE(sheet.textStylePage()->swatch(i)->accessibleName(), CPPTextStyle::colourLabel(i));
    }
}

void TestPreferences::cancelChangesNothing()
{
    ScriptedPrompts prompts;
    const Preferences start = custom();
    const auto result = runSheet(
        start, prompts,
        [](CPreferenceSheet& sheet) {
            sheet.preferencePage()->findChild<QCheckBox*>()->setChecked(true);
            // Opens the chooser, which is answered by the QColor(1, 2, 3) handed to runSheet
            // below.
            sheet.textStylePage()->chooseColour(0);
            restoreButton(*sheet.textStylePage())->click();
        },
        QDialog::Rejected, QColor(1, 2, 3));
    // Cancelling gives no result at all. OK without edits differs: it gives a result whose mask is
    // 0.
    QVERIFY(!result);
}

void TestPreferences::okReportsOnlyWhatChanged_data()
{
    QTest::addColumn<std::function<void(CPreferenceSheet&)>>("edit");
    QTest::addColumn<int>("mask");
    QTest::addColumn<bool>("sizeChanged");
    QTest::addColumn<bool>("encodingChanged");

    using Edit = std::function<void(CPreferenceSheet&)>;
    // Each lambda has a type of its own and is wrapped in Edit, because QTest checks streamed
    // values against the column type.
    QTest::newRow("nothing") << Edit([](CPreferenceSheet&) {}) << 0 << false << false;
    QTest::newRow("encoding only") << Edit([](CPreferenceSheet& s) {
        for (auto* radio : s.preferencePage()->findChildren<QRadioButton*>())
            if (radio->text() == QStringLiteral("SHIFT-JIS"))
                radio->setChecked(true);
    }) << 0 << false << true;
    QTest::newRow("size only") << Edit([](CPreferenceSheet& s) {
        s.textStylePage()->findChild<QComboBox*>()->setCurrentIndex(0);
    }) << 0 << true << false;
    // The start has a custom original text colour (bit 1) and size 4.
    QTest::newRow("restore defaults")
        << Edit([](CPreferenceSheet& s) { restoreButton(*s.textStylePage())->click(); }) << 0x02
        << true << false;
}

void TestPreferences::okReportsOnlyWhatChanged()
{
    QFETCH(std::function<void(CPreferenceSheet&)>, edit);
    QFETCH(int, mask);
    QFETCH(bool, sizeChanged);
    QFETCH(bool, encodingChanged);

    ScriptedPrompts prompts;
    const Preferences start = custom();
    const auto result = runSheet(start, prompts, edit, QDialog::Accepted);
    QVERIFY(result);
    QCOMPARE(result->colourMask, mask);
    QCOMPARE(result->fontSizeChanged, sizeChanged);
    // The encoding has no change flag in the result, so it is compared with the start value.
    QCOMPARE(result->values.defCode != start.defCode, encodingChanged);
    // The one row with a non-zero mask restores the defaults. A new row that changes a colour in
    // another way would need its own expectation here.
    if (mask == 0)
        QCOMPARE(result->values.colours, start.colours);
    else
        QCOMPARE(result->values.colours, Preferences::defaultColours());
}

void TestPreferences::swatchTakesTheChosenColour_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<std::optional<QColor>>("choice");
    QTest::addColumn<int>("mask");

    // Index 6 sets bit 6, and 1 << 6 is 0x40.
    QTest::newRow("comparison translation changed") << 6 << std::optional<QColor>(Qt::red) << 0x40;
    // The choice equals the default colour at index 0, so the mask stays 0: values are compared,
    // and opening the chooser does not count as a change.
    QTest::newRow("same colour picked") << 0 << std::optional<QColor>(QColor(248, 248, 234)) << 0;
    QTest::newRow("chooser cancelled") << 3 << std::optional<QColor>() << 0;
}

void TestPreferences::swatchTakesTheChosenColour()
{
    QFETCH(int, index);
    QFETCH(std::optional<QColor>, choice);
    QFETCH(int, mask);

    ScriptedPrompts prompts;
    const Preferences start; // defaults
    const auto result = runSheet(
        start, prompts,
        [index](CPreferenceSheet& sheet) {
            // A click on the swatch opens the chooser.
            QTest::mouseClick(sheet.textStylePage()->swatch(index), Qt::LeftButton);
        },
        QDialog::Accepted, choice);
    QVERIFY(result);
    QCOMPARE(result->colourMask, mask);
    QCOMPARE(result->fontSizeChanged, false);
    // choice is read only when a change is expected, since in the cancelled row it is empty and
    // must not be dereferenced.
    QCOMPARE(result->values.colours[index], mask ? *choice : start.colours[index]);
}

QTEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
