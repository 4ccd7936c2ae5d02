#pragma once
// A scripted IPrompts for tests: each prompt takes the next scripted step in
// order, which must be of the same kind (and, for messages, show the expected
// text when one was given). A prompt with no step left, a step of the wrong
// kind, a wrong text, or steps left unused at destruction fail the running
// test. Every message text shown is recorded.

#include "IPrompts.h"

#include <QList>
#include <functional>
#include <optional>

class ScriptedPrompts : public IPrompts
{
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override; // fails the test when steps are left unused

    // Next message box gets answer; expectedText, when not empty, must equal its text.
    ScriptedPrompts& answer(PromptAnswer answer, const QString& expectedText = QString());
    ScriptedPrompts& openFile(const QString& path);       // "" = cancelled
    ScriptedPrompts& openFiles(const QStringList& paths); // empty = cancelled
    ScriptedPrompts& saveFile(const QString& path);       // "" = cancelled
    ScriptedPrompts& folder(const QString& path);         // "" = cancelled
    ScriptedPrompts& colourChoice(std::optional<QColor> colour);
    // Next exec(): the handler may inspect and change the dialog, and returns
    // the result code exec() gives (e.g. QDialog::Accepted).
    ScriptedPrompts& dialog(std::function<int(QDialog&)> handler);

    // Texts of all message boxes shown so far, in order.
    QStringList shownMessages() const { return m_shown; }
    // The starting folder each file or folder chooser was given, in order.
    QStringList chooserFolders() const { return m_chooserFolders; }
    int pending() const { return int(m_steps.size()); }
    // Fails the test unless every step was used; clears the remaining steps.
    void verifyAllUsed();

    PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                         const QString& title = QString()) override;
    QString openFileName(const FileRequest& request) override;
    QStringList openFileNames(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString existingFolder(const QString& title, const QString& startFolder) override;
    std::optional<QColor> colour(const QColor& initial, const QString& title) override;
    int exec(QDialog& dialog) override;

private:
    enum class Kind
    {
        Message,
        OpenFile,
        OpenFiles,
        SaveFile,
        Folder,
        Colour,
        Dialog
    };
    struct Step
    {
        Kind kind;
        PromptAnswer answer = PromptAnswer::Ok;
        QString text;
        QStringList paths;
        std::optional<QColor> colour;
        std::function<int(QDialog&)> handler;
    };
    QList<Step> m_steps;
    QStringList m_shown;
    QStringList m_chooserFolders;

    std::optional<Step> take(Kind kind, const QString& what);
};
