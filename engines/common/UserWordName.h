#pragma once

// How a user word is named, as the user's listing names it: by its reading
// (kana) in the Japanese directions, where an update may bring other kanji,
// and by its written form elsewhere, where it may bring another phonetic text
// and a deletion brings none; by the other form when that one is empty.
// Works on the engines' UTF-16 and UTF-8 strings alike.
template <class String>
bool SameUserWord(bool namedByReading, const String& entryWritten, const String& entryReading,
                  const String& written, const String& reading)
{
    const String& name = namedByReading ? reading : written;
    const String& other = namedByReading ? written : reading;
    const String& entryName = namedByReading ? entryReading : entryWritten;
    const String& entryOther = namedByReading ? entryWritten : entryReading;
    return name.empty() ? entryName.empty() && entryOther == other : entryName == name;
}
