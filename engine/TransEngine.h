#pragma once
// The binding to one engine library for one operation: load the direction's
// library, bind its ten entry points, hand it its dictionaries, call through,
// release. The destructor releases, so every way out of an operation does.
//
// The library runs in an engine host process of its own (CEngineHost), so
// an engine that crashes or hangs costs the operation, never the program:
// every call then gives its failure result and Fault() says what happened.
// PARLEX_ENGINE_IN_PROCESS=1 loads it into this process instead (the
// benchmarks' baseline).

#include "EngineHost.h"
#include "api/EngineApi.h"
#include "host/EngineWalk.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CEngineLibrary;

class CTransEngine
{
public:
    // Longest engine-folder path held, terminator included.
    static constexpr int kMaxPath = 4096;

    CTransEngine();
    ~CTransEngine();
    CTransEngine(const CTransEngine&) = delete;
    CTransEngine& operator=(const CTransEngine&) = delete;

    // 1 on success (also when already complete), 0 on failure: index outside
    // 0-5, no program folder, path too long, library missing, an entry point
    // other than ExtractSentenceW missing, or the basic dictionary refused.
    // A failed Load keeps no library loaded.
    int Load(int direction);
    // Load, then LoadProfessionalDictionaries(0) and LoadUserDictionary(0)
    // with their results in professional and user (both 0 when Load fails);
    // the engine host is asked for all of it at once.
    int LoadWithDictionaries(int direction, int& professional, int& user);
    // 1 when it closed and released an engine, else 0.
    int Unload();
    // Unload, but the engine host closes the engine while the caller goes on.
    // The next binding on that host waits for it first, as FinishUnloads
    // does; a fault while closing ends that host without a word here.
    int UnloadWithoutWaiting();
    // Waits until the engines unloaded without waiting have closed.
    static void FinishUnloads();
    // The module and every entry point except ExtractSentenceW were found.
    bool IsLoaded() const;
    int Direction() const { return m_nDirection; }
    // The stamp of the engine's inputs (EngineInputsStamp) as Load found
    // them, before the engine read any: a change after it shows at the next load.
    qint64 InputsStamp() const { return m_nInputs; }
    // A binding whose translations nobody remembers (a batch file's) is
    // spared the stamp, which reads and hashes the user folder at every
    // load; InputsStamp() then stays 0. Set before Load.
    void SetInputsStamped(bool stamped) { m_bStamped = stamped; }

    // -1 (no program folder / path too long), 0 (no or empty ProfDict.INI,
    // binding not complete) or successes + 1000 * failures. At most 20
    // dictionaries are tried, failed ones included; a failure does not stop
    // the rest.
    int LoadProfessionalDictionaries(int all);
    // 1 user dictionary set, 0 switched off, -1 failed (also when the binding
    // is not complete or the user folder cannot be made a folder).
    int LoadUserDictionary(int force);
    // 1 and the engine folder (with trailing "/"), or 0 when not complete.
    int GetEngineFolder(std::string& folder) const;
    // 1 and the direction's user folder as handed to SetUserDictPath (the
    // per-user Engines/<folder>/User, without trailing "/"), or 0 when the
    // direction is invalid or the path unknown or too long.
    int GetUserFolder(std::string& folder) const;

