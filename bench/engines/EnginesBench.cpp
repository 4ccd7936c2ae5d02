// Figures for our dictionary engines, per direction: median time from dlopen
// to the first translated sentence, peak memory of a process with one engine
// loaded, a quality report on sample sentences (share of source text
// translated, share of output in the target script), and on Debian's manual
// (see devset.py): chrF against its human translations, sentences per second
// and technical tokens intact over the whole manual, and sentences that failed
// with a buffer of 8 units per unit and with the application's room
// (PxOutputCapacity); and chrF on the messages of Debian's tools with their
// human translations. Each direction runs in a child process of its own.
//
//   parlex_engines_bench                 all figures
//   parlex_engines_bench <Code>          translate stdin line by line

#include "EngineLibrary.h"
#include "TechnicalTokens.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <opencc/opencc.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// The code names the library file and the development set files, and its first letter also tells
// measure the source language: 'E' for English, 'J' for Japanese. The folder is the one below
// Engines/.
struct Direction
{
    const char* code;
    const char* folder;
    const char* sample;
    char target;        // 's' Simplified, 't' Traditional, 'e' English
    const char* manual; // the manual in the source language
};

const Direction kDirections[] = {
    {"EnHans", "EnToHans", "en.txt", 's', "en"},
    {"EnHant", "EnToHant", "en.txt", 't', "en"},
    {"JaHans", "JaToHans", "ja.txt", 's', "ja"},
    {"JaHant", "JaToHant", "ja.txt", 't', "ja"},
    {"HansEn", "HansToEn", "zh-Hans.txt", 'e', "hans"},
    {"HantEn", "HantToEn", "zh-Hant.txt", 'e', "hant"},
};

using Clock = std::chrono::steady_clock;

