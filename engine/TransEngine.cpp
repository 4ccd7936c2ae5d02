/*
 * Runs one translation engine either inside this process or in a separate host process, behind the
 * same set of calls. Loading binds the entry points and hands over the dictionaries; each later
 * call checks the binding, then goes straight to the local library or is written as a frame whose
 * reply is awaited. Walks differ: one request is followed by a stream of records, checked one by
 * one against the paragraphs sent. When a host dies, garbles a reply or has to be stopped, it is
 * dropped and the object counts as unloaded until the next load.
 */
#include "TransEngine.h"

#include "CodePage.h"
#include "EngineCatalog.h"
#include "EngineInputs.h"
#include "ExeFolder.h"
#include "FailedSentence.h"
#include "IniProfile.h"
#include "LogCategories.h"
#include "UserDataPaths.h"
#include "WideText.h"
#include "host/EngineLibrary.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

constexpr int kMaxProfessionalDictionaries = 20;
// Packs two counts into one result: 3 dictionaries loaded and 2 failed give 2003. The successes
// stay below the weight because no more than kMaxProfessionalDictionaries are tried.
constexpr int kFailureWeight = 1000;

using HostProtocol::Entry;
using HostProtocol::Message;
using HostProtocol::Reader;
using HostProtocol::Writer;

constexpr unsigned kRequired = HostProtocol::kRequiredEntries;

// In milliseconds. The constructor copies it into m_wait, so a change does not reach engine
// objects that already exist.
std::atomic<int> g_callLimitMs{120000};

// An unset or non-numeric variable reads as 0 and selects the host process. It is read afresh each
// time, so which way a loaded engine runs is told by m_pLocal and m_pHost instead.
bool inProcess()
{
    return qEnvironmentVariableIntValue("PARLEX_ENGINE_IN_PROCESS") != 0;
}

Writer callOf(Entry entry)
{
    Writer w(Message::Call);
    w.u8(std::uint8_t(entry));
    return w;
}

// Holds a reference, so the queue must outlive the sink; both uses here are sinks local to a
// single walk call.
class QueueSink : public CEngineLibrary::ISink
{
public:
    explicit QueueSink(std::deque<WalkRecord>& queue) : m_queue(queue) {}
    void record(const WalkRecord& record) override { m_queue.push_back(record); }

private:
    std::deque<WalkRecord>& m_queue;
};

// Program folder + name, or nothing when the folder is unknown or the path too long.
std::string programFile(const char* name)
{
    char folder[CTransEngine::kMaxPath];
    if (ExeFolder(folder, sizeof folder) <= 0)
        return std::string();
    std::string path = std::string(folder) + name;
    if (path.size() + 1 > std::size_t(CTransEngine::kMaxPath))
        return std::string();
    return path;
}

// Sign and digits after leading blanks, 0 when the text does not start with a number.
int leadingInt(const QByteArray& text)
{
    bool ok = false;
    qsizetype i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    qsizetype end = i;
    if (end < text.size() && (text[end] == '-' || text[end] == '+'))
        ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    // " -12abc" gives -12. A sign without digits, an empty text and a number too large for int all
    // fail in toInt and end as 0.
    const int value = text.sliced(i, end - i).toInt(&ok);
    return ok ? value : 0;
}

// The result of a Result reply, the rest of it left for the caller to read.
int resultOf(Reader& r)
{
    r.message();
    return r.i32();
}

// GBK text as the engines take it; null stays null. The CWideText must outlive the call.
const char16_t* wideOf(CWideText& holder, const char* gbk)
{
    if (!gbk)
        return nullptr;
    holder.SetNarrow(gbk, CodePage::Gbk);
    return holder.GetWide();
}

} // namespace

CTransEngine::CTransEngine()
{
    m_wait.limitMs = g_callLimitMs;
}

// Waits for the host's answer if an engine is still loaded; UnloadWithoutWaiting beforehand spares
// that wait.
CTransEngine::~CTransEngine()
{
    Unload();
}

bool CTransEngine::InProcess()
{
    return inProcess();
}

void CTransEngine::SetCallLimitMs(int ms)
{
    g_callLimitMs = std::max(ms, 1);
}

int CTransEngine::CallLimitMs()
{
    return g_callLimitMs;
}

void CTransEngine::SetSlowCallHandler(std::function<bool(int)> handler)
{
    m_wait.onSlow = std::move(handler);
}

// Bit n of m_nFound stands for entry n of HostProtocol::Entry. The mask comes from the local
// library or from the host's Opened reply.
bool CTransEngine::has(int entry) const
{
    return (m_nFound & (1u << unsigned(entry))) != 0;
}

bool CTransEngine::HasExtractSentence() const
{
    return IsLoaded() && has(int(Entry::ExtractSentenceW));
}

int CTransEngine::Load(int direction)
{
    return load(direction, nullptr);
}