    // Call-throughs. A missing entry point is not called and gives the
    // documented result (see docs/engine-authors.md).
    int InitializeEngine();
    int SetBasicDictPath(const char* path);
    int SetProfDictPath(const char* path, int flag);
    int SetUserDictPath(const char* directory);
    // Fails (-1, out[0] cleared) when the engine leaves no terminator inside
    // capacity; only out[0, capacity) is ever looked at. A capacity below 1
    // or no buffer gives -1 without calling the engine.
    int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int reserved);
    // On a 0 result *n is within 1 ... units left; an engine that answers
    // outside that range is treated as having no further sentence (result 1,
    // *n restored to the units left).
    int ExtractSentenceW(const char16_t* text, int* n, int* state, int reserved);
    int CloseEngine();
    // Texts are GBK as the user dictionary holds them (null stays null). For
    // the Japanese directions word and second text reach the engine exchanged.
    int AddWord(const char* word, const char* second, int a3, int a4, const int* posCodes,
                const char* meanings, int a7, int a8);
    int DeleteWord(const char* word, const char* second, int a3, int a4);

    bool HasExtractSentence() const;

    // A walk over paragraphs in one round trip (see EngineWalk.h). The
    // records come in order through NextWalkRecord, which checks each against
    // the paragraphs sent and ends with an End record; false when the walk
    // cannot go on (the engine failed: see Fault()).
    bool BeginWalk(const WalkOptions& options, std::vector<WalkParagraph> paragraphs);
    // A further walk to follow the one under way (or, without one, a new
    // walk): the engine goes on with it while the caller takes the records
    // before, which then continue with its own after the current End.
    bool QueueWalk(const WalkOptions& options, std::vector<WalkParagraph> paragraphs);
    bool NextWalkRecord(WalkRecord& record);
    // Gives up a walk before its End record, and the walks queued after it.
    void AbandonWalk();

    // How the last operation went wrong with the engine itself, if it did.
    EngineFault Fault() const { return m_fault; }
    // "翻译引擎异常退出…" naming the engine and what happened; empty without a fault.
    QString FaultMessage() const;
    // Ends the call in progress at once (from an event handler during its
    // wait); the engine is stopped and the call fails with Interrupted.
    void Interrupt();

    // Asked when one call stays unanswered for CallLimitMs: true stops the engine.
    void SetSlowCallHandler(std::function<bool(int seconds)> handler);
    // Input events reach the windows while this binding waits (the caller filters them).
    void SetInputDuringWait(bool accept) { m_wait.acceptInput = accept; }
    // "翻译引擎“…”已经 %2 秒没有响应。要停止它吗？"
    static QString SlowCallQuestion(int direction, int seconds);
    // The limit for new bindings (configurable; well above any server timeout).
    // Bindings share this process (PARLEX_ENGINE_IN_PROCESS) instead of a host each.
    static bool InProcess();
    static void SetCallLimitMs(int ms);
    static int CallLimitMs();
    // Room for count more engine hosts kept between bindings, for threads
    // that bind one after another (negative gives it back).
    static void KeepIdleHosts(int count) { CEngineHost::addIdleRoom(count); }

private:
    struct WalkCheck
    {
        int size = 0;
        int cursor = 0;
    };
    struct QueuedWalk
    {
        std::vector<WalkCheck> checks;
        // In this process, the walk itself waits until its turn.
        WalkOptions options;
        std::vector<WalkParagraph> paragraphs;
    };

    std::unique_ptr<CEngineHost> m_pHost;
    std::unique_ptr<CEngineLibrary> m_pLocal;
    unsigned m_nFound = 0;
    std::string m_strEngineFolder;
    int m_nDirection = -1;
    qint64 m_nInputs = 0;
    bool m_bStamped = true;
    EngineFault m_fault = EngineFault::None;
    QString m_strFault;
    EngineWait m_wait;
    // The walk under way: what each record is checked against.
    std::vector<WalkCheck> m_walk;
    std::size_t m_nWalkParagraph = 0;
    bool m_bWalking = false;
    std::deque<QueuedWalk> m_queuedWalks;
    std::deque<WalkRecord> m_localRecords;

    // The dictionary calls sent with the opening.
    struct DictionaryCalls
    {
        // Without a path to try: the result, else the paths (a path too long
        // counts as failed, untried).
        int professionalFound = 0;
        std::vector<std::string> professional;
        // Without a call: the result, else 1 and the folder.
        int userReady = 0;
        std::string user;
        int professionalResult = 0;
        int userResult = 0;
    };

    bool has(int entry) const;
    int load(int direction, DictionaryCalls* dictionaries);
    // The direction's lines of ProfDict.INI, read once for both kinds of
    // dictionary: -1 (no program folder), 0 (no file, an empty or unreadable
    // one) or 1 and the lines.
    struct ProfDictSection
    {
        int found = 0;
        QList<QByteArray> lines;
    };
    ProfDictSection profDictSection() const;
    // -1 (no program folder), 0 (nothing to try) or 1 and the paths to try.
    static int professionalPaths(int all, const std::string& engineFolder,
                                 const ProfDictSection& section, std::vector<std::string>& paths);
    // -1 or 0 (nothing to hand over) or 1 and the folder, made if need be.
    int userDictionaryFolder(int force, bool loaded, const ProfDictSection& section,
                             std::string& folder) const;
    // The answers to the dictionary calls sent with the opening.
    void takeDictionaryAnswers(DictionaryCalls& dictionaries);
    int unload(bool wait);
    // Sends one call and waits for its Result; nullopt when the engine failed.
    std::optional<std::string_view> call(const std::string& frame);
    // Waits for the Result of a call sent.
    std::optional<std::string_view> result();
    void fail(EngineFault fault);
    bool acceptRecord(WalkRecord& record);
    bool sendWalk(const WalkOptions& options, const std::vector<WalkParagraph>& paragraphs);
    static std::vector<WalkCheck> checksOf(const std::vector<WalkParagraph>& paragraphs);
    void forget();
    // The names of the required entry points the module lacks, each after a space.
    std::string missingEntryPoints() const;
};
