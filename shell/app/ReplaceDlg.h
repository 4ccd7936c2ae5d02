#pragma once
// The modeless replace dialog of a pane: searches forward from the selection,
// continuing from the start of the text up to where the search began, and
// replaces the matching selection or every match. Replacements are edits like
// a paste, so the pane's sentence table stays in step. A search without a
// match beeps.

#include <QDialog>
#include <QTextDocument>
#include <functional>

class CParlexView;
class QCheckBox;
class QLineEdit;
class QPushButton;

class CReplaceDlg : public QDialog
{
    Q_OBJECT

public:
    // The target is asked for at each step (the active pane changes while the
    // dialog stays open); null means there is nothing to search or edit.
    CReplaceDlg(const QString& text, int flags, std::function<CParlexView*()> target,
                QWidget* parent = nullptr);

    // What the dialog proposes for a pane: its selection when that is not
    // empty and lies within one line, else the last text searched for.
    static QString proposal(const CParlexView& view, const QString& lastSearched);
    void propose(const QString& text);

    QString findText() const;
    QString replaceText() const;
    void setReplaceText(const QString& text);
    // CFindDlg's option bits.
    int findFlags() const;

    bool findNext();
    // Replaces the selection when it matches, then finds the next match.
    bool replace();
    // Returns the number of replacements.
    int replaceAll();

    static bool Search(CParlexView& view, const QString& text, int flags);

Q_SIGNALS:
    void searched(const QString& text, int flags);

private:
    static QTextDocument::FindFlags options(int flags);
    bool selectionMatches(const CParlexView& view) const;
    void updateButtons();

    std::function<CParlexView*()> m_target;
    QLineEdit* m_find = nullptr;
    QLineEdit* m_replace = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QPushButton* m_findButton = nullptr;
    QPushButton* m_replaceButton = nullptr;
    QPushButton* m_replaceAllButton = nullptr;
};
