/*
 * Loads an engine with dlopen, looks up its entry points by name and forwards calls to them, with
 * a fixed result where one is absent. A walk goes from walkParagraph, which asks extractSentenceW
 * for the next sentence length, through sentence to translate, which hands the pieces to
 * simpleTransSent. What comes back reaches the sink as records. The output buffers and the two
 * strings are members reused from call to call, so one object can serve only one walk at a time.
 */
#include "EngineLibrary.h"

#include "SentencePieces.h"

#include <algorithm>
#include <dlfcn.h>
#include <limits>

namespace {

// Output capacities up to this share one mapping. At 8 units of output per unit of input, that
// covers pieces of up to 1024 units.
constexpr int kSharedUnits = 8192;

template <class Fn> Fn lookUp(void* module, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(module, name));
}

bool isBreak(char16_t u)
{
    return u == u'\r' || u == u'\n';
}

} // namespace

CEngineLibrary::~CEngineLibrary()
{
    close();
}

bool CEngineLibrary::open(const std::string& path, std::string& error)
{
    // Reopening drops the previous library first, so its handle is not lost and none of its entry
    // points survive a failed load.
    close();
    // RTLD_NOW makes a library with unresolved symbols fail here, with a reason, instead of in the
    // middle of a later call. RTLD_LOCAL keeps its symbols from being used to resolve those of
    // other libraries.
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        error = reason ? reason : "dlopen failed";
        return false;
    }
    m_hModule = module;
    m_pInitializeEngine = lookUp<PxInitializeEngineFn>(module, "InitializeEngine");
    m_pSetBasicDictPath = lookUp<PxSetBasicDictPathFn>(module, "SetBasicDictPath");
    m_pSetProfDictPath = lookUp<PxSetProfDictPathFn>(module, "SetProfDictPath");
    m_pSetUserDictPath = lookUp<PxSetUserDictPathFn>(module, "SetUserDictPath");
    m_pSimpleTransSent = lookUp<PxSimpleTransSentFn>(module, "SimpleTransSent");
    m_pExtractSentenceW = lookUp<PxExtractSentenceWFn>(module, "ExtractSentenceW");
    m_pTranslateFile = lookUp<PxTranslateFileFn>(module, "Translate_File");
    m_pCloseEngine = lookUp<PxCloseEngineFn>(module, "CloseEngine");
    m_pAddWord = lookUp<PxAddWordFn>(module, "AddWord");
    m_pDeleteWord = lookUp<PxDeleteWordFn>(module, "DeleteWord");
    // Absent entry points do not make the load fail; foundMask tells the caller which ones are
    // there.
    return true;
}

unsigned CEngineLibrary::foundMask() const
{
    // The position in this array is the bit number, so the order must not change: InitializeEngine
    // is bit 0, DeleteWord is bit 9, and a complete engine gives 0x3FF.
    const void* slots[] = {
        reinterpret_cast<void*>(m_pInitializeEngine), reinterpret_cast<void*>(m_pSetBasicDictPath),
        reinterpret_cast<void*>(m_pSetProfDictPath),  reinterpret_cast<void*>(m_pSetUserDictPath),
        reinterpret_cast<void*>(m_pSimpleTransSent),  reinterpret_cast<void*>(m_pExtractSentenceW),
        reinterpret_cast<void*>(m_pTranslateFile),    reinterpret_cast<void*>(m_pCloseEngine),
        reinterpret_cast<void*>(m_pAddWord),          reinterpret_cast<void*>(m_pDeleteWord)};
    unsigned mask = 0;
    for (unsigned i = 0; i < sizeof slots / sizeof slots[0]; ++i) {
        if (slots[i])
            mask |= 1u << i;
    }
    return mask;
}

void CEngineLibrary::close()
{
    if (m_hModule)
        ::dlclose(m_hModule);
    m_hModule = nullptr;
    // After dlclose these addresses may no longer be mapped. Null sends later calls down the path
    // for an absent entry point.
    m_pInitializeEngine = nullptr;
    m_pSetBasicDictPath = nullptr;
    m_pSetProfDictPath = nullptr;
    m_pSetUserDictPath = nullptr;
    m_pSimpleTransSent = nullptr;
    m_pExtractSentenceW = nullptr;
    m_pTranslateFile = nullptr;
    m_pCloseEngine = nullptr;
    m_pAddWord = nullptr;
    m_pDeleteWord = nullptr;
}

