#pragma once
// Lookup in a sentence table and the shifts that keep it in step with
// inserted and deleted text. Tables are in text order without overlaps
// (zero-length entries allowed).

#include "SentenceSpan.h"

struct SentenceLookup
{
    int first = 0;
    int firstInside = 0; // a lies inside entry first (1) or in the gap after it (0)
    int last = 0;
    int lastInside = 0;
    int aBeforeAll = 0; // a lies before the first entry
    int bBeforeAll = 0;
};

// Locates positions a <= b. Returns 2 (all outputs 0) for an empty table, else 1.
// Logarithmic in the table's size.
int FindSentences(const SentenceTable& table, int a, int b, SentenceLookup& out);

// The entry a caret at pos stands for: the one it lies in, else the nearer of
// the entries before and after it that reach into the caret's line
// [lineStart, lineEnd] (the one before on a tie, so a caret at a line's end
// takes the sentence it follows); -1 when neither does.
int SentenceAtCaret(const SentenceTable& table, int pos, int lineStart, int lineEnd);

// d bytes were inserted at position p.
void AdjustForInsert(SentenceTable& table, int d, int p);

// The d bytes from position a on were removed (positions before the edit).
void AdjustForDelete(SentenceTable& table, int d, int a);

// The entry whose text the last change took up to its end (index -1: none).
// Text put in right there continues that entry rather than standing in the gap
// after it, so a sentence replaced by typing over it keeps the new text.
struct RetypedEntry
{
    int index = -1;
    int end = 0;
};

// One change at pos: removed bytes go first, then added bytes are inserted at
// the same place. Returns what the next change may continue.
RetypedEntry AdjustForChange(SentenceTable& table, int pos, int removed, int added,
                             RetypedEntry retyped);
