/*
 * Puts two option pages into a tabbed dialog and turns what the user left in them into a set of
 * changes. run() builds the sheet from the current settings, shows it through the prompts and,
 * once accepted, compares values() with those same settings. The pages hold the edits; the sheet
 * keeps only the settings it was opened with.
 */
#include "PreferenceSheet.h"

#include "IPrompts.h"
#include "OkCancelButtons.h"
#include "PPPreference.h"
#include "PPTextStyle.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

CPreferenceSheet::CPreferenceSheet(const Preferences& current, IPrompts& prompts, QWidget* parent)
    : QDialog(parent), m_current(current)
{
    setWindowTitle(tr("选项 属性"));

    m_tabs = new QTabWidget(this);
    m_tabs->setAccessibleName(tr("选项"));
    m_preference = new CPPPreference(current.promptSelCode, current.defCode,
                                     current.joinWrappedLines, current.memoryLookup, m_tabs);
    m_textStyle = new CPPTextStyle(current.colours, current.fontSize, prompts, m_tabs);
    m_tabs->addTab(m_preference, tr("首选项"));
    m_tabs->addTab(m_textStyle, tr("文字样式"));
    m_tabs->setCurrentIndex(0);

    QDialogButtonBox* buttons = createOkCancelButtons(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
}

Preferences CPreferenceSheet::values() const
{
    // Starting from the settings at opening carries through any field that neither page edits.
    Preferences values = m_current;
    values.promptSelCode = m_preference->promptSelCode();
    values.defCode = m_preference->defCode();
    values.joinWrappedLines = m_preference->joinWrappedLines();
    values.memoryLookup = m_preference->memoryLookup();
    values.colours = m_textStyle->colours();
    values.fontSize = m_textStyle->fontSize();
    return values;
}

std::optional<PreferenceChanges> CPreferenceSheet::run(const Preferences& current,
                                                       IPrompts& prompts, QWidget* parent)
{
    // The sheet is a local object and owns its pages, so values() must be read before returning.
    CPreferenceSheet sheet(current, prompts, parent);
    if (prompts.exec(sheet) != QDialog::Accepted)
        return std::nullopt;
    return PreferenceChanges::between(current, sheet.values());
}