// The return value tells of the engine alone: a dictionary that failed shows only in professional
// and user, and both stay 0 when the engine does not load.
int CTransEngine::LoadWithDictionaries(int direction, int& professional, int& user)
{
    professional = 0;
    user = 0;
    // An engine already loaded sends no Open frame that could carry the dictionaries, and one in
    // this process needs none, so both take them one call at a time.
    if (IsLoaded() || inProcess()) {
        if (!Load(direction))
            return 0;
        professional = LoadProfessionalDictionaries(0);
        user = LoadUserDictionary(0);
        return 1;
    }
    DictionaryCalls dictionaries;
    if (!load(direction, &dictionaries))
        return 0;
    professional = dictionaries.professionalResult;
    user = dictionaries.userResult;
    return 1;
}

int CTransEngine::load(int direction, DictionaryCalls* dictionaries)
{
    if (IsLoaded())
        return 1;
    // Set before the checks below, since profDictSection, GetUserFolder and FaultMessage read it,
    // the last of them after a failed load too.
    m_nDirection = direction;
    m_fault = EngineFault::None;
    m_strFault.clear();
    if (!EngineCatalog::isValid(direction))
        return 0;

    char program[kMaxPath];
    if (ExeFolder(program, sizeof program) <= 0) {
        qCWarning(lcEngine, "No engine loaded: the program folder is unknown");
        return 0;
    }
    std::string folder = std::string(program) + "Engines/" + EngineCatalog::engineFolder(direction);
    // The 5 added to the folder below is "User" and its terminator. Dictionary names vary in
    // length and are measured one by one in professionalPaths.
    const std::string library = folder + EngineCatalog::libraryName(direction);
    // The longest path handed to the engine is folder + "User" / "DCT" / a dictionary name.
    if (library.size() + 1 > std::size_t(kMaxPath) || folder.size() + 5 > std::size_t(kMaxPath)) {
        qCWarning(lcEngine, "No engine loaded: the path %s is too long", library.c_str());
        return 0;
    }
    // A missing library needs no host to tell.
    if (::access(library.c_str(), F_OK) != 0) {
        qCWarning(lcEngine, "Engine %s not loaded: %s", library.c_str(), std::strerror(errno));
        return 0;
    }

    m_nInputs = 0;
    if (m_bStamped) {
        std::string user;
        m_nInputs = EngineInputsStamp(direction, folder, programFile("ProfDict.INI"),
                                      GetUserFolder(user) ? user : std::string());
    }

    const std::string basic = folder + "DCT";
    std::string error;
    bool prepared = false;
    int basicResult = 0;
    if (inProcess()) {
        auto local = std::make_unique<CEngineLibrary>();
        if (!local->open(library, error)) {
            qCWarning(lcEngine, "Engine %s not loaded: %s", library.c_str(), error.c_str());
            return 0;
        }
        m_nFound = local->foundMask();
        m_pLocal = std::move(local);
    } else {
        QString why;
        m_pHost = CEngineHost::acquire(m_wait, why, library);
        if (!m_pHost) {
            m_fault = EngineFault::StartFailed;
            m_strFault = why;
            return 0;
        }
        // Opening, InitializeEngine and the basic dictionary in one round
        // trip, and the further dictionaries if asked.
        Writer open(Message::Open);
        open.bytes(library);
        open.bytes(basic);
        // Leaves out the empty paths, which stand for names too long to hand over.
        // takeDictionaryAnswers has to pass over the same ones, or the answers would be matched to
        // the wrong dictionaries.
        std::vector<std::string> tried;
        if (dictionaries) {
            const ProfDictSection section = profDictSection();
            dictionaries->professionalFound =
                professionalPaths(0, folder, section, dictionaries->professional);
            std::copy_if(dictionaries->professional.begin(), dictionaries->professional.end(),
                         std::back_inserter(tried),
                         [](const std::string& p) { return !p.empty(); });
            // IsLoaded is still false at this point, so true is passed for loaded. With force 0
            // the User entry of the section decides.
            dictionaries->userReady = userDictionaryFolder(0, true, section, dictionaries->user);
        }
        open.u32(std::uint32_t(tried.size()));
        for (const std::string& path : tried)
            open.bytes(path);
        open.u8(dictionaries && dictionaries->userReady == 1 ? 1 : 0);
        open.bytes(dictionaries ? dictionaries->user : std::string());
        if (!m_pHost->send(open.frame())) {
            fail(EngineFault::Died);
            return 0;
        }
        const auto reply = m_pHost->receive(m_wait);
        if (!reply) {
            fail(m_pHost->fault());
            return 0;
        }
        Reader r(*reply);
        // All fields are read before any is acted on, and ok() is asked once at the end, so a
        // frame cut short counts as garbled and not as a library that would not open.
        const bool isOpened = r.message() == Message::Opened;
        const unsigned mask = r.u32();
        const bool opened = r.u8() != 0;
        error = r.bytes();
        prepared = r.u8() != 0;
        basicResult = r.i32();
        if (!isOpened || !r.ok()) {
            fail(EngineFault::Garbled);
            return 0;
        }
        if (!opened) {
            qCWarning(lcEngine, "Engine %s not loaded: %s", library.c_str(), error.c_str());
            // The host answered properly and only the library failed to open, so the host is
            // released instead of killed and m_fault stays None.
            CEngineHost::release(std::move(m_pHost));
            return 0;
        }
        m_pHost->noteOpened(library);
        m_nFound = mask;
    }
    // Kept for GetEngineFolder and LoadProfessionalDictionaries; the failures below clear it again
    // through forget.
    m_strEngineFolder = std::move(folder);

    // A library without its entry points is not an engine.
    if (!IsLoaded()) {
        qCWarning(lcEngine, "Engine %s lacks an entry point:%s", library.c_str(),
                  missingEntryPoints().c_str());
        m_nFound = 0;
        // With the binding incomplete, Unload lets go of the library or the host without asking
        // for CloseEngine.
        Unload();
        forget();
        return 0;
    }

    // A local library always has both calls still to come. The result of InitializeEngine is not
    // looked at; the basic dictionary decides whether the load stands.
    if (!prepared) {
        InitializeEngine();
        basicResult = SetBasicDictPath(basic.c_str());
    }
    // SetBasicDictPath gives 0 when the engine is no longer loaded, so a host lost during
    // InitializeEngine shows only in IsLoaded.
    if (basicResult != 0 || !IsLoaded()) {
        qCWarning(lcEngine, "Engine %s refused its dictionary folder %s", library.c_str(),
                  basic.c_str());
        // A refused dictionary leaves nothing usable; a later Load starts afresh.
        if (prepared && m_pHost && m_pHost->alive()) {
            // The host has closed and released it already.
            m_nFound = 0;
            CEngineHost::release(std::move(m_pHost));
        }
        Unload();
        forget();
        return 0;
    }
    if (dictionaries)
        takeDictionaryAnswers(*dictionaries);
    return 1;
}

