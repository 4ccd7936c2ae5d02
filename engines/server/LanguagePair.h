#pragma once
// What the server engine needs to know about one translation direction.

#include <string>
#include <vector>

struct LanguagePair
{
    const char* code;           // engine code, the group in engines.conf
    const char* splitterLocale; // for sentence splitting
    const char* sourceName;     // in English, for the chat instruction
    const char* targetName;
    // Codes a translation server may use for each side, most likely first;
    // the first one a server lists is taken.
    std::vector<std::string> sourceCodes;
    std::vector<std::string> targetCodes;
    bool japaneseSource;
    bool englishTarget;

    // nullptr outside 0 ... 5.
    static const LanguagePair* forDirection(int direction);
};
