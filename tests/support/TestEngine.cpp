// A scriptable engine plug-in for tests: it splits and "translates" in a
// fixed, predictable way, misbehaves on request and logs every call. It
// includes only the engine interface and needs nothing beyond the C++ library.

#include "EngineApi.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// What testengine.ini asks for. The defaults describe an engine that behaves well, so an absent
// file or key changes nothing.
struct Control
{
    bool refuseBasicDict = false;
    // Sentences containing one of these markers fail. The key may be repeated, and each line adds
    // a marker.
    std::vector<std::string> fail;
    // How many bracketed copies of the sentence make up its translation; values below 1 are read
    // as 1.
    int expand = 1;
    int extractLength = 0;
    // Tells a requested length of 0 apart from no request at all.
    bool hasExtractLength = false;
    bool noTerminator = false;
    std::size_t longest = 0; // longer sentences fail; 0 = no limit
    std::string failReason;  // left in the buffer by a failed sentence
    // A result other than 0 is returned as it is, and the user's words are then left alone.
    int addResult = 0;
    int deleteResult = 0;
    int userDictResult = 0;
    std::vector<std::string> profDictFail;
    bool log = true;
    // This and the next two hold the name of the entry point that is to misbehave, spelled as in
    // its misbehave() call.
    std::string crash;
    std::string abort;
    std::string hang;
    // Limits misbehaviour to texts that contain it. Entry points that pass no text to misbehave()
    // therefore do nothing special once a trigger is set.
    std::string trigger;
    bool overrun = false;
    int sleepMs = 0;
};

Control g_control;
bool g_controlRead = false;

// The user's words, as a real engine keeps them: read from the user folder
// when it is set, changed by AddWord and DeleteWord, written back at once.
struct UserWord
{
    std::u16string word;
    std::u16string meaning;
};
// Empty until SetUserDictPath accepts a folder; while it is empty, AddWord and DeleteWord change
// nothing.
std::string g_userFolder;
std::vector<UserWord> g_userWords;

// Our own folder, found through the address of one of our functions, because
// the test program copies this library wherever it wants an engine.
std::string ownFolder()
{
    Dl_info info{};
    if (!::dladdr(reinterpret_cast<void*>(&ownFolder), &info) || !info.dli_fname)
        return std::string();
    std::string path = info.dli_fname;
    const std::size_t slash = path.rfind('/');
    // The slash is kept so that callers can append a file name directly: "/tmp/e/libx.so" gives
    // "/tmp/e/".
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// Text that does not start with a number gives 0, so a switch set to "yes" stays off.
int toInt(const std::string& text)
{
    return int(std::strtol(text.c_str(), nullptr, 10));
}

void readControl()
{
    // Starting from the defaults keeps settings of an earlier load from leaking into this one,
    // above all the lists, which only grow below.
    g_control = Control{};
    g_controlRead = true;
    std::ifstream file(ownFolder() + "testengine.ini");
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // Only the first "=" splits the line, so "fail=a=b" gives the marker "a=b". Nothing is
        // trimmed: "log = 0" has the key "log " with a blank and is ignored.
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string key = line.substr(0, eq);
        const std::string value = line.substr(eq + 1);
        if (key == "refuseBasicDict")
            g_control.refuseBasicDict = toInt(value) != 0;
        else if (key == "fail")
            g_control.fail.push_back(value);
        else if (key == "expand")
            g_control.expand = toInt(value) < 1 ? 1 : toInt(value);
        else if (key == "extractLength") {
            g_control.extractLength = toInt(value);
            g_control.hasExtractLength = true;
        } else if (key == "noTerminator")
            g_control.noTerminator = toInt(value) != 0;
        else if (key == "failReason")
            g_control.failReason = value;
        else if (key == "longest")
            g_control.longest = std::size_t(toInt(value));
        else if (key == "addResult")
            g_control.addResult = toInt(value);
        else if (key == "deleteResult")
            g_control.deleteResult = toInt(value);
        else if (key == "userDictResult")
            g_control.userDictResult = toInt(value);
        else if (key == "profDictFail")
            g_control.profDictFail.push_back(value);
        else if (key == "log")
            g_control.log = toInt(value) != 0;
        else if (key == "crash")
            g_control.crash = value;
        else if (key == "abort")
            g_control.abort = value;
        else if (key == "hang")
            g_control.hang = value;
        else if (key == "trigger")
            g_control.trigger = value;
        else if (key == "overrun")
            g_control.overrun = toInt(value) != 0;
        else if (key == "sleepMs")
            g_control.sleepMs = toInt(value);
    }
}

