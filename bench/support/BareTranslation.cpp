/*
 * Runs the engine over a text one CRLF-ended paragraph at a time and times it. The engine cuts
 * each sentence from the front of what is left of the paragraph, and bareSentence translates it.
 * Two running offsets tie the loop to the helper: p counts GBK bytes of the source, q those of the
 * translation. Each must move with its text, or all later pairs point to the wrong place.
 */
#include "BareTranslation.h"

#include "EngineCatalog.h"
#include "SentenceSpan.h"
#include "TransEngine.h"
#include "WideText.h"

#include <QElapsedTimer>
#include <string>
#include <utility>
#include <vector>

namespace {

// Translates n units at cursor, records the pair and appends the GBK translation.
void bareSentence(CTransEngine& engine, const char16_t* cursor, int n,
                  std::vector<char16_t>& buffer, std::string& translation, SentenceTable& original,
                  SentenceTable& translated, int& p, int& q)
{
    // n counts UTF-16 units but the tables hold GBK bytes, so the sentence is converted to get m:
    // three Latin letters and two Chinese characters give n = 5, m = 7.
    CWideText sentence;
    sentence.SetWide(cursor, n);
    sentence.ToNarrow(936);
    const int m = sentence.NarrowLength();
    // Room for eight units per source unit; the caller's 8192 grows only when n exceeds 1024.
    if (buffer.size() < std::size_t(8 * n))
        buffer.resize(std::size_t(8 * n));
    if (engine.SimpleTransSent(sentence.GetWide(), buffer.data(), 8 * n, 0) == 0) {
        CWideText result;
        result.SetWide(buffer.data());
        translation += result.ToNarrow(936);
        const int t = result.NarrowLength();
        original.push_back({p, m});
        translated.push_back({q, t});
        q += t;
    }
    // Advances after a failed translation too, so later source spans stay in place; the failed
    // sentence enters neither table, which keeps them paired by index.
    p += m;
}

} // namespace

double BareTranslation(const QString& text, int& sentencesOut, QByteArray* translationOut,
                       SentenceTable* originalOut, SentenceTable* translatedOut)
{
    CWideText whole;
    whole.SetWide(reinterpret_cast<const char16_t*>(text.utf16()), int(text.size()));
    const char* narrow = whole.ToNarrow(936);
    const QByteArray gbk(narrow, whole.NarrowLength());

    // Starts after the conversion to GBK, which is therefore not in the figure.
    QElapsedTimer timer;
    timer.start();
    CTransEngine engine;
    // The bare loop calls the library itself, not through the engine host.
    qputenv("PARLEX_ENGINE_IN_PROCESS", "1");
    const bool loaded = engine.Load(EngineCatalog::EnToHans);
    // Cleared before the result is tested, so a failed load does not leave it set for engines
    // loaded later.
    qunsetenv("PARLEX_ENGINE_IN_PROCESS");
    if (!loaded)
        return -1;
    engine.LoadProfessionalDictionaries(0);
    engine.LoadUserDictionary(0);
    std::vector<char16_t> buffer(8192);
    std::string translation;
    SentenceTable original;
    SentenceTable translated;
    int p = 0;
    int q = 0;
    qsizetype from = 0;
    while (from < gbk.size()) {
        const qsizetype brk = gbk.indexOf("\r\n", from);
        const qsizetype end = brk < 0 ? gbk.size() : brk + 2;
        CWideText paragraph;
        paragraph.SetNarrow(gbk.constData() + from, int(end - from), 936);
        const char16_t* cursor = paragraph.GetWide();
        const int length = paragraph.WideLength();
        int n = length;
        int state = 0;
        // n goes in as the units left and comes back as the sentence's length; state carries over
        // between calls within one paragraph.
        while (engine.ExtractSentenceW(cursor, &n, &state, 0) == 0 && n > 0) {
            while (n > 0 && (cursor[n - 1] == u'\r' || cursor[n - 1] == u'\n'))
                --n;
            if (n == 0)
                break;
            bareSentence(engine, cursor, n, buffer, translation, original, translated, p, q);
            cursor += n;
            n = length - int(cursor - paragraph.GetWide());
        }
        // The rest of the paragraph before its line break is one more sentence.
        const int left = length - int(cursor - paragraph.GetWide());
        // The 2 is the CRLF, so a rest of two units or fewer holds no sentence.
        if (left - 2 > 0)
            bareSentence(engine, cursor, left - 2, buffer, translation, original, translated, p, q);
        translation += "\r\n";
        p += 2;
        q += 2;
        from = end;
    }
    sentencesOut = int(original.size());
    if (translationOut)
        *translationOut = QByteArray::fromStdString(translation);
    if (originalOut)
        *originalOut = std::move(original);
    if (translatedOut)
        *translatedOut = std::move(translated);
    return double(timer.nsecsElapsed()) / 1e9;
}
