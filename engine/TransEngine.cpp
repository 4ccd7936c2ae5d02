#include "TransEngine.h"

#include "CodePage.h"
#include "EngineCatalog.h"
#include "ExeFolder.h"
#include "IniProfile.h"
#include "LogCategories.h"
#include "UserDataPaths.h"
#include "WideText.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <utility>

namespace {

constexpr int kMaxProfessionalDictionaries = 20;
constexpr int kFailureWeight = 1000;

template <class Fn> Fn lookUp(void* module, const char* name)
{
    return reinterpret_cast<Fn>(::dlsym(module, name));
}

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
    const int value = text.sliced(i, end - i).toInt(&ok);
    return ok ? value : 0;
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

CTransEngine::CTransEngine() = default;

CTransEngine::~CTransEngine()
{
    Unload();
    // An incomplete binding never keeps its module, but be safe on every path.
    if (m_hModule) {
        ::dlclose(m_hModule);
        m_hModule = nullptr;
    }
}

int CTransEngine::Load(int direction)
{
    if (IsLoaded())
        return 1;
    m_nDirection = direction;
    if (!EngineCatalog::isValid(direction))
        return 0;

    char program[kMaxPath];
    if (ExeFolder(program, sizeof program) <= 0) {
        qCWarning(lcEngine, "No engine loaded: the program folder is unknown");
        return 0;
    }
    std::string folder = std::string(program) + "Engines/" + EngineCatalog::engineFolder(direction);
    const std::string library = folder + EngineCatalog::libraryName(direction);
    // The longest path handed to the engine is folder + "User" / "DCT" / a dictionary name.
    if (library.size() + 1 > std::size_t(kMaxPath) || folder.size() + 5 > std::size_t(kMaxPath)) {
        qCWarning(lcEngine, "No engine loaded: the path %s is too long", library.c_str());
        return 0;
    }

    void* module = ::dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        qCWarning(lcEngine, "Engine %s not loaded: %s", library.c_str(), ::dlerror());
        return 0;
    }
    m_hModule = module;
    m_strEngineFolder = std::move(folder);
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

    // A library without its entry points is not an engine; keeping it loaded
    // would leave a module that Unload never releases.
    if (!IsLoaded()) {
        qCWarning(lcEngine, "Engine %s lacks an entry point:%s", library.c_str(),
                  missingEntryPoints().c_str());
        ::dlclose(m_hModule);
        m_hModule = nullptr;
        forgetEntryPoints();
        return 0;
    }

    InitializeEngine();
    const std::string basic = m_strEngineFolder + "DCT";
    if (SetBasicDictPath(basic.c_str()) != 0) {
        qCWarning(lcEngine, "Engine %s refused its dictionary folder %s", library.c_str(),
                  basic.c_str());
        // A refused dictionary leaves nothing usable; a later Load starts afresh.
        Unload();
        return 0;
    }
    return 1;
}

int CTransEngine::Unload()
{
    if (!IsLoaded())
        return 0;
    CloseEngine();
    ::dlclose(m_hModule);
    m_hModule = nullptr;
    forgetEntryPoints();
    return 1;
}

bool CTransEngine::IsLoaded() const
{
    return m_hModule && m_pInitializeEngine && m_pSetBasicDictPath && m_pSetProfDictPath &&
           m_pSetUserDictPath && m_pSimpleTransSent && m_pTranslateFile && m_pCloseEngine &&
           m_pAddWord && m_pDeleteWord;
}

std::string CTransEngine::missingEntryPoints() const
{
    const std::pair<bool, const char*> points[] = {{m_pInitializeEngine, "InitializeEngine"},
                                                   {m_pSetBasicDictPath, "SetBasicDictPath"},
                                                   {m_pSetProfDictPath, "SetProfDictPath"},
                                                   {m_pSetUserDictPath, "SetUserDictPath"},
                                                   {m_pSimpleTransSent, "SimpleTransSent"},
                                                   {m_pTranslateFile, "Translate_File"},
                                                   {m_pCloseEngine, "CloseEngine"},
                                                   {m_pAddWord, "AddWord"},
                                                   {m_pDeleteWord, "DeleteWord"}};
    std::string names;
    for (const auto& [present, name] : points)
        if (!present)
            names += std::string(" ") + name;
    return names;
}

void CTransEngine::forgetEntryPoints()
{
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
    m_strEngineFolder.clear();
}

