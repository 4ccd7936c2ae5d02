#pragma once
// The text rules of a new user word: normalising one row's meanings and
// joining up to three part-of-speech rows into the codes and the meanings
// string the engines take. Shared by the add-word dialog and its tests.

#include <QList>
#include <QString>
#include <array>
#include <optional>

namespace WordEntry {

// Part-of-speech list index 5 ("形容动词") exists for Japanese only.
constexpr int kJapaneseOnlyIndex = 5;
constexpr int kRowCount = 3;

// The engine's code for a list index: 5 gives 25, 1-4 themselves, 0 (no part
// of speech) gives 0.
int posCode(int listIndex);

// The text without the blanks (spaces and tabs) at both ends.
QString TrimBlanks(const QString& text);

// Strips blanks and ASCII punctuation from both ends, turns every run of
// punctuation inside into one ";" and the delete character into a blank.
// Empty when nothing but blanks and punctuation was given.
QString NormalizeMeaning(const QString& text);

struct Row
{
    int listIndex = 0; // 0 = row not used
    QString meaning;
};

struct Entry
{
    QList<int> posCodes; // ends with 0
    QString meanings;    // rows joined by ";;"
};

// Normalises the meaning of every used row in place; nullopt when a used row
// normalises to nothing.
std::optional<Entry> BuildEntry(std::array<Row, kRowCount>& rows);

// The first character of text that the dictionary files cannot hold (they are
// GBK by format), or an empty string when every character fits.
QString FirstCharacterOutsideGbk(const QString& text);

// The meanings as the dictionary list shows them: single meanings separated
// by "," and rows by ";".
QString ShownMeanings(const QString& stored);

} // namespace WordEntry
