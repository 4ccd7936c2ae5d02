// The ten entry points of the server engine, built once per direction
// (PARLEX_ENGINE_DIRECTION). Nothing is thrown across them.

#include "EngineApi.h"
#include "EngineLog.h"
#include "LanguagePair.h"
#include "SentenceSplitter.h"
#include "ServerTranslator.h"
#include "Utf.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

// Both objects are shared by all entry points without a lock, so the calls must come from one
// thread at a time.
std::unique_ptr<ServerTranslator> g_translator;
std::unique_ptr<SentenceSplitter> g_splitter;

// Builds and configures the translator on first use, so an entry point called before
// InitializeEngine or after CloseEngine still works.
ServerTranslator& translator()
{
    if (!g_translator) {
        g_translator = std::make_unique<ServerTranslator>(PARLEX_ENGINE_DIRECTION);
        g_translator->configureFromFile();
    }
    return *g_translator;
}

// Counts up to the terminating zero, which the text must have; null becomes an empty string, which
// the glossary treats as a missing form.
std::string utf8OrEmpty(const char16_t* text)
{
    if (!text)
        return {};
    int n = 0;
    while (text[n])
        ++n;
    return Utf::toUtf8(text, n);
}

} // namespace

// Starts over with freshly read options. The glossary lives in the translator, so SetUserDictPath
// must be called again afterwards. Unusable options still return 0: the translator keeps the error
// and reports it when a sentence is translated.
int InitializeEngine(void)
{
    try {
        g_translator.reset();
        translator();
        const LanguagePair* pair = LanguagePair::forDirection(PARLEX_ENGINE_DIRECTION);
        g_splitter = std::make_unique<SentenceSplitter>(pair ? pair->splitterLocale : "en");
        return 0;
    } catch (...) {
        return -1;
    }
}

int SetBasicDictPath(const char* path)
{
    // The server brings its own knowledge; the folder is not needed.
    return 0;
}

int SetProfDictPath(const char* path, int flag)
{
    // Professional dictionaries belong to the dictionary engine; accepting them
    // keeps a shared ProfDict.INI from being reported as failing.
    return 0;
}

int SetUserDictPath(const char* directory)
{
    try {
        return directory && translator().glossary().open(directory) ? 0 : -1;
    } catch (...) {
        return -1;
    }
}

// On entry *n is the number of units left in the text, on success the length of its first
// sentence; 1 means there is no sentence to take.
int ExtractSentenceW(const char16_t* text, int* n, int* state, int reserved)
{
    try {
        if (!text || !n || *n <= 0)
            return 1;
        if (!g_splitter) {
            const LanguagePair* pair = LanguagePair::forDirection(PARLEX_ENGINE_DIRECTION);
            g_splitter = std::make_unique<SentenceSplitter>(pair ? pair->splitterLocale : "en");
        }
        // Kept because *n is overwritten below, while lookAhead needs the whole remaining length.
        const int left = *n;
        const int length = g_splitter->firstSentence(text, left);
        if (length <= 0)
            return 1;
        *n = length;
        // The rest of the paragraph holds the sentences asked for next.
        translator().lookAhead(text, left, *g_splitter);
        return 0;
    } catch (...) {
        return 1;
    }
}

int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int reserved)
{
    try {
        const int result = translator().translate(sentence, out, capacity);
        if (result != 0) {
            const std::string reason = translator().lastError().reason();
            engineWarning("parlex.server", "sentence not translated: " + reason);
            // The reason goes back in the buffer, for the user's message.
            if (const auto units = Utf::toUtf16(reason); units && out && capacity > 0) {
                // One unit is held back for the terminating zero: with a capacity of 4, a longer
                // reason is cut to 3 units.
                const std::size_t n = std::min(units->size(), std::size_t(capacity - 1));
                units->copy(out, n);
                out[n] = 0;
            }
        }
        return result;
    } catch (...) {
        return -1;
    }
}

int Translate_File(void)
{
    return -1;
}

// Destroys the translator with its glossary and any work ahead; neither object is needed by a
// later call, which builds its own.
int CloseEngine(void)
{
    g_translator.reset();
    g_splitter.reset();
    return 0;
}

int AddWord(const char16_t* textA, const char16_t* textB, int reservedA, int reservedB,
            const int* posCodes, const char16_t* meanings, int inflection, int reservedC)
{
    try {
        // Sentences translated ahead were prepared with the old words, so they are dropped before
        // the list changes, even if the change then fails.
        translator().forgetAhead();
        return translator().glossary().add(utf8OrEmpty(textA), utf8OrEmpty(textB),
                                           utf8OrEmpty(meanings))
                   ? 0
                   : -1;
    } catch (...) {
        return -1;
    }
}

// Passes on the glossary's own result, so 3 for a word that is not there reaches the caller,
// unlike AddWord, which knows only 0 and -1.
int DeleteWord(const char16_t* textA, const char16_t* textB, int reservedA, int reservedB)
{
    try {
        translator().forgetAhead();
        return translator().glossary().remove(utf8OrEmpty(textA), utf8OrEmpty(textB));
    } catch (...) {
        return -1;
    }
}
