#pragma once
// The whole-text translation as the engine layer alone would run it, on GBK
// text, with English to Simplified Chinese: convert, split, translate,
// convert back and record the pairs, no widgets. Loading the engine counts.

#include "SentenceSpan.h"

#include <QByteArray>
#include <QString>

// Seconds taken (negative when the engine cannot be loaded); the sentence
// count and, when asked, the GBK translation and the pairs (GBK bytes of the
// text and of the translation).
double BareTranslation(const QString& text, int& sentencesOut, QByteArray* translationOut = nullptr,
                       SentenceTable* originalOut = nullptr,
                       SentenceTable* translatedOut = nullptr);
