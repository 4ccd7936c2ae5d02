#pragma once
// Every modal interaction (message boxes, file, folder and colour choosers, and
// exec() of our own dialogs) goes through this interface, so that each flow can
// be driven by a scripted fake in tests. CQtPrompts (shell/) is the real one.

#include <QColor>
#include <QString>
#include <QStringList>
#include <optional>

class QDialog;

enum class PromptIcon
{
    Information,
    Question,
    Warning,
    Critical
};
enum class PromptButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel,
    RetryCancel
};
enum class PromptAnswer
{
    Ok,
    Cancel,
    Yes,
    No,
    Retry
};

struct FileRequest
{
    QString title;
    QString folder;        // starting folder, may be empty
    QString suggestedName; // save dialogs: proposed file name
    QString filter;        // Qt name filter, e.g. "文本文件 (*.txt);;所有文件 (*)"
};

class IPrompts
{
public:
    virtual ~IPrompts() = default;

    // A message box. title empty = the application's name.
    virtual PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                                 const QString& title = QString()) = 0;

    // Empty result = cancelled.
    virtual QString openFileName(const FileRequest& request) = 0;
    virtual QStringList openFileNames(const FileRequest& request) = 0;
    virtual QString saveFileName(const FileRequest& request) = 0;
    virtual QString existingFolder(const QString& title, const QString& startFolder) = 0;

    // nullopt = cancelled.
    virtual std::optional<QColor> colour(const QColor& initial, const QString& title) = 0;

    // Runs one of our own dialogs modally; returns its result code
    // (QDialog::Accepted / Rejected or what done() was given).
    virtual int exec(QDialog& dialog) = 0;

    // Shorthands for the common boxes.
    void inform(const QString& text) { message(PromptIcon::Information, PromptButtons::Ok, text); }
    void warn(const QString& text) { message(PromptIcon::Warning, PromptButtons::Ok, text); }
    bool askYesNo(const QString& text)
    {
        return message(PromptIcon::Question, PromptButtons::YesNo, text) == PromptAnswer::Yes;
    }
};