// Decodes well-formed UTF-8; the lead byte gives the length and its low bits start the value. For
// E4 B8 AD the length is 3, the mask 0x0F leaves 4, and the two trail bytes make it 0x138 and then
// 0x4E2D. Bytes missing at the end of the string are not read.
std::u16string fromUtf8(const std::string& s)
{
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = s[i];
        char32_t cp = b;
        int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : 4;
        cp = len == 1 ? b : b & (0x7F >> len);
        for (int k = 1; k < len && i + k < s.size(); ++k)
            cp = (cp << 6) | (s[i + k] & 0x3F);
        i += len;
        if (cp >= 0x10000) {
            // Splits a character above 0xFFFF into a surrogate pair: U+20000 less 0x10000 is
            // 0x10000, which gives 0xD840 and 0xDC00.
            out += char16_t(0xD800 + ((cp - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            out += char16_t(cp);
        }
    }
    return out;
}

std::string toUtf8(const std::u16string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        char32_t cp = s[i];
        // Joins a surrogate pair into one character and steps over its second half, so the pair
        // becomes one four-byte sequence and not two of three bytes.
        if ((cp & 0xFC00) == 0xD800 && i + 1 < s.size())
            cp = 0x10000 + ((cp - 0xD800) << 10) + (s[++i] - 0xDC00);
        if (cp < 0x80) {
            out += char(cp);
        } else if (cp < 0x800) {
            out += char(0xC0 | (cp >> 6));
            out += char(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += char(0xE0 | (cp >> 12));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        } else {
            out += char(0xF0 | (cp >> 18));
            out += char(0x80 | ((cp >> 12) & 0x3F));
            out += char(0x80 | ((cp >> 6) & 0x3F));
            out += char(0x80 | (cp & 0x3F));
        }
    }
    return out;
}

// Looks at single UTF-16 units, so Han characters written as surrogate pairs are not counted.
bool isHan(char16_t c)
{
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}
// Hiragana and katakana, less U+30FB, the middle dot, which is punctuation and no sign of an
// untranslated word.
bool isKana(char16_t c)
{
    return c >= 0x3041 && c <= 0x30FF && c != 0x30FB;
}
bool isLatin(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// The environment variable wins over the built-in folder unless it is unset or empty. The result
// ends in a slash because callers append to it directly.
std::string programFolder()
{
    const char* env = std::getenv("PARLEX_PROGRAM_DIR");
    std::string folder = env && *env ? env : PARLEX_BUILT_PROGRAM_DIR;
    if (folder.back() != '/')
        folder += '/';
    return folder;
}

// Empty lines and lines starting with '#' are left out. A file that cannot be opened gives an
// empty list, which measure reports as a failure.
std::vector<std::u16string> sampleLines(const Direction& d)
{
    std::ifstream in(std::string(PARLEX_BENCH_SAMPLES) + "/" + d.sample);
    std::vector<std::u16string> lines;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#')
            lines.push_back(fromUtf8(line));
    return lines;
}

// Splits each line with the engine, starting with a fresh state. n goes in as the length left and
// comes back as the length of the next sentence. If the call fails or the length is out of range,
// the rest of the line becomes one sentence, so the loop always moves on and the pieces joined
// together give the line again.
std::vector<std::u16string> sentencesOf(EngineLibrary& e, const std::vector<std::u16string>& lines)
{
    std::vector<std::u16string> sentences;
    for (const std::u16string& line : lines) {
        size_t at = 0;
        int state = 0;
        while (at < line.size()) {
            int n = int(line.size() - at);
            if (e.extract(line.data() + at, &n, &state, 0) != 0 || n < 1 ||
                n > int(line.size() - at))
                n = int(line.size() - at);
            sentences.push_back(line.substr(at, size_t(n)));
            at += size_t(n);
        }
    }
    return sentences;
}

// Returns false for an empty sentence as well as for an engine failure, and leaves out untouched
// in both cases. By default the engine gets 8 units per source unit, so 10 units give a capacity
// of 80.
bool translate(EngineLibrary& e, const std::u16string& sentence, std::u16string& out,
               bool applicationRoom = false)
{
    const int capacity =
        applicationRoom ? int(PxOutputCapacity(int(sentence.size()))) : int(sentence.size()) * 8;
    // One unit beyond the stated capacity, and all zero, so the text read back below has a
    // terminator even if the engine fills the whole room.
    std::vector<char16_t> buffer(size_t(capacity) + 1, 0);
    if (capacity == 0 || e.translate(sentence.c_str(), buffer.data(), capacity, 0) != 0)
        return false;
    out.assign(buffer.data());
    return true;
}

// With nothing to count the share is 100, so a manual without technical tokens reads as fully
// intact.
double percent(double a, double b)
{
    return b > 0 ? 100.0 * a / b : 100.0;
}

// The Traditional form of a text by OpenCC, to check the engines' script.
std::u16string openccConvert(opencc_t cc, const std::u16string& text)
{
    const std::string utf8 = toUtf8(text);
    // The result belongs to OpenCC and must go back through its own free function. On failure the
    // text is returned unchanged, and every Han character then passes the script check.
    char* converted = opencc_convert_utf8(cc, utf8.data(), utf8.size());
    if (!converted)
        return text;
    std::u16string out = fromUtf8(converted);
    opencc_convert_utf8_free(converted);
    return out;
}

// chrF (character 6-grams, beta 2) over a whole set: n-gram statistics summed
// over all pairs, blanks left out, the F scores of orders 1 to 6 averaged.
class ChrF
{
public:
    void add(const std::u16string& hypothesis, const std::u16string& reference)
    {
        const std::u32string h = letters(hypothesis);
        const std::u32string r = letters(reference);
        for (int n = 1; n <= kOrder; ++n) {
            // The map keys are views into h and r and copy no text, so both strings must outlive
            // the maps.
            std::map<std::u32string_view, int> hc, rc;
            for (size_t i = 0; i + size_t(n) <= h.size(); ++i)
                ++hc[std::u32string_view(h).substr(i, size_t(n))];
            for (size_t i = 0; i + size_t(n) <= r.size(); ++i)
                ++rc[std::u32string_view(r).substr(i, size_t(n))];
            double match = 0;
            // A gram counts at most as often as the reference has it. For "aaa" against "aa",
            // order 1 matches 2 of 3 and order 2 matches 1 of 2, so repeating a word earns
            // nothing.
            for (const auto& [gram, count] : hc)
                if (const auto it = rc.find(gram); it != rc.end())
                    match += std::min(count, it->second);
            // A text of 5 letters has 3 grams of order 3. The size test keeps the unsigned
            // subtraction from wrapping when the text is shorter than the order.
            m_hyp[n - 1] += h.size() >= size_t(n) ? double(h.size() - size_t(n) + 1) : 0;
            m_ref[n - 1] += r.size() >= size_t(n) ? double(r.size() - size_t(n) + 1) : 0;
            m_match[n - 1] += match;
        }
    }
    double score() const
    {
        double sum = 0;
        int orders = 0;
        for (int n = 0; n < kOrder; ++n) {
            // An order without grams on one side is left out of the average and not scored as 0,
            // so very short sets are not punished for the long orders.
            if (m_hyp[n] == 0 || m_ref[n] == 0)
                continue;
            const double p = m_match[n] / m_hyp[n];
            const double r = m_match[n] / m_ref[n];
            // Beta squared of 4 makes recall weigh more than precision: p = 0.5 and r = 0.25 give
            // 0.625 / 2.25, about 0.28, while the two swapped give about 0.42.
            sum += p + r > 0 ? (1 + kBeta2) * p * r / (kBeta2 * p + r) : 0;
            ++orders;
        }
        return orders ? 100.0 * sum / orders : 0;
    }

private:
    static constexpr int kOrder = 6;
    static constexpr double kBeta2 = 4.0;
    double m_hyp[kOrder] = {};
    double m_ref[kOrder] = {};
    double m_match[kOrder] = {};

    // Works in whole characters, so a surrogate pair counts as one letter. Blanks, the ideographic
    // space among them, are dropped, so spacing around Latin words does not change the score.
    static std::u32string letters(const std::u16string& s)
    {
        std::u32string out;
        for (size_t i = 0; i < s.size(); ++i) {
            char32_t c = s[i];
            if ((c & 0xFC00) == 0xD800 && i + 1 < s.size())
                c = 0x10000 + ((c - 0xD800) << 10) + (s[++i] - 0xDC00);
            if (c != u' ' && c != u'\t' && c != 0x3000)
                out += c;
        }
        return out;
    }
};

std::vector<std::string> fileLines(const std::string& path)
{
    std::ifstream in(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// seconds covers only the first pass with the tight buffer. failed is a part of failedTight, since
// only sentences that failed there are tried again.
struct ManualFigures
{
    size_t sentences = 0;
    double seconds = 0;
    size_t failedTight = 0; // with 8 units per unit
    size_t failed = 0;      // with the application's room
    TechnicalTokens::Count tokens;
};

// The whole manual, one paragraph a line, sentence by sentence as the application sends it.
ManualFigures translateManual(EngineLibrary& e, const Direction& d)
{
    ManualFigures f;
    std::vector<std::u16string> paragraphs;
    for (const std::string& line :
         fileLines(std::string(PARLEX_BENCH_DEVSET) + "/manual-" + d.manual + ".txt"))
        if (!line.empty())
            paragraphs.push_back(fromUtf8(line));
    std::vector<std::u16string> sentences = sentencesOf(e, paragraphs);
    std::vector<std::u16string> outputs(sentences.size());
    std::vector<bool> ok(sentences.size());
    // Only translation is timed; splitting is done by now, and the retries and token counts come
    // after the clock has stopped.
    const auto t0 = Clock::now();
    for (size_t i = 0; i < sentences.size(); ++i)
        ok[i] = translate(e, sentences[i], outputs[i]);
    f.seconds = std::chrono::duration<double>(Clock::now() - t0).count();
    f.sentences = sentences.size();
    for (size_t i = 0; i < sentences.size(); ++i) {
        if (!ok[i]) {
            ++f.failedTight;
            if (!translate(e, sentences[i], outputs[i], true)) {
                ++f.failed;
                outputs[i].clear();
            }
        }
        // A sentence that failed both times is counted as well, against an empty output.
        const TechnicalTokens::Count c = TechnicalTokens::count(sentences[i], outputs[i]);
        f.tokens.tokens += c.tokens;
        f.tokens.intact += c.intact;
    }
    return f;
}

// chrF of the engine against the human translations of a development set
// ("<Code>.tsv": the manual; "messages-<Code>.tsv": the tools' messages).
double devSetChrF(EngineLibrary& e, const std::string& file, size_t& pairs)
{
    ChrF chrf;
    pairs = 0;
    for (const std::string& line : fileLines(std::string(PARLEX_BENCH_DEVSET) + "/" + file)) {
        // Each line holds the source, a tab and the human translation. Lines without a tab are
        // skipped and not included in pairs.
        const size_t tab = line.find('\t');
        if (tab == std::string::npos)
            continue;
        // The sentence translations are joined without a separator, which does no harm because
        // ChrF ignores blanks. A failed sentence adds nothing, so its missing text lowers recall.
        std::u16string hypothesis, piece;
        for (const std::u16string& s : sentencesOf(e, {fromUtf8(line.substr(0, tab))}))
            if (translate(e, s, piece, true))
                hypothesis += piece;
        chrf.add(hypothesis, fromUtf8(line.substr(tab + 1)));
        ++pairs;
    }
    return chrf.score();
}

// Meant to run in a process of its own, as the memory figure covers the whole process. The return
// value becomes the exit code of that process; low scores do not make it fail.
int measure(const Direction& d, FILE* report)
{
    const std::string folder = programFolder() + "Engines/" + d.folder + "/";
    const std::vector<std::u16string> lines = sampleLines(d);
    if (lines.empty()) {
        std::fprintf(report, "%s: no sample text\n", d.code);
        return 1;
    }
    std::string error;

    // Load: dlopen, initialise, lexicon, first sentence split and translated.
    std::vector<double> loads;
    // Each round opens the library afresh and releases it after the clock has stopped. The first
    // round may have to read the files from disk; the median of 21 keeps that from setting the
    // figure.
    for (int round = 0; round < 21; ++round) {
        const auto t0 = Clock::now();
        EngineLibrary e;
        if (!e.open(folder, d.code, error)) {
            std::fprintf(report, "%s: %s\n", d.code, error.c_str());
            return 1;
        }
        int n = int(lines[0].size());
        int state = 0;
        e.extract(lines[0].c_str(), &n, &state, 0);
        std::u16string out;
        // The split result is not checked here, so n is limited to the line. The limits are valid
        // because sampleLines returns no empty lines.
        translate(e, lines[0].substr(0, size_t(std::clamp(n, 1, int(lines[0].size())))), out);
        const auto t1 = Clock::now();
        e.release();
        loads.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    }
    std::sort(loads.begin(), loads.end());

    EngineLibrary e;
    if (!e.open(folder, d.code, error)) {
        std::fprintf(report, "%s: %s\n", d.code, error.c_str());
        return 1;
    }
    const std::vector<std::u16string> sentences = sentencesOf(e, lines);
    std::u16string out;
    // The manual and both development sets run before memory is read, so the peak includes an
    // engine that has worked through long texts.
    const ManualFigures manual = translateManual(e, d);
    size_t pairs = 0;
    const double chrf = devSetChrF(e, std::string(d.code) + ".tsv", pairs);
    size_t messagePairs = 0;
    const double messageChrf =
        devSetChrF(e, std::string("messages-") + d.code + ".tsv", messagePairs);

    // Peak memory with the engine loaded and working, before the checker's own tables.
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);

    // Quality on the sample.
    opencc_t toTraditional = d.target == 't' ? opencc_open("s2tw.json") : nullptr;
    opencc_t toSimplified = d.target == 's' ? opencc_open("t2s.json") : nullptr;
    double sourceUnits = 0, untranslated = 0, letters = 0, rightScript = 0;
    int failed = 0;
    for (const std::u16string& s : sentences) {
        if (!translate(e, s, out)) {
            ++failed;
            continue;
        }
        // Counts the source units that call for translation: Han for an English target, Latin
        // letters for an English source, Han and kana for a Japanese one.
        for (char16_t c : s)
            if (d.target == 'e' ? isHan(c)
                                : (d.code[0] == 'E' ? isLatin(c) : (isHan(c) || isKana(c))))
                ++sourceUnits;
        // Counts source script left in the output. From Japanese only kana count, because Han
        // characters are also proper Chinese output.
        for (char16_t c : out) {
            if (d.target == 'e' ? isHan(c) : (d.code[0] == 'E' ? isLatin(c) : isKana(c)))
                ++untranslated;
        }
        // Latin in Japanese-to-Chinese output that the source did not have is a spelt-out unknown
        // word.
        if (d.code[0] == 'J') {
            size_t latinIn = std::count_if(s.begin(), s.end(), isLatin);
            size_t latinOut = std::count_if(out.begin(), out.end(), isLatin);
            // Extra Latin letters count half: 6 more than in the source add 3 untranslated units.
            if (latinOut > latinIn)
                untranslated += double(latinOut - latinIn) / 2.0;
        }
        // Text already in the target script should come through the conversion unchanged, so a
        // character that differs afterwards was in the wrong script. For English neither converter
        // is open and the output stands for itself.
        const std::u16string check = toTraditional  ? openccConvert(toTraditional, out)
                                     : toSimplified ? openccConvert(toSimplified, out)
                                                    : out;
        for (size_t i = 0; i < out.size(); ++i) {
            const char16_t c = out[i];
            if (!isHan(c) && !isKana(c) && !isLatin(c))
                continue;
            // Only Han, kana and Latin enter the total, so digits and punctuation do not affect
            // the share. If the conversion changed the length, positions no longer line up, and
            // any Han character is then accepted.
            ++letters;
            if (d.target == 'e')
                rightScript += isLatin(c) ? 1 : 0;
            else
                rightScript += isHan(c) && (check.size() != out.size() || check[i] == c) ? 1 : 0;
        }
    }
    if (toTraditional)
        opencc_close(toTraditional);
    if (toSimplified)
        opencc_close(toSimplified);
    e.release();

    // loads is sorted, so its ends are the fastest and slowest rounds and index 10 the median.
    // Linux gives ru_maxrss in kilobytes, hence the division by 1024. Spelt-out words can push the
    // untranslated count above the source count, so the share is held at 0 or more.
    std::fprintf(report,
                 "%-7s load median %6.2f ms (min %5.2f, max %6.2f) | peak RSS %6.1f MB | samples: "
                 "translated %5.1f %%, right script %5.1f %%, failed %d of %zu\n",
                 d.code, loads[loads.size() / 2], loads.front(), loads.back(),
                 double(usage.ru_maxrss) / 1024.0,
                 std::max(0.0, 100.0 - percent(untranslated, sourceUnits)),
                 percent(rightScript, letters), failed, sentences.size());
    // The lower limit on the seconds avoids a division by zero when the manual has no sentences.
    std::fprintf(
        report,
        "%-7s manual: chrF %5.1f on %zu pairs | %8.0f sentences/s over %zu | tokens intact "
        "%5.1f %% of %zu | failed %zu with 8 x n, %zu with the application's room\n",
        d.code, chrf, pairs, double(manual.sentences) / std::max(manual.seconds, 1e-9),
        manual.sentences, percent(double(manual.tokens.intact), double(manual.tokens.tokens)),
        manual.tokens.tokens, manual.failedTight, manual.failed);
    std::fprintf(report, "%-7s messages: chrF %5.1f on %zu pairs\n", d.code, messageChrf,
                 messagePairs);
    return 0;
}

// Prints one output line per input line, with "|" after each sentence so that the engine's split
// can be seen. A sentence that cannot be translated shows as <failed> and the rest of the line
// goes on.
int translateStdin(const std::string& code)
{
    for (const Direction& d : kDirections) {
        if (code != d.code)
            continue;
        EngineLibrary e;
        std::string error;
        if (!e.open(programFolder() + "Engines/" + d.folder + "/", d.code, error)) {
            std::cerr << error << "\n";
            return 1;
        }
        std::string line;
        while (std::getline(std::cin, line)) {
            for (const std::u16string& s : sentencesOf(e, {fromUtf8(line)})) {
                std::u16string out;
                std::cout << (translate(e, s, out) ? toUtf8(out) : std::string("<failed>")) << "|";
            }
            std::cout << "\n";
        }
        e.release();
        return 0;
    }
    std::cerr << "unknown engine code " << code << "\n";
    return 1;
}

} // namespace

// Without an argument, each direction is measured in a forked child, one after the other. Peak
// memory never falls within a process, so a shared one would show the largest engine so far for
// all later directions.
int main(int argc, char** argv)
{
    if (argc > 1)
        return translateStdin(argv[1]);
    std::printf("Program folder: %s\n", programFolder().c_str());
    int status = 0;
    for (const Direction& d : kDirections) {
        // Buffered text would be copied into the child by fork and then printed twice.
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            const int result = measure(d, stdout);
            std::fflush(stdout);
            // _exit skips the parent's exit handlers and static destructors, and the stdio flush
            // with them, so the report is flushed by hand just before.
            _exit(result);
        }
        int result = 0;
        waitpid(child, &result, 0);
        // A child ended by a signal counts as a failure too, but the remaining directions are
        // still measured.
        if (!WIFEXITED(result) || WEXITSTATUS(result) != 0)
            status = 1;
    }
    return status;
}