void CTransEngine::takeDictionaryAnswers(DictionaryCalls& dictionaries)
{
    // The host answers each call in order; one it did not live to answer failed.
    const auto answer = [this]() -> std::optional<int> {
        // A failed result() has dropped the host, so the answers still due are given up at once
        // instead of being waited for one after another.
        if (!m_pHost || !m_pHost->alive())
            return std::nullopt;
        const auto reply = result();
        if (!reply)
            return std::nullopt;
        Reader r(*reply);
        return resultOf(r);
    };
    if (dictionaries.professionalFound != 1) {
        dictionaries.professionalResult = dictionaries.professionalFound;
    } else {
        int successes = 0;
        int failures = 0;
        for (const std::string& path : dictionaries.professional) {
            // An empty path was not sent and has no answer, so the short circuit must keep
            // answer() from running for it. Three paths with the second empty and both answers 0
            // give 2 + 1000 = 1002. An answer that did not come compares unequal to 0 and counts
            // as a failure.
            if (!path.empty() && answer() == 0)
                ++successes;
            else
                ++failures;
        }
        dictionaries.professionalResult = successes + kFailureWeight * failures;
    }
    if (dictionaries.userReady != 1)
        dictionaries.userResult = dictionaries.userReady;
    else
        dictionaries.userResult = answer() == 0 ? 1 : -1;
}

int CTransEngine::Unload()
{
    return unload(true);
}

int CTransEngine::UnloadWithoutWaiting()
{
    return unload(false);
}

void CTransEngine::FinishUnloads()
{
    EngineWait wait;
    wait.limitMs = g_callLimitMs;
    CEngineHost::settleIdle(wait);
}

int CTransEngine::unload(bool wait)
{
    // Comes first because records of a running walk would otherwise be taken for the reply to
    // Unload. It can cost the host, so complete is worked out only afterwards.
    AbandonWalk();
    const bool complete = IsLoaded();
    if (m_pLocal) {
        // CloseEngine has to run while the library is still open, hence before close().
        if (complete)
            CloseEngine();
        m_pLocal->close();
        m_pLocal.reset();
    }
    if (m_pHost && m_pHost->alive()) {
        // CloseEngine (for a complete binding) and the release in one round trip.
        Writer unload(Message::Unload);
        unload.u8(complete ? 1 : 0);
        // A call that failed has already dropped the host through fail, and a frame that could not
        // be sent leaves it to the reset below. Only a host that took the request is released.
        if (wait ? bool(call(unload.frame())) : m_pHost->sendUnawaited(unload.frame()))
            CEngineHost::release(std::move(m_pHost));
    }
    m_pHost.reset();
    forget();
    // 1 says that a complete engine was there to unload, not that its closing went well.
    return complete ? 1 : 0;
}

// The answer can turn from true to false between two calls, as a host may die on its own; ask
// again instead of keeping it.
bool CTransEngine::IsLoaded() const
{
    if ((m_nFound & kRequired) != kRequired)
        return false;
    return m_pLocal ? m_pLocal->isOpen() : (m_pHost && m_pHost->alive());
}

