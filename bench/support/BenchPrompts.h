#pragma once
// Prompts for benchmarks: every prompt is answered and counted; a benchmark
// expects none and says so.

#include "IPrompts.h"

#include <cstdio>

class CountingPrompts : public IPrompts
{
public:
    int count = 0;

    PromptAnswer message(PromptIcon, PromptButtons, const QString& text, const QString&) override
    {
        ++count;
        std::fprintf(stderr, "unexpected prompt: %s\n", qPrintable(text));
        return PromptAnswer::Yes;
    }
    QString openFileName(const FileRequest&) override { return {}; }
    QStringList openFileNames(const FileRequest&) override { return {}; }
    QString saveFileName(const FileRequest&) override { return {}; }
    QString existingFolder(const QString&, const QString&) override { return {}; }
    std::optional<QColor> colour(const QColor&, const QString&) override { return {}; }
    int exec(QDialog&) override { return 0; }
};
