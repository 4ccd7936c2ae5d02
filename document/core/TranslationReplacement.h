#pragma once
// Translation sentences replaced from outside (an edited XLIFF file): the
// translation text rebuilt with the new sentences in place of the old, the
// gaps between them kept, and its table measured again, so that entry k
// still pairs with entry k of the original.

#include "SentenceSpan.h"

#include <QString>
#include <map>

struct ReplacedTranslation
{
    QString text;
    SentenceTable table;
};

// replacements: entry index -> its new text (line breaks as "\r\n").
ReplacedTranslation ReplaceTranslationSentences(const QString& translation,
                                                const SentenceTable& table,
                                                const std::map<int, QString>& replacements);