const Control& control()
{
    // Covers calls that arrive before InitializeEngine, which reads the file itself.
    if (!g_controlRead)
        readControl();
    return g_control;
}

// Writes one code point as one to four bytes. U+3002 takes the three-byte branch and becomes E3 80
// 82.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

std::string utf8(const char16_t* text, std::size_t length)
{
    std::string out;
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = text[i];
        // Joins a surrogate pair: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The
        // length check keeps the look-ahead inside the text, and a surrogate without its partner
        // becomes U+FFFD below.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length && text[i + 1] >= 0xDC00 &&
            text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c < 0xE000) {
            c = 0xFFFD;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Counts UTF-16 units up to the zero; the text must be terminated and not null.
std::size_t unitLength(const char16_t* text)
{
    std::size_t length = 0;
    while (text[length])
        ++length;
    return length;
}

// One log field: tabs and line ends escaped so that every call stays one line.
std::string field(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        // The backslash is escaped too, so that a backslash followed by "t" in the text cannot be
        // taken for a tab.
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string field(const char16_t* text)
{
    // A null pointer is logged differently from an empty text, so tests can tell the two apart.
    return text ? field(utf8(text, unitLength(text))) : std::string("(null)");
}

std::string field(const char* text)
{
    return text ? field(std::string(text)) : "(null)";
}

void log(const std::vector<std::string>& fields)
{
    if (!control().log)
        return;
    std::string line;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += '\t';
        line += fields[i];
    }
    line += '\n';
    const std::string path = ownFolder() + "testengine.log";
    // The file is opened, appended to and closed for each call, so the line has left the process's
    // buffers before a crash or abort that follows. Entry points log first and misbehave
    // afterwards for this reason.
    if (std::FILE* file = std::fopen(path.c_str(), "ab")) {
        std::fwrite(line.data(), 1, line.size(), file);
        std::fclose(file);
    }
}

bool endsWith(const std::string& text, const std::string& tail)
{
    return text.size() >= tail.size() &&
           text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// The misbehaviour asked for in this entry point, when the text (if any)
// holds the trigger.
void misbehave(const char* entry, const std::string& text = std::string())
{
    const Control& c = control();
    if (!c.trigger.empty() && text.find(c.trigger) == std::string::npos)
        return;
    if (c.crash == entry) {
        // The signal a bad pointer brings, without the undefined behaviour a
        // sanitizer would stop at first.
        std::raise(SIGSEGV);
    }
    if (c.abort == entry)
        std::abort();
    if (c.hang == entry) {
        // pause() returns after a handled signal, so only the loop makes the hang last.
        for (;;)
            ::pause();
    }
}

} // namespace

namespace {

std::string wordsFile()
{
    return g_userFolder + "/testwords.txt";
}

// UTF-16 units as numbers, so that no conversion is needed: "<units> <units>" a line.
std::string unitsText(const std::u16string& text)
{
    // "ab" becomes "97,98". The result holds no blank, which leaves the blank free to separate
    // word and meaning in the file.
    std::string out;
    for (const char16_t c : text) {
        if (!out.empty())
            out += ',';
        out += std::to_string(int(c));
    }
    return out;
}

std::u16string textOfUnits(const std::string& units)
{
    std::u16string out;
    std::size_t at = 0;
    while (at < units.size()) {
        std::size_t end = units.find(',', at);
        if (end == std::string::npos)
            end = units.size();
        out += char16_t(toInt(units.substr(at, end - at)));
        at = end + 1;
    }
    return out;
}

void readUserWords()
{
    // A file that does not exist yet simply leaves the list empty. Lines without a blank are
    // skipped.
    g_userWords.clear();
    std::ifstream file(wordsFile());
    std::string line;
    while (std::getline(file, line)) {
        const std::size_t blank = line.find(' ');
        if (blank != std::string::npos)
            g_userWords.push_back(
                {textOfUnits(line.substr(0, blank)), textOfUnits(line.substr(blank + 1))});
    }
}

bool writeUserWords()
{
    // The whole file is rewritten from memory. The flush makes a failed write show up in the
    // result instead of being lost when the stream closes.
    std::ofstream file(wordsFile(), std::ios::trunc);
    for (const UserWord& w : g_userWords)
        file << unitsText(w.word) << ' ' << unitsText(w.meaning) << '\n';
    return bool(file.flush());
}

std::u16string withUserWords(std::u16string text)
{
    // Words are replaced in list order, so a later word can also match inside a meaning put in
    // earlier. Each search resumes after the inserted meaning: with "a" meaning "aa", "ba" becomes
    // "baa" and the loop ends.
    for (const UserWord& w : g_userWords) {
        for (std::size_t at = text.find(w.word); !w.word.empty() && at != std::u16string::npos;
             at = text.find(w.word, at + w.meaning.size()))
            text.replace(at, w.word.size(), w.meaning);
    }
    return text;
}

} // namespace

int InitializeEngine(void)
{
    // Each load is a new operation with the control file as it is now.
    readControl();
    // Words from a previous session are forgotten until SetUserDictPath names a folder again.
    g_userFolder.clear();
    g_userWords.clear();
    log({"InitializeEngine"});
    misbehave("InitializeEngine");
    return 0;
}

int SetBasicDictPath(const char* path)
{
    log({"SetBasicDictPath", field(path)});
    misbehave("SetBasicDictPath");
    return control().refuseBasicDict ? 1 : 0;
}

int SetProfDictPath(const char* path, int flag)
{
    log({"SetProfDictPath", field(path), std::to_string(flag)});
    misbehave("SetProfDictPath");
    const std::string text = path ? path : "";
    // Names are matched against the end of the path, so "profDictFail=med.dic" refuses that
    // dictionary in whatever folder it lies.
    for (const std::string& name : control().profDictFail) {
        if (endsWith(text, name))
            return 1;
    }
    return 0;
}

int SetUserDictPath(const char* directory)
{
    log({"SetUserDictPath", field(directory)});
    misbehave("SetUserDictPath");
    // When the folder is refused or null, the previous folder and its words stay in use.
    if (control().userDictResult == 0 && directory) {
        g_userFolder = directory;
        readUserWords();
    }
    return control().userDictResult;
}

// Returns 0 for a translation, 1 for a sentence that fails, 2 without a usable buffer and 3 when
// the buffer is too small. The special modes are tested in order, so overrun wins over
// noTerminator, and both win over the failure markers.
int SimpleTransSent(const char16_t* sentence, char16_t* out, int capacity, int reserved)
{
    const std::size_t length = sentence ? unitLength(sentence) : 0;
    const std::string text = sentence ? utf8(sentence, length) : std::string();
    log({"SimpleTransSent", std::to_string(capacity), field(text)});
    misbehave("SimpleTransSent", text);
    // The delay applies to every sentence, whether or not it holds the trigger.
    if (control().sleepMs > 0)
        ::usleep(useconds_t(control().sleepMs) * 1000);
    if (!out || capacity <= 0)
        return 2;
    if (control().overrun &&
        (control().trigger.empty() || text.find(control().trigger) != std::string::npos)) {
        // Far past the end, as an engine that trusts a fixed size would.
        for (int i = 0; i < capacity + 8192; ++i)
            out[i] = u'!';
        out[capacity + 8191] = 0;
        return 0;
    }
    // Fills the buffer to its last unit and reports success, so the caller gets a text without an
    // end mark.
    if (control().noTerminator) {
        for (int i = 0; i < capacity; ++i)
            out[i] = u'x';
        return 0;
    }
    for (const std::string& marker : control().fail) {
        if (!marker.empty() && text.find(marker) != std::string::npos) {
            // An engine may say why in the buffer (ASCII here).
            const std::string& why = control().failReason;
            // The reason is written only if it fits together with its zero; otherwise the buffer
            // stays as the caller left it.
            if (!why.empty() && std::size_t(capacity) > why.size()) {
                for (std::size_t i = 0; i < why.size(); ++i)
                    out[i] = char16_t(static_cast<unsigned char>(why[i]));
                out[why.size()] = 0;
            }
            return 1;
        }
    }
    // Measured in UTF-16 units of the source sentence, before words are replaced and brackets
    // added.
    if (control().longest > 0 && length > control().longest)
        return 1;
    const std::u16string translated =
        withUserWords(std::u16string(sentence ? sentence : u"", length));
    std::u16string translation;
    for (int k = 0; k < control().expand; ++k) {
        translation += u'[';
        translation += translated;
        translation += u']';
    }
    // The extra unit is for the zero: "ab" with expand 2 gives "[ab][ab]", 8 units, and needs a
    // capacity of 9. Nothing is written when it does not fit.
    if (translation.size() + 1 > std::size_t(capacity))
        return 3;
    translation.copy(out, translation.size());
    out[translation.size()] = 0;
    return 0;
}

#ifndef PARLEX_TEST_ENGINE_NO_EXTRACT
// On entry *n is the number of units available, and on success it becomes the length of the first
// sentence. A result of 1 means no sentence end was found, and *n keeps its value.
int ExtractSentenceW(const char16_t* text, int* n, int* state, int reserved)
{
    if (!n)
        return 1;
    log({"ExtractSentenceW", std::to_string(*n), std::to_string(state ? *state : 0)});
    misbehave("ExtractSentenceW", text ? utf8(text, std::size_t(*n > 0 ? *n : 0)) : std::string());
    if (state)
        ++*state;
    // Reports the configured length without looking at the text, so it may be 0 or more than there
    // is.
    if (control().hasExtractLength) {
        *n = control().extractLength;
        return 0;
    }
    const int left = *n;
    for (int i = 0; text && i < left; ++i) {
        const char16_t c = text[i];
        if (c == 0)
            break;
        if (c == u'。' || c == u'！' || c == u'？') {
            *n = i + 1;
            return 0;
        }
        // A full stop counts only with a blank after it, and the blank belongs to the sentence:
        // "Hi. Yes" gives 4. A full stop as the last unit ends nothing, because what follows is
        // not known.
        if (c == u'.' && i + 1 < left && text[i + 1] == u' ') {
            *n = i + 2;
            return 0;
        }
    }
    return 1;
}
#endif

int Translate_File(void)
{
    return 0;
}

int CloseEngine(void)
{
    // The words stay in memory here; the next InitializeEngine clears them.
    log({"CloseEngine"});
    misbehave("CloseEngine");
    return 0;
}

int AddWord(const char16_t* textA, const char16_t* textB, int reservedA, int reservedB,
            const int* posCodes, const char16_t* meanings, int inflection, int reservedC)
{
    std::string codes = "(null)";
    if (posCodes) {
        codes.clear();
        // The codes are a list ended by 0, so 0 cannot itself be a code.
        for (const int* code = posCodes; *code != 0; ++code) {
            if (!codes.empty())
                codes += ',';
            codes += std::to_string(*code);
        }
    }
    log({"AddWord", field(textA), field(textB), std::to_string(reservedA),
         std::to_string(reservedB), codes, field(meanings), std::to_string(inflection),
         std::to_string(reservedC)});
    misbehave("AddWord");
    // Without a user folder the call is logged and reports the configured result, 0 by default,
    // but no word is kept.
    if (control().addResult != 0 || g_userFolder.empty() || !textA)
        return control().addResult;
    const std::u16string word(textA);
    const std::u16string meaning(meanings ? meanings : u"");
    bool found = false;
    // A known word gets the new meaning instead of a second entry, which keeps each added word
    // unique.
    for (UserWord& w : g_userWords) {
        if (w.word == word) {
            w.meaning = meaning;
            found = true;
        }
    }
    if (!found)
        g_userWords.push_back({word, meaning});
    // If the file cannot be written the caller gets -1, though the change stays in memory.
    return writeUserWords() ? 0 : -1;
}

int DeleteWord(const char16_t* textA, const char16_t* textB, int reservedA, int reservedB)
{
    log({"DeleteWord", field(textA), field(textB), std::to_string(reservedA),
         std::to_string(reservedB)});
    misbehave("DeleteWord");
    if (control().deleteResult != 0 || g_userFolder.empty() || !textA)
        return control().deleteResult;
    // Only the first text selects what is deleted; the second is just logged.
    const std::u16string word(textA);
    // A word it never held leaves the folder as it is.
    if (std::erase_if(g_userWords, [&word](const UserWord& w) { return w.word == word; }) == 0)
        return control().deleteResult;
    return writeUserWords() ? 0 : -1;
}
