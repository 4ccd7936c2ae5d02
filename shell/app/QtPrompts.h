#pragma once
// The real prompts: Qt's message boxes and choosers, parented to the active window.

#include "IPrompts.h"

class CQtPrompts : public IPrompts
{
public:
    PromptAnswer message(PromptIcon icon, PromptButtons buttons, const QString& text,
                         const QString& title = QString()) override;
    QString openFileName(const FileRequest& request) override;
    QStringList openFileNames(const FileRequest& request) override;
    QString saveFileName(const FileRequest& request) override;
    QString existingFolder(const QString& title, const QString& startFolder) override;
    std::optional<QColor> colour(const QColor& initial, const QString& title) override;
    int exec(QDialog& dialog) override;
};