std::string CTransEngine::missingEntryPoints() const
{
    // The index is the bit number in the mask, so the names must stand in the order of
    // HostProtocol::Entry.
    static const char* const names[] = {"InitializeEngine", "SetBasicDictPath", "SetProfDictPath",
                                        "SetUserDictPath",  "SimpleTransSent",  "ExtractSentenceW",
                                        "Translate_File",   "CloseEngine",      "AddWord",
                                        "DeleteWord"};
    std::string missing;
    for (unsigned i = 0; i < unsigned(Entry::Count); ++i) {
        if ((kRequired & (1u << i)) && !(m_nFound & (1u << i)))
            missing += std::string(" ") + names[i];
    }
    return missing;
}

void CTransEngine::forget()
{
    m_nFound = 0;
    m_strEngineFolder.clear();
    m_walk.clear();
    m_queuedWalks.clear();
    m_localRecords.clear();
    m_bWalking = false;
}

// The first fault wins: m_fault is written only while it is None, and a fault the host has noted
// itself is preferred to the one passed in. Fault and text are copied before the host goes.
// Afterwards m_pHost is null and nothing counts as loaded, so callers must return without touching
// the host again.
void CTransEngine::fail(EngineFault fault)
{
    if (m_pHost) {
        if (m_pHost->alive())
            m_pHost->kill(fault);
        if (m_fault == EngineFault::None) {
            m_fault = m_pHost->fault() == EngineFault::None ? fault : m_pHost->fault();
            m_strFault = m_pHost->faultText();
        }
    } else if (m_fault == EngineFault::None) {
        m_fault = fault;
    }
    m_pHost.reset();
    forget();
}

// An engine in this process has no host, so nothing happens for it.
void CTransEngine::Interrupt()
{
    if (m_pHost)
        m_pHost->interrupt();
}

// Empty both without a fault and after an interruption, so an empty message does not prove that
// the engine is still loaded. The direction may be one that was refused by load, hence the
// fallback to its number.
QString CTransEngine::FaultMessage() const
{
    const QString engine = EngineCatalog::isValid(m_nDirection)
                               ? EngineCatalog::displayName(m_nDirection)
                               : QString::number(m_nDirection);
    switch (m_fault) {
    case EngineFault::None:
    case EngineFault::Interrupted:
        return QString();
    case EngineFault::Stopped:
        return QCoreApplication::translate("CTransEngine", "翻译引擎“%1”没有响应，已被停止。")
            .arg(engine);
    default:
        return QCoreApplication::translate("CTransEngine", "翻译引擎异常退出（%1）：%2。")
            .arg(engine, m_strFault);
    }
}

QString CTransEngine::SlowCallQuestion(int direction, int seconds)
{
    const QString engine = EngineCatalog::isValid(direction) ? EngineCatalog::displayName(direction)
                                                             : QString::number(direction);
    return QCoreApplication::translate("CTransEngine",
                                       "翻译引擎“%1”已经 %2 秒没有响应。\n要停止它吗？")
        .arg(engine)
        .arg(seconds);
}

// Walk records and replies arrive on the same channel, so any call to the host ends a walk in
// progress, queued walks included. That may cost the host, which is why m_pHost is tested after
// it. Calls into a local library do not pass here and leave its gathered records alone.
std::optional<std::string_view> CTransEngine::call(const std::string& frame)
{
    if (m_bWalking)
        AbandonWalk();
    if (!m_pHost)
        return std::nullopt;
    if (!m_pHost->send(frame)) {
        fail(EngineFault::Died);
        return std::nullopt;
    }
    return result();
}

// Needs m_pHost to be set. When nothing is returned, fail has already run and the host is gone.
std::optional<std::string_view> CTransEngine::result()
{
    auto reply = m_pHost->receive(m_wait);
    if (!reply) {
        fail(m_pHost->fault());
        return std::nullopt;
    }
    // This Reader is a temporary; the caller makes its own, which starts at the message again, and
    // resultOf steps over it.
    if (Reader(*reply).message() != Message::Result) {
        fail(EngineFault::Garbled);
        return std::nullopt;
    }
    return reply;
}

// found is -1 when the path of the file cannot be formed and 1 when the section was read. An
// invalid direction, a missing or empty file and a missing section all leave it at its default.
CTransEngine::ProfDictSection CTransEngine::profDictSection() const
{
    ProfDictSection section;
    const std::string ini = programFile("ProfDict.INI");
    if (ini.empty()) {
        section.found = -1;
        return section;
    }
    const QString iniPath = QFile::decodeName(QByteArray::fromStdString(ini));
    if (!EngineCatalog::isValid(m_nDirection) || QFileInfo(iniPath).size() <= 0)
        return section;
    auto lines = IniProfile::readSection(iniPath, EngineCatalog::engineCode(m_nDirection));
    if (!lines)
        return section;
    section.found = 1;
    section.lines = std::move(*lines);
    return section;
}

