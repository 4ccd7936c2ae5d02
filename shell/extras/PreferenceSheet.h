#pragma once
// The options sheet: the preferences page and the text-style page, editing
// copies of the main frame's settings. It changes nothing by itself; run()
// hands back what changed on OK and the main frame applies it.

#include "Preferences.h"

#include <QDialog>
#include <optional>

class IPrompts;
class CPPPreference;
class CPPTextStyle;
class QTabWidget;

class CPreferenceSheet : public QDialog
{
    Q_OBJECT
public:
    CPreferenceSheet(const Preferences& current, IPrompts& prompts, QWidget* parent = nullptr);

    Preferences values() const;
    CPPPreference* preferencePage() const { return m_preference; }
    CPPTextStyle* textStylePage() const { return m_textStyle; }

    // Runs the sheet modally through prompts; nullopt when cancelled.
    static std::optional<PreferenceChanges> run(const Preferences& current, IPrompts& prompts,
                                                QWidget* parent = nullptr);

private:
    Preferences m_current;
    QTabWidget* m_tabs = nullptr;
    CPPPreference* m_preference = nullptr;
    CPPTextStyle* m_textStyle = nullptr;
};
