#pragma once
// What a translation walk asks of the window around it. A bare walk (tests,
// benchmarks) answers without any widget.

#include <QString>
#include <string_view>

class ITranslationObserver
{
public:
    virtual ~ITranslationObserver() = default;

    // Asked before each sentence of a whole-text run; false cancels it quietly.
    virtual bool continueRun() { return true; }
    // A sentence of more than 1024 units in a whole-text run; false fails the run.
    virtual bool acceptLongSentence(int units) { return true; }
    // The engine failed on the sentence at original byte position of units
    // units, saying why in reason (may be empty): true skips it, false fails
    // the run.
    virtual bool skipFailedSentence(int position, QStringView sentence,
                                    std::u16string_view reason) = 0;
    // The sentence at original bytes p ... p + m goes to the engine (whole-text runs).
    virtual void sentenceStarted(int p, int m) {}
    // Text for the end of the translation pane (whole-text runs).
    virtual void appendTranslation(const QString& text) {}
    virtual void progress(int value) {}
};