int CTransEngine::professionalPaths(int all, const std::string& engineFolder,
                                    const ProfDictSection& section, std::vector<std::string>& paths)
{
    if (section.found != 1)
        return section.found;
    for (const QByteArray& line : section.lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.first(eq).trimmed();
        if (name.isEmpty() || name.compare("User", Qt::CaseInsensitive) == 0)
            continue;
        // Every dictionary tried counts toward the cap, loaded or not.
        if (paths.size() >= std::size_t(kMaxProfessionalDictionaries))
            break;
        // "law=1" is taken; "law=0" and "law=x" both read as 0 and are passed over unless all is
        // set. A line passed over here takes no place under the cap.
        if (!all && leadingInt(line.sliced(eq + 1)) == 0)
            continue;
        // Names in the file are GBK, paths for the engine UTF-8.
        std::string path = engineFolder + CodePage::decode(name, CodePage::Gbk).toStdString();
        // A path that is too long stays in the list as an empty entry, so that it is still counted
        // as a failure.
        if (path.size() + 1 > std::size_t(kMaxPath))
            path.clear();
        paths.push_back(std::move(path));
    }
    return 1;
}

int CTransEngine::LoadProfessionalDictionaries(int all)
{
    const ProfDictSection section = profDictSection();
    if (section.found < 0)
        return -1;
    if (!IsLoaded())
        return 0;
    std::vector<std::string> paths;
    const int found = professionalPaths(all, m_strEngineFolder, section, paths);
    if (found != 1)
        return found;
    int successes = 0;
    int failures = 0;
    for (const std::string& path : paths) {
        // If the host dies on one dictionary, SetProfDictPath gives -1 for it and for those after
        // it, so the rest of the list counts as failed.
        if (!path.empty() && SetProfDictPath(path.c_str(), -1) == 0)
            ++successes;
        else
            ++failures;
    }
    return successes + kFailureWeight * failures;
}

