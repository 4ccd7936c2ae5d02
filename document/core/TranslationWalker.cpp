#include "TranslationWalker.h"

#include "GbkPositionMap.h"
#include "PaneText.h"
#include "SentencePieces.h"
#include "TransEngine.h"
#include "TranslationObserver.h"

#include <algorithm>
#include <limits>
#include <memory>

namespace {

bool isBreak(char16_t u)
{
    return u == u'\r' || u == u'\n';
}

} // namespace

CTranslationWalker::CTranslationWalker(CTransEngine& engine, ITranslationObserver& observer)
    : m_engine(engine), m_observer(observer), m_shared(kSharedUnits, 0)
{
}

WalkResult CTranslationWalker::translateText(QStringView text, SentenceTable& original,
                                             SentenceTable& translation)
{
    Walk walk;
    walk.original = &original;
    walk.translation = &translation;
    int p = 0;
    int q = 0;
    qsizetype from = 0;
    const qsizetype size = text.size();
    do {
        const qsizetype brk = text.indexOf(u"\r\n", from);
        const qsizetype end = brk < 0 ? size : brk + 2;
        const QStringView piece = text.mid(from, end - from);
        m_paragraph.assign(reinterpret_cast<const char16_t*>(piece.utf16()), piece.size());
        if (brk < 0)
            m_paragraph += u"\r\n";
        const WalkResult r = walkParagraph(walk, p, q);
        if (r != WalkResult::Completed)
            return r;
        from = end;
    } while (from < size);
    return WalkResult::Completed;
}

WalkResult CTranslationWalker::translateSelectedParagraph(QStringView paragraph, QString& result,
                                                          int& p, int& q, int& index,
                                                          SentenceTable& original,
                                                          SentenceTable& translation, int p0)
{
    Walk walk;
    walk.wholeText = false;
    walk.result = &result;
    walk.index = &index;
    walk.p0 = p0;
    walk.original = &original;
    walk.translation = &translation;
    m_paragraph.assign(reinterpret_cast<const char16_t*>(paragraph.utf16()), paragraph.size());
    return walkParagraph(walk, p, q);
}

WalkResult CTranslationWalker::walkParagraph(const Walk& walk, int& p, int& q)
{
    const int length = int(m_paragraph.size());
    int cursor = 0;
    int n = length;
    int state = 0;
    // The engine reads the rest of the paragraph up to its terminator.
    const char16_t* text = m_paragraph.c_str();
    for (;;) {
        if (m_engine.ExtractSentenceW(text + cursor, &n, &state, 0) != 0 || n <= 0)
            break;
        while (n > 0 && isBreak(text[cursor + n - 1]))
            --n;
        if (n == 0)
            break;
        const WalkResult r = translateSentence(walk, cursor, n, p, q);
        if (r != WalkResult::Completed)
            return r;
        n = length - cursor;
        if (walk.wholeText)
            m_observer.progress(p);
    }
    const int left = length - cursor;
    if (!walk.wholeText) {
        if (left > 0)
            return translateSentence(walk, cursor, left, p, q);
        return WalkResult::Completed;
    }
    if (left > 0) {
        // The rest ends with the paragraph's "\r\n", which is copied, not translated.
        if (left - 2 > 0) {
            const WalkResult r = translateSentence(walk, cursor, left - 2, p, q);
            if (r != WalkResult::Completed)
                return r;
            m_observer.progress(p);
        }
        m_observer.appendTranslation(QStringLiteral("\r\n"));
        p += 2;
        q += 2;
    }
    m_observer.progress(p);
    return WalkResult::Completed;
}

int CTranslationWalker::translatePiece(const std::u16string& piece, QString& translated)
{
    // 8 units per unit with a floor, so a one-character word has room for its gloss.
    const qint64 wanted = PxOutputCapacity(int(piece.size()));
    if (wanted > std::numeric_limits<int>::max())
        return -1;
    const int capacity = int(wanted);
    std::unique_ptr<char16_t[]> own;
    char16_t* out = m_shared.data();
    if (capacity > kSharedUnits) {
        own = std::make_unique<char16_t[]>(std::size_t(capacity));
        out = own.get();
    }
    m_nLastCapacity = capacity;
    out[0] = 0;
    const int rc = m_engine.SimpleTransSent(piece.c_str(), out, capacity, 0);
    if (rc == 0) {
        const char16_t* stop = std::find(out, out + capacity, char16_t(0));
        translated.append(QStringView(out, stop - out));
    }
    return rc;
}

WalkResult CTranslationWalker::translateSentence(const Walk& walk, int& cursor, int n, int& p,
                                                 int& q)
{
    if (walk.wholeText) {
        if (!m_observer.continueRun())
            return WalkResult::Cancelled;
        if (n > kLongSentence && !m_observer.acceptLongSentence(n))
            return WalkResult::Failed;
    }
    const QStringView units(m_paragraph.data() + cursor, n);
    const int m = GbkPositionMap::textBytes(units);
    if (walk.wholeText)
        m_observer.sentenceStarted(p, m);
    m_sentence.assign(m_paragraph, std::size_t(cursor), std::size_t(n));

    // Pieces the engine takes whole; their translations, joined, are the sentence's.
    QString translated;
    int rc = 0;
    for (const std::u16string_view part : SentencePieces(m_sentence)) {
        rc = translatePiece(std::u16string(part), translated);
        if (rc != 0)
            break;
    }
    if (rc != 0) {
        if (!m_observer.skipFailedSentence(n))
            return WalkResult::Failed;
    } else {
        const QString piece = PaneTextFromOutside(translated);
        const int t = GbkPositionMap::textBytes(piece);
        if (walk.wholeText) {
            m_observer.appendTranslation(piece);
            walk.original->push_back({p, m});
            walk.translation->push_back({q, t});
        } else {
            walk.result->append(piece);
            const auto at = std::size_t(*walk.index);
            walk.original->insert(walk.original->begin() +
                                      std::ptrdiff_t(std::min(at, walk.original->size())),
                                  {p, m});
            walk.translation->insert(walk.translation->begin() +
                                         std::ptrdiff_t(std::min(at, walk.translation->size())),
                                     {q, t});
            ++*walk.index;
        }
        q += t;
    }
    cursor += n;
    p += m;
    if (!walk.wholeText)
        m_observer.progress(p - walk.p0);
    return WalkResult::Completed;
}