int CEngineLibrary::initializeEngine()
{
    return m_pInitializeEngine ? m_pInitializeEngine() : 0;
}

int CEngineLibrary::setBasicDictPath(const char* path)
{
    return m_pSetBasicDictPath ? m_pSetBasicDictPath(path) : 0;
}

int CEngineLibrary::setProfDictPath(const char* path, int flag)
{
    // Absence counts as failure here, since 0 would claim that a dictionary was loaded.
    return m_pSetProfDictPath ? m_pSetProfDictPath(path, flag) : -1;
}

int CEngineLibrary::setUserDictPath(const char* directory)
{
    return m_pSetUserDictPath ? m_pSetUserDictPath(directory) : 0;
}

int CEngineLibrary::simpleTransSent(const char16_t* sentence, char16_t* out, int capacity,
                                    int reserved)
{
    if (!m_pSimpleTransSent || !out || capacity <= 0)
        return -1;
    const int result = m_pSimpleTransSent(sentence, out, capacity, reserved);
    // The terminator is looked for after a failure too, because out may then hold a reason that
    // the caller reads as a string.
    for (int i = 0; i < capacity; ++i) {
        if (out[i] == 0)
            return result;
    }
    // Nothing past the buffer may be read as the translation (or the reason).
    out[0] = 0;
    // A success without a terminator becomes -1, while a failure keeps the engine's own code.
    return result != 0 ? result : -1;
}

int CEngineLibrary::extractSentenceW(const char16_t* text, int* n, int* state, int reserved)
{
    if (!m_pExtractSentenceW || !n)
        return -1;
    // The engine overwrites n, so the units left are kept for the check below.
    const int left = *n;
    const int result = m_pExtractSentenceW(text, n, state, reserved);
    if (result != 0)
        return result;
    // If 10 units are left and the engine reports 25, n goes back to 10 and the result is 1.
    // walkParagraph then leaves its loop and treats those units as the rest of the paragraph.
    if (*n < 1 || *n > left) {
        *n = left;
        return 1;
    }
    return 0;
}

int CEngineLibrary::closeEngine()
{
    if (!m_pCloseEngine)
        return 0;
    // The engine's result is dropped; the return value only tells whether there was an entry point
    // to call.
    m_pCloseEngine();
    return 1;
}

int CEngineLibrary::addWord(const char16_t* a, const char16_t* b, int a3, int a4,
                            const int* posCodes, const char16_t* meanings, int a7, int a8)
{
    return m_pAddWord ? m_pAddWord(a, b, a3, a4, posCodes, meanings, a7, a8) : -1;
}

int CEngineLibrary::deleteWord(const char16_t* a, const char16_t* b, int a3, int a4)
{
    return m_pDeleteWord ? m_pDeleteWord(a, b, a3, a4) : -1;
}

int CEngineLibrary::translate(const char16_t* sentence, int n, std::u16string& translation)
{
    translation.clear();
    if (n < 0)
        return -1;
    // Pieces the engine takes whole; their translations, joined, are the sentence's.
    for (const std::u16string_view piece :
         SentencePieces(std::u16string_view(sentence, std::size_t(n)))) {
        // Computed in 64 bits so that the limit can be checked before narrowing. A piece of 5
        // units would need 40 and gets the minimum of 64.
        const long long wanted = PxOutputCapacity(int(piece.size()));
        if (wanted > std::numeric_limits<int>::max())
            return -1;
        const int capacity = int(wanted);
        // The request for the shared buffer is the same each time, so its mapping is made once and
        // kept. For a capacity of 64, out then moves 8128 units forward.
        char16_t* out = capacity <= kSharedUnits ? m_shared.reserve(kSharedUnits)
                                                 : m_own.reserve(std::size_t(capacity));
        if (!out)
            return -1;
        // The shared mapping is larger than a short sentence needs; the engine
        // gets the end of it, so its capacity still ends at the guard page.
        if (capacity <= kSharedUnits)
            out += kSharedUnits - capacity;
        // The buffer may still hold text from an earlier call. An engine that fails without
        // writing must leave an empty reason, not that text.
        out[0] = 0;
        // A piece is a view without a terminator of its own, and the engine expects one.
        m_piece.assign(piece);
        const int result = simpleTransSent(m_piece.c_str(), out, capacity, 0);
        if (result != 0) {
            // What the engine said about the failure, if anything.
            translation.assign(out);
            // The reason has replaced the translations of earlier pieces, so a failed sentence
            // never yields a partial translation.
            return result;
        }
        translation.append(out);
    }
    return 0;
}

