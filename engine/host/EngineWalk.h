#pragma once
// A walk over paragraphs: the engine splits each paragraph into sentences and
// translates them, and the caller gets one record per sentence and one per
// paragraph end, in order. Done next to the engine so that a whole buffer of
// paragraphs costs one round trip to the engine host.

#include <string>
#include <vector>

struct WalkParagraph
{
    std::u16string text;
    // Where the walk starts in the paragraph and the engine state there.
    int start = 0;
    int state = 0;
    // False: the walk goes straight to the rest of the paragraph.
    bool extract = true;
};

struct WalkOptions
{
    // True: the rest after the last sentence ends with the paragraph's "\r\n",
    // which is not translated (the document's whole-text run). False: the rest
    // is one more sentence (current-sentence translation, batch lines).
    bool keepLineBreak = false;
    // True: ExtractSentenceW is not asked once nothing is left (batch lines).
    bool stopWhenEmpty = false;
    // A sentence longer than this is not translated; the walk stops before it
    // with a Long record so that the caller can ask first. 0: no limit.
    int longSentence = 0;
    // True: the sentences are found but not translated (their records carry
    // result 0 and no translation); the caller looks them up elsewhere first.
    bool splitOnly = false;
};

struct WalkRecord
{
    enum Kind
    {
        Sentence,     // offset, length, result, translation (result 0) or the
                      // engine's reason (may be empty), tail
        Long,         // offset, length, state after splitting, tail; the walk stopped
        ParagraphEnd, // offset = where the untranslated rest starts
        End,          // the walk is over (also after Long or a cancel)
    };
    Kind kind = End;
    int paragraph = 0;
    int offset = 0;
    int length = 0;
    int result = 0;
    int state = 0;
    // The rest of the paragraph after the last split sentence.
    bool tail = false;
    std::u16string translation;
};
