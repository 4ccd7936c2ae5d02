#pragma once
// The modeless find dialog: searches forward in a text edit from the end of
// its selection, with match-case and whole-word options.

#include <QDialog>
#include <functional>

class IPrompts;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CFindDlg : public QDialog
{
    Q_OBJECT

public:
    // Option bits of a search.
    enum Flag
    {
        MatchCase = 4,
        WholeWord = 2
    };

    // The target is asked for at each search, since the active window changes
    // while the dialog stays open; null means there is nothing to search.
    CFindDlg(const QString& text, int flags, IPrompts& prompts,
             std::function<QPlainTextEdit*()> target, QWidget* parent = nullptr);

    QString findText() const;
    int findFlags() const;

    // Searches once more with what the dialog holds (its "find next" button).
    // Returns true when a match was selected.
    bool findNext();

    // One forward search in edit from the end of its selection to the end of
    // its text; selects the match, or shows the not-found message and keeps
    // the selection.
    static bool Search(QPlainTextEdit& edit, const QString& text, int flags, IPrompts& prompts);

Q_SIGNALS:
    // The text and options of a search the user started, to remember them.
    void searched(const QString& text, int flags);

private:
    void updateButtons();

    IPrompts& m_prompts;
    std::function<QPlainTextEdit*()> m_target;
    QLineEdit* m_text = nullptr;
    QCheckBox* m_wholeWord = nullptr;
    QCheckBox* m_matchCase = nullptr;
    QPushButton* m_findButton = nullptr;
};