// Gives 1 with folder filled in, 0 when the User entry is 0 or absent, and -1 when the folder
// cannot be had. force skips the entry but not the test for a loaded engine.
int CTransEngine::userDictionaryFolder(int force, bool loaded, const ProfDictSection& section,
                                       std::string& folder) const
{
    if (!force) {
        if (section.found < 0 || !EngineCatalog::isValid(m_nDirection))
            return -1;
        if (IniProfile::intIn(section.lines, "User", 0) == 0)
            return 0;
    }
    if (!loaded || !GetUserFolder(folder))
        return -1;
    // The folder is there at nearly every load; one look instead of a mkdir of each parent.
    struct stat info;
    if (::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return 1;
    if (!UserData::makeFolders(folder)) {
        const int cause = errno; // the first log line reads configuration files
        qCWarning(lcUserDict, "User folder %s cannot be created: %s", folder.c_str(),
                  std::strerror(cause));
        return -1;
    }
    return 1;
}

int CTransEngine::LoadUserDictionary(int force)
{
    std::string user;
    // With force the section is not looked at, so the file is not read for it either.
    const int ready = userDictionaryFolder(force, IsLoaded(),
                                           force ? ProfDictSection{} : profDictSection(), user);
    if (ready != 1)
        return ready;
    return SetUserDictPath(user.c_str()) != 0 ? -1 : 1;
}

int CTransEngine::GetUserFolder(std::string& folder) const
{
    if (!EngineCatalog::isValid(m_nDirection))
        return 0;
    std::string user = UserData::userDictFolder(EngineCatalog::engineFolder(m_nDirection));
    // Measured before the last character is taken off: a path of exactly kMaxPath shrinks by one
    // and leaves room for its terminator. The test for empty also covers pop_back, which is
    // undefined on an empty string.
    if (user.empty() || user.size() > std::size_t(kMaxPath))
        return 0;
    user.pop_back();
    folder = std::move(user);
    return 1;
}

int CTransEngine::GetEngineFolder(std::string& folder) const
{
    if (!IsLoaded())
        return 0;
    folder = m_strEngineFolder;
    return 1;
}

int CTransEngine::InitializeEngine()
{
    if (!IsLoaded() || !has(int(Entry::InitializeEngine)))
        return 0;
    if (m_pLocal)
        return m_pLocal->initializeEngine();
    const auto reply = call(callOf(Entry::InitializeEngine).frame());
    if (!reply)
        return 0;
    Reader r(*reply);
    return resultOf(r);
}

namespace {

// A null path goes to the host as an empty one, while the local route hands the null on as it is.
Writer pathCall(Entry entry, const char* path)
{
    Writer w = callOf(entry);
    w.bytes(path ? path : "");
    return w;
}

} // namespace

int CTransEngine::SetBasicDictPath(const char* path)
{
    if (!IsLoaded() || !has(int(Entry::SetBasicDictPath)))
        return 0;
    if (m_pLocal)
        return m_pLocal->setBasicDictPath(path);
    const auto reply = call(pathCall(Entry::SetBasicDictPath, path).frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    return resultOf(r);
}

int CTransEngine::SetProfDictPath(const char* path, int flag)
{
    if (!IsLoaded() || !has(int(Entry::SetProfDictPath)))
        return -1;
    if (m_pLocal)
        return m_pLocal->setProfDictPath(path, flag);
    Writer w = pathCall(Entry::SetProfDictPath, path);
    w.i32(flag);
    const auto reply = call(w.frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    return resultOf(r);
}

int CTransEngine::SetUserDictPath(const char* directory)
{
    if (!IsLoaded() || !has(int(Entry::SetUserDictPath)))
        return 0;
    if (m_pLocal)
        return m_pLocal->setUserDictPath(directory);
    const auto reply = call(pathCall(Entry::SetUserDictPath, directory).frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    return resultOf(r);
}

int CTransEngine::SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity,
                                  int reserved)
{
    if (!IsLoaded() || !has(int(Entry::SimpleTransSent)) || !out || capacity <= 0)
        return -1;
    if (m_pLocal)
        return m_pLocal->simpleTransSent(sentence, out, capacity, reserved);
    Writer w = callOf(Entry::SimpleTransSent);
    w.units(sentence ? sentence : u"", sentence ? std::char_traits<char16_t>::length(sentence) : 0);
    w.i32(capacity);
    // From here on out is a terminated string at every return, so a failure without a usable
    // reason reads as empty.
    out[0] = 0;
    const auto reply = call(w.frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    const int result = resultOf(r);
    // The units come with a count and may hold a zero inside. Such a translation is refused below,
    // since a reader of out would see it cut off there.
    const std::u16string translation = r.units();
    if (!r.ok())
        return -1;
    if (result != 0) {
        // The engine's reason, where it fits.
        const std::u16string reason = FailureReason(translation);
        // capacity includes the terminator: with 10 units a reason of 9 fits, and one of 10 is
        // left out rather than cut.
        if (reason.size() + 1 <= std::size_t(capacity)) {
            reason.copy(out, reason.size());
            out[reason.size()] = 0;
        }
        return result;
    }
    // Only what fits with its terminator counts as a translation.
    if (translation.size() + 1 > std::size_t(capacity) ||
        translation.find(u'\0') != std::u16string::npos)
        return -1;
    translation.copy(out, translation.size());
    out[translation.size()] = 0;
    return 0;
}

// n goes in as the number of units left and comes out as the length of the sentence; state is
// carried from one call to the next.
int CTransEngine::ExtractSentenceW(const char16_t* text, int* n, int* state, int reserved)
{
    if (!IsLoaded() || !has(int(Entry::ExtractSentenceW)) || !n)
        return -1;
    if (m_pLocal)
        return m_pLocal->extractSentenceW(text, n, state, reserved);
    const int left = *n;
    Writer w = callOf(Entry::ExtractSentenceW);
    // A negative count sends no text, as the cast to size_t would turn it into a huge length.
    w.units(text ? text : u"", text && left > 0 ? std::size_t(left) : 0);
    w.i32(left);
    w.i32(state ? *state : 0);
    const auto reply = call(w.frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    const int result = resultOf(r);
    const int length = r.i32();
    const int newState = r.i32();
    if (!r.ok())
        return -1;
    if (state)
        *state = newState;
    if (result != 0) {
        *n = length;
        return result;
    }
    // A sentence must take at least one unit and no more than are left. With 40 left, a length of
    // 0 or 41 makes the whole rest one sentence, so *n is 40 and the result 1; a caller advancing
    // by *n then cannot stand still or run past the end.
    if (length < 1 || length > left) {
        *n = left;
        return 1;
    }
    *n = length;
    return 0;
}

// unload calls this for a local library only; for a host the Unload frame carries the request to
// close.
int CTransEngine::CloseEngine()
{
    if (!IsLoaded() || !has(int(Entry::CloseEngine)))
        return 0;
    if (m_pLocal)
        return m_pLocal->closeEngine();
    const auto reply = call(callOf(Entry::CloseEngine).frame());
    if (!reply)
        return 0;
    Reader r(*reply);
    return resultOf(r);
}

int CTransEngine::AddWord(const char* word, const char* second, int a3, int a4, const int* posCodes,
                          const char* meanings, int a7, int a8)
{
    if (!IsLoaded() || !has(int(Entry::AddWord)))
        return -1;
    CWideText wideWord, wideSecond, wideMeanings;
    const char16_t* a = wideOf(wideWord, word);
    const char16_t* b = wideOf(wideSecond, second);
    // The Japanese directions pass the two texts in the opposite order. DeleteWord swaps in the
    // same way, so callers give both methods the same order and the two must change together.
    if (EngineCatalog::isJapanese(m_nDirection))
        std::swap(a, b);
    const char16_t* m = wideOf(wideMeanings, meanings);
    if (m_pLocal)
        return m_pLocal->addWord(a, b, a3, a4, posCodes, m, a7, a8);
    Writer w = callOf(Entry::AddWord);
    w.nullableUnits(a);
    w.nullableUnits(b);
    w.i32(a3);
    w.i32(a4);
    // The list ends at its first 0, which is neither counted nor sent: {3, 7, 0} goes over as a
    // count of 2, then 3 and 7. The flag keeps a null list apart from an empty one, as both have a
    // count of 0.
    w.u8(posCodes ? 1 : 0);
    std::uint32_t count = 0;
    while (posCodes && posCodes[count] != 0)
        ++count;
    w.u32(count);
    for (std::uint32_t i = 0; i < count; ++i)
        w.i32(posCodes[i]);
    w.nullableUnits(m);
    w.i32(a7);
    w.i32(a8);
    const auto reply = call(w.frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    return resultOf(r);
}

int CTransEngine::DeleteWord(const char* word, const char* second, int a3, int a4)
{
    if (!IsLoaded() || !has(int(Entry::DeleteWord)))
        return -1;
    CWideText wideWord, wideSecond;
    const char16_t* a = wideOf(wideWord, word);
    const char16_t* b = wideOf(wideSecond, second);
    if (EngineCatalog::isJapanese(m_nDirection))
        std::swap(a, b);
    if (m_pLocal)
        return m_pLocal->deleteWord(a, b, a3, a4);
    Writer w = callOf(Entry::DeleteWord);
    w.nullableUnits(a);
    w.nullableUnits(b);
    w.i32(a3);
    w.i32(a4);
    const auto reply = call(w.frame());
    if (!reply)
        return -1;
    Reader r(*reply);
    return resultOf(r);
}

// Keeps sizes and starting positions but no text, which is all acceptRecord needs. In a paragraph
// of 50 units a start of -5 becomes 0 and one of 80 becomes 50.
std::vector<CTransEngine::WalkCheck>
CTransEngine::checksOf(const std::vector<WalkParagraph>& paragraphs)
{
    std::vector<WalkCheck> checks;
    checks.reserve(paragraphs.size());
    for (const WalkParagraph& p : paragraphs)
        checks.push_back({int(p.text.size()), std::clamp(p.start, 0, int(p.text.size()))});
    return checks;
}

// Returns once the request is sent and reads nothing back, so a further walk can be sent while the
// records of an earlier one are still coming.
bool CTransEngine::sendWalk(const WalkOptions& options,
                            const std::vector<WalkParagraph>& paragraphs)
{
    Writer w(Message::Walk);
    w.u8(options.keepLineBreak ? 1 : 0);
    w.u8(options.stopWhenEmpty ? 1 : 0);
    w.i32(options.longSentence);
    w.u8(options.splitOnly ? 1 : 0);
    w.u32(std::uint32_t(paragraphs.size()));
    for (const WalkParagraph& p : paragraphs) {
        w.i32(p.start);
        w.i32(p.state);
        w.u8(p.extract ? 1 : 0);
        w.units(p.text.data(), p.text.size());
    }
    if (!m_pHost->send(w.frame())) {
        fail(EngineFault::Died);
        return false;
    }
    return true;
}

bool CTransEngine::BeginWalk(const WalkOptions& options, std::vector<WalkParagraph> paragraphs)
{
    // Abandoning an earlier walk can cost the host, so IsLoaded is asked after it.
    AbandonWalk();
    if (!IsLoaded())
        return false;
    m_walk = checksOf(paragraphs);
    m_nWalkParagraph = 0;
    m_bWalking = true;
    if (m_pLocal) {
        QueueSink sink(m_localRecords);
        // A local walk runs to its end inside this call and leaves its records in m_localRecords,
        // so BeginWalk blocks for all of it. With a host, the waiting falls to NextWalkRecord.
        m_pLocal->walk(options, paragraphs, sink);
        return true;
    }
    return sendWalk(options, paragraphs);
}

bool CTransEngine::QueueWalk(const WalkOptions& options, std::vector<WalkParagraph> paragraphs)
{
    if (!m_bWalking)
        return BeginWalk(options, std::move(paragraphs));
    if (!IsLoaded())
        return false;
    // A host gets the request at once, so only the checks are kept for it. For a local library the
    // options and paragraphs are kept too, until acceptRecord starts the walk. The checks are
    // taken before paragraphs is moved from.
    QueuedWalk queued;
    queued.checks = checksOf(paragraphs);
    if (m_pLocal) {
        queued.options = options;
        queued.paragraphs = std::move(paragraphs);
    } else if (!sendWalk(options, paragraphs)) {
        return false;
    }
    m_queuedWalks.push_back(std::move(queued));
    return true;
}

// A regular end is a record of kind End returned with true. False means that no walk is running or
// that it broke off.
bool CTransEngine::NextWalkRecord(WalkRecord& record)
{
    if (!m_bWalking)
        return false;
    if (m_pLocal) {
        if (m_localRecords.empty())
            return false;
        record = std::move(m_localRecords.front());
        m_localRecords.pop_front();
        return acceptRecord(record);
    }
    const auto frame = m_pHost->receive(m_wait);
    if (!frame) {
        fail(m_pHost->fault());
        return false;
    }
    Reader r(*frame);
    // Each kind fills only some of the fields, and the caller may pass in the record it got last,
    // so old values have to go first.
    record = WalkRecord{};
    switch (r.message()) {
    case Message::WalkSentence:
        record.kind = WalkRecord::Sentence;
        record.paragraph = r.i32();
        record.offset = r.i32();
        record.length = r.i32();
        record.result = r.i32();
        record.tail = r.u8() != 0;
        record.translation = r.units();
        break;
    case Message::WalkLong:
        record.kind = WalkRecord::Long;
        record.paragraph = r.i32();
        record.offset = r.i32();
        record.length = r.i32();
        record.state = r.i32();
        record.tail = r.u8() != 0;
        break;
    case Message::WalkParagraphEnd:
        record.kind = WalkRecord::ParagraphEnd;
        record.paragraph = r.i32();
        record.offset = r.i32();
        break;
    case Message::WalkEnd:
        record.kind = WalkRecord::End;
        // Read only so that ok() can tell a frame cut short; the value is not used.
        r.u8();
        break;
    default:
        fail(EngineFault::Garbled);
        return false;
    }
    // A frame can be well formed and still out of place in the walk; acceptRecord finds that, and
    // either case costs the host.
    if (!r.ok() || !acceptRecord(record)) {
        fail(EngineFault::Garbled);
        return false;
    }
    return true;
}

// Holds the records to the paragraphs sent: paragraphs come in order, each closed by its
// ParagraphEnd, and sentences join without gap or overlap. In a paragraph of 30 units started at
// 0, a sentence of 12 must have offset 0 and the next one offset 12; a length of 19 there is
// refused, as 18 are left.
bool CTransEngine::acceptRecord(WalkRecord& record)
{
    if (record.kind == WalkRecord::End) {
        if (m_queuedWalks.empty()) {
            m_bWalking = false;
            return true;
        }
        // With walks queued, End closes only the one in front. The next one's checks take over and
        // m_bWalking stays set, so the caller gets one End for each walk.
        QueuedWalk next = std::move(m_queuedWalks.front());
        m_queuedWalks.pop_front();
        m_walk = std::move(next.checks);
        m_nWalkParagraph = 0;
        if (m_pLocal) {
            // The local library starts the queued walk only now and gathers all its records before
            // returning, so fetching one End record can take as long as the walk that follows it.
            QueueSink sink(m_localRecords);
            m_pLocal->walk(next.options, next.paragraphs, sink);
        }
        return true;
    }
    if (record.paragraph < 0 || std::size_t(record.paragraph) != m_nWalkParagraph ||
        m_nWalkParagraph >= m_walk.size())
        return false;
    WalkCheck& check = m_walk[m_nWalkParagraph];
    if (record.offset != check.cursor)
        return false;
    if (record.kind == WalkRecord::ParagraphEnd) {
        ++m_nWalkParagraph;
        return true;
    }
    // Compared with what is left, because adding a large length to the cursor could overflow int.
    if (record.length < 1 || record.length > check.size - check.cursor)
        return false;
    if (record.kind == WalkRecord::Sentence) {
        // A translation that leaves no room for its terminator, or has a zero inside, fails this
        // one sentence with -1; the walk itself goes on.
        if (record.result == 0 &&
            (record.translation.size() >= std::size_t(PxOutputCapacity(record.length)) ||
             record.translation.find(u'\0') != std::u16string::npos))
            record.result = -1;
        // A failed sentence keeps the engine's reason, shortened, on one line.
        if (record.result != 0)
            record.translation = FailureReason(record.translation);
        // Only a Sentence moves the cursor, so the record after a Long one must have the same
        // offset again.
        check.cursor += record.length;
    }
    return true;
}

void CTransEngine::AbandonWalk()
{
    if (!m_bWalking)
        return;
    m_bWalking = false;
    m_localRecords.clear();
    // One WalkEnd is due for the running walk and one for each queued walk: with two queued, three
    // must be read before the channel is clear for the next reply. Counted here because the queue
    // is emptied on the next line.
    std::size_t ends = 1 + m_queuedWalks.size();
    m_queuedWalks.clear();
    if (!m_pHost)
        return;
    // The host finishes the sentence it is on and ends the walk, and every
    // walk queued after it; a host that does not do so at once is not waited for.
    Writer cancel(Message::CancelWalk);
    EngineWait brief;
    brief.limitMs = 500;
    if (m_pHost->alive() && m_pHost->send(cancel.frame())) {
        // Records still under way are read and dropped. The loop leaves by return once the last
        // WalkEnd is in, and the host and engine then stay loaded for further calls.
        while (auto frame = m_pHost->receive(brief)) {
            if (Reader(*frame).message() == Message::WalkEnd && --ends == 0)
                return;
        }
    }
    // A host that went down by itself meanwhile (ahead, in a queued walk) is
    // what happened to the operation; one that is only slow to stop is not.
    if (m_pHost->fault() == EngineFault::Died || m_pHost->fault() == EngineFault::Garbled) {
        fail(m_pHost->fault());
        return;
    }
    // Late records from this host would be mistaken for replies, so it cannot be kept. m_fault is
    // left as it was, so giving up a walk adds no message, but the engine has to be loaded again.
    m_pHost->kill(EngineFault::Interrupted);
    m_pHost.reset();
    forget();
}
