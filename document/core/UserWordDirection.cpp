/*
 * Chooses a direction from a word's characters: scriptOf reduces the word to one script,
 * writesSourceIn tests that against the document's direction, and a fixed direction per script is
 * the fallback.
 */
#include "UserWordDirection.h"

#include "EngineCatalog.h"

namespace {

enum class Script
{
    Latin,
    Kana,
    Han
};

// One kana decides at once, but Han must wait for the end because kana may follow: 食べる is Kana
// although it begins with a Han character. A word with neither, even an empty one, counts as
// Latin.
Script scriptOf(QStringView word)
{
    bool han = false;
    for (const QChar c : word) {
        const char16_t u = c.unicode();
        if ((u >= 0x3040 && u <= 0x30FF) || (u >= 0xFF66 && u <= 0xFF9F))
            return Script::Kana;
        if ((u >= 0x3400 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF))
            han = true;
    }
    return han ? Script::Han : Script::Latin;
}

bool writesSourceIn(int direction, Script script)
{
    switch (direction) {
    case EngineCatalog::EnToHans:
    case EngineCatalog::EnToHant:
        return script == Script::Latin;
    case EngineCatalog::JaToHans:
    case EngineCatalog::JaToHant:
        // Japanese words are written in kana, kanji or both.
        return script != Script::Latin;
    case EngineCatalog::HansToEn:
    case EngineCatalog::HantToEn:
        return script == Script::Han;
    default:
        return false;
    }
}

} // namespace

int userWordDirection(QStringView word, int documentDirection)
{
    const Script script = scriptOf(word);
    if (writesSourceIn(documentDirection, script))
        return documentDirection;
    switch (script) {
    case Script::Kana:
        return EngineCatalog::JaToHans;
    case Script::Han:
        return EngineCatalog::HansToEn;
    case Script::Latin:
        break;
    }
    return EngineCatalog::EnToHans;
}