int CTransEngine::LoadProfessionalDictionaries(int all)
{
    const std::string ini = programFile("ProfDict.INI");
    if (ini.empty())
        return -1;
    if (!IsLoaded())
        return 0;
    const QString iniPath = QFile::decodeName(QByteArray::fromStdString(ini));
    if (QFileInfo(iniPath).size() <= 0)
        return 0;
    const auto lines = IniProfile::readSection(iniPath, EngineCatalog::engineCode(m_nDirection));
    if (!lines)
        return 0;

    int successes = 0;
    int failures = 0;
    for (const QByteArray& line : *lines) {
        const qsizetype eq = line.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray name = line.first(eq).trimmed();
        if (name.isEmpty() || name.compare("User", Qt::CaseInsensitive) == 0)
            continue;
        // Every dictionary tried counts toward the cap, loaded or not.
        if (successes + failures >= kMaxProfessionalDictionaries)
            break;
        if (!all && leadingInt(line.sliced(eq + 1)) == 0)
            continue;
        // Names in the file are GBK, paths for the engine UTF-8.
        const std::string path =
            m_strEngineFolder + CodePage::decode(name, CodePage::Gbk).toStdString();
        if (path.size() + 1 <= std::size_t(kMaxPath) && SetProfDictPath(path.c_str(), -1) == 0)
            ++successes;
        else
            ++failures;
    }
    return successes + kFailureWeight * failures;
}

int CTransEngine::LoadUserDictionary(int force)
{
    if (!force) {
        const std::string ini = programFile("ProfDict.INI");
        if (ini.empty() || !EngineCatalog::isValid(m_nDirection))
            return -1;
        const QString iniPath = QFile::decodeName(QByteArray::fromStdString(ini));
        if (IniProfile::readInt(iniPath, EngineCatalog::engineCode(m_nDirection), "User", 0) == 0)
            return 0;
    }
    std::string user;
    if (!IsLoaded() || !GetUserFolder(user))
        return -1;
    if (!UserData::makeFolders(user)) {
        const int cause = errno; // the first log line reads configuration files
        qCWarning(lcUserDict, "User folder %s cannot be created: %s", user.c_str(),
                  std::strerror(cause));
        return -1;
    }
    return SetUserDictPath(user.c_str()) != 0 ? -1 : 1;
}

int CTransEngine::GetUserFolder(std::string& folder) const
{
    if (!EngineCatalog::isValid(m_nDirection))
        return 0;
    std::string user = UserData::userDictFolder(EngineCatalog::engineFolder(m_nDirection));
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
    return m_pInitializeEngine ? m_pInitializeEngine() : 0;
}

int CTransEngine::SetBasicDictPath(const char* path)
{
    return m_pSetBasicDictPath ? m_pSetBasicDictPath(path) : 0;
}

int CTransEngine::SetProfDictPath(const char* path, int flag)
{
    return m_pSetProfDictPath ? m_pSetProfDictPath(path, flag) : -1;
}

int CTransEngine::SetUserDictPath(const char* directory)
{
    return m_pSetUserDictPath ? m_pSetUserDictPath(directory) : 0;
}

int CTransEngine::SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int zero)
{
    if (!m_pSimpleTransSent || !out || capacity <= 0)
        return -1;
    const int result = m_pSimpleTransSent(sentence, out, capacity, zero);
    if (result != 0)
        return result;
    for (int i = 0; i < capacity; ++i) {
        if (out[i] == 0)
            return 0;
    }
    // Nothing past the buffer may be read as the translation.
    out[0] = 0;
    return -1;
}

int CTransEngine::ExtractSentenceW(const char16_t* text, int* n, int* state, int zero)
{
    if (!m_pExtractSentenceW || !n)
        return -1;
    const int left = *n;
    const int result = m_pExtractSentenceW(text, n, state, zero);
    if (result != 0)
        return result;
    if (*n < 1 || *n > left) {
        *n = left;
        return 1;
    }
    return 0;
}

int CTransEngine::CloseEngine()
{
    if (!m_pCloseEngine)
        return 0;
    m_pCloseEngine();
    return 1;
}

int CTransEngine::AddWord(const char* word, const char* second, int a3, int a4, const int* posCodes,
                          const char* meanings, int a7, int a8)
{
    if (!m_pAddWord)
        return -1;
    CWideText wideWord, wideSecond, wideMeanings;
    const char16_t* a = wideOf(wideWord, word);
    const char16_t* b = wideOf(wideSecond, second);
    if (EngineCatalog::isJapanese(m_nDirection))
        std::swap(a, b);
    return m_pAddWord(a, b, a3, a4, posCodes, wideOf(wideMeanings, meanings), a7, a8);
}

int CTransEngine::DeleteWord(const char* word, const char* second, int a3, int a4)
{
    if (!m_pDeleteWord)
        return -1;
    CWideText wideWord, wideSecond;
    const char16_t* a = wideOf(wideWord, word);
    const char16_t* b = wideOf(wideSecond, second);
    if (EngineCatalog::isJapanese(m_nDirection))
        std::swap(a, b);
    return m_pDeleteWord(a, b, a3, a4);
}
