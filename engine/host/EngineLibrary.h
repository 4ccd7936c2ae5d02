#pragma once
// One engine library loaded into this process, with its ten entry points and
// the checks that keep a misbehaving engine from being believed: a sentence
// length outside 1 ... units left, or a translation without its terminator
// inside the capacity, is never read past. The engine host serves it; without
// a host (benchmark baseline) the binding uses it directly.

#include "EngineApi.h"
#include "EngineWalk.h"
#include "GuardedBuffer.h"

#include <string>

class CEngineLibrary
{
public:
    // What a walk asks of whoever started it.
    class ISink
    {
    public:
        virtual ~ISink() = default;
        virtual void record(const WalkRecord& record) = 0;
        // Asked before each sentence; true ends the walk there.
        virtual bool cancelled() { return false; }
        // Told before each engine call of a walk.
        virtual void beforeEngineCall() {}
    };

    CEngineLibrary() = default;
    ~CEngineLibrary();
    CEngineLibrary(const CEngineLibrary&) = delete;
    CEngineLibrary& operator=(const CEngineLibrary&) = delete;

    // Loads the library and looks up the entry points; false and a reason
    // when the library cannot be loaded.
    bool open(const std::string& path, std::string& error);
    // Bit i set: entry point i (HostProtocol::Entry order) was found.
    unsigned foundMask() const;
    // Releases the library (after CloseEngine when it has one).
    void close();
    bool isOpen() const { return m_hModule != nullptr; }

    // Call-throughs; a missing entry point gives the documented result.
    int initializeEngine();
    int setBasicDictPath(const char* path);
    int setProfDictPath(const char* path, int flag);
    int setUserDictPath(const char* directory);
    // out has room for capacity units; on 0 it holds a terminated translation.
    int simpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int reserved);
    int extractSentenceW(const char16_t* text, int* n, int* state, int reserved);
    int closeEngine();
    int addWord(const char16_t* a, const char16_t* b, int a3, int a4, const int* posCodes,
                const char16_t* meanings, int a7, int a8);
    int deleteWord(const char16_t* a, const char16_t* b, int a3, int a4);

    // Translates one sentence of n units, in the pieces the engine takes whole
    // (SentencePieces), each into a guarded buffer of PxOutputCapacity units;
    // the joined translation or the first non-zero result.
    int translate(const char16_t* sentence, int n, std::u16string& translation);

    // Walks the paragraphs in order, one record per sentence and paragraph end, then End.
    void walk(const WalkOptions& options, const std::vector<WalkParagraph>& paragraphs,
              ISink& sink);

private:
    void* m_hModule = nullptr;
    PxInitializeEngineFn m_pInitializeEngine = nullptr;
    PxSetBasicDictPathFn m_pSetBasicDictPath = nullptr;
    PxSetProfDictPathFn m_pSetProfDictPath = nullptr;
    PxSetUserDictPathFn m_pSetUserDictPath = nullptr;
    PxSimpleTransSentFn m_pSimpleTransSent = nullptr;
    PxExtractSentenceWFn m_pExtractSentenceW = nullptr;
    PxTranslateFileFn m_pTranslateFile = nullptr;
    PxCloseEngineFn m_pCloseEngine = nullptr;
    PxAddWordFn m_pAddWord = nullptr;
    PxDeleteWordFn m_pDeleteWord = nullptr;
    CGuardedBuffer m_shared;
    CGuardedBuffer m_own;
    std::u16string m_sentence;
    std::u16string m_piece;

    // False when the walk must stop (a Long record or a cancel).
    bool walkParagraph(const WalkOptions& options, int index, const WalkParagraph& paragraph,
                       ISink& sink);
    void sentence(const WalkOptions& options, int index, const std::u16string& text, int offset,
                  int n, bool tail, ISink& sink);
};