void CEngineLibrary::walk(const WalkOptions& options, const std::vector<WalkParagraph>& paragraphs,
                          ISink& sink)
{
    for (std::size_t i = 0; i < paragraphs.size(); ++i) {
        if (!walkParagraph(options, int(i), paragraphs[i], sink))
            break;
    }
    WalkRecord end;
    end.kind = WalkRecord::End;
    sink.record(end);
}

bool CEngineLibrary::walkParagraph(const WalkOptions& options, int index,
                                   const WalkParagraph& paragraph, ISink& sink)
{
    const std::u16string& text = paragraph.text;
    const int length = int(text.size());
    int cursor = std::clamp(paragraph.start, 0, length);
    int state = paragraph.state;
    // Reads cursor and state by reference, so the record shows them as they are at the call. A
    // sentence of exactly longSentence units still passes.
    const auto stopBefore = [&](int n, bool tail) {
        if (options.longSentence <= 0 || n <= options.longSentence)
            return false;
        WalkRecord record;
        record.kind = WalkRecord::Long;
        record.paragraph = index;
        record.offset = cursor;
        record.length = n;
        record.state = state;
        record.tail = tail;
        sink.record(record);
        return true;
    };

    while (paragraph.extract) {
        int n = length - cursor;
        // Without stopWhenEmpty the engine is also asked with n = 0. No length passes the check in
        // extractSentenceW then, so the loop still ends.
        if (options.stopWhenEmpty && n <= 0)
            break;
        sink.beforeEngineCall();
        if (extractSentenceW(text.c_str() + cursor, &n, &state, 0) != 0 || n <= 0)
            break;
        // Trailing breaks stay outside the sentence, and cursor stops before them. For "Hi." plus
        // "\r\n" taken as 5 units, n becomes 3; the next round finds only breaks, trims to 0 and
        // leaves the loop.
        while (n > 0 && isBreak(text[std::size_t(cursor + n - 1)]))
            --n;
        if (n == 0)
            break;
        // The cancel is checked first, so a cancelled walk sends no Long record.
        if (sink.cancelled() || stopBefore(n, false))
            return false;
        sentence(options, index, text, cursor, n, false, sink);
        cursor += n;
    }
    // The 2 units are the closing "\r\n". With length 12 and cursor 4 the rest is 6 units; with
    // cursor 10 it is 0 and no tail record is sent.
    const int rest = length - cursor - (options.keepLineBreak ? 2 : 0);
    if (rest > 0) {
        if (sink.cancelled() || stopBefore(rest, true))
            return false;
        sentence(options, index, text, cursor, rest, true, sink);
        cursor += rest;
    }
    WalkRecord end;
    end.kind = WalkRecord::ParagraphEnd;
    end.paragraph = index;
    end.offset = cursor;
    sink.record(end);
    return true;
}

void CEngineLibrary::sentence(const WalkOptions& options, int index, const std::u16string& text,
                              int offset, int n, bool tail, ISink& sink)
{
    // The copy gives the sentence a terminator right after its n units, where text simply goes on.
    m_sentence.assign(text, std::size_t(offset), std::size_t(n));
    WalkRecord record;
    record.kind = WalkRecord::Sentence;
    record.paragraph = index;
    record.offset = offset;
    record.length = n;
    record.tail = tail;
    if (!options.splitOnly) {
        sink.beforeEngineCall();
        // A failed sentence is only noted in its record; the walk carries on with the next one.
        record.result = translate(m_sentence.c_str(), n, record.translation);
    }
    sink.record(record);
}
