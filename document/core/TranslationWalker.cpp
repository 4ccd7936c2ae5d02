/*
 * Cuts a text into paragraphs, has the engine split and translate them in buffers, and writes each
 * sentence's position and its translation's into two parallel tables. Two running positions, p in
 * the original and q in the translation, pass by reference through the calls and count GBK bytes.
 * Without lookup, buffers go straight to the engine; with it, the engine first splits a buffer,
 * the memory is asked for its sentences, and the engine translates what is missing. Both routes
 * meet in takeSentence, which advances the positions and tables and collects new pairs for the
 * memory. An engine walk has to be read to its end or abandoned before an unrelated one begins.
 */
#include "TranslationWalker.h"

#include "DocText.h"
#include "GbkPositionMap.h"
#include "PaneText.h"
#include "TransEngine.h"
#include "TranslationObserver.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

CTranslationWalker::CTranslationWalker(CTransEngine& engine, ITranslationObserver& observer)
    : m_engine(engine), m_observer(observer)
{
}

WalkResult CTranslationWalker::translateText(QStringView text, SentenceTable& original,
                                             SentenceTable& translation)
{
    int p = 0;
    int q = 0;
    return translatePiece(text, original, translation, p, q);
}

WalkResult CTranslationWalker::translateText(const CDocText& text, SentenceTable& original,
                                             SentenceTable& translation, int pieceUnits)
{
    // These run on across the pieces, so the table entries are positions in the whole text, not in
    // a piece.
    int p = 0;
    int q = 0;
    const int lines = text.lineCount();
    QString piece;
    for (int i = 0; i < lines; ++i) {
        const QString line = text.line(i);
        piece += line;
        const bool last = i + 1 == lines;
        if (!last)
            piece += QStringLiteral("\r\n");
        // After a final line break nothing is left to walk.
        if (last && piece.isEmpty() && i > 0)
            break;
        // With joined lines a piece that has reached pieceUnits keeps growing until an empty line
        // comes, since a cut elsewhere could split a paragraph in two.
        if (last ||
            (piece.size() >= pieceUnits && (m_joining == LineJoining::None || line.isEmpty()))) {
            const WalkResult r = translatePiece(piece, original, translation, p, q);
            if (r != WalkResult::Completed)
                return r;
            // The walk's sources are views into piece; translatePiece has taken all its buffers by
            // the time it returns, so the text can go.
            piece.clear();
        }
    }
    return WalkResult::Completed;
}

// Works one buffer behind: each new buffer is handed on before the previous one is taken, and the
// last is taken after the loop. Buffers are taken in text order, which p, q and the tables depend
// on.
WalkResult CTranslationWalker::translatePiece(QStringView text, SentenceTable& original,
                                              SentenceTable& translation, int& p, int& q)
{
    // Its destructor runs on every return, so sentences translated before a cancellation or
    // failure still reach the memory.
    const StoreAtEnd store{*this};
    Walk walk;
    walk.original = &original;
    walk.translation = &translation;
    std::vector<WalkParagraph> buffer;
    std::vector<Source> sources;
    // With lookup: the buffer split before, taken once the next one is split.
    std::unique_ptr<Split> split;
    // Without lookup: the buffer sent to the engine, taken once the next one is queued.
    std::optional<Sent> sent;
    qsizetype buffered = 0;
    CParagraphBuilder builder(text, m_joining);
    EngineParagraph piece;
    bool more = builder.next(piece);
    while (more) {
        WalkParagraph paragraph;
        paragraph.text = std::move(piece.text);
        // A text without a final line break is walked as if it had one.
        paragraph.text += u"\r\n";
        buffered += qsizetype(paragraph.text.size());
        buffer.push_back(std::move(paragraph));
        piece.text.clear();
        // The initialisers in braces run from left to right, so the start and length are read
        // before piece is moved from.
        sources.push_back({text.mid(piece.sourceStart, piece.sourceLength), std::move(piece)});
        more = builder.next(piece);
        // Paragraphs are never cut here, so a buffer can exceed kBufferUnits by part of its last
        // paragraph; the end of the text sends whatever is left.
        if (buffered >= kBufferUnits || !more) {
            WalkResult r = WalkResult::Completed;
            if (m_pMemory && m_bLookup) {
                // Split has a destructor of its own and holds a future, so it can be neither moved
                // nor copied; the pointer passes it to the next round with its views intact.
                auto next = std::make_unique<Split>();
                next->paragraphs = std::exchange(buffer, {});
                next->sources = std::exchange(sources, {});
                // Splitting comes before taking the previous buffer: it reads its engine walk to
                // the end, which leaves the engine free for the sentences takeBuffer has to send,
                // and the memory searches meanwhile.
                r = splitBuffer(walk, *next);
                if (r == WalkResult::Completed && split)
                    r = takeBuffer(walk, *split, p, q);
                split = std::move(next);
            } else {
                Sent next{std::exchange(buffer, {}), std::exchange(sources, {})};
                if (!sent) {
                    if (!m_engine.BeginWalk(walkOptions(walk), next.paragraphs))
                        return engineFailure();
                } else {
                    // The engine goes on with this buffer while the one before is taken.
                    if (!m_engine.QueueWalk(walkOptions(walk), next.paragraphs))
                        return engineFailure();
                    r = walkEngine(walk, sent->paragraphs, sent->sources, p, q, &next.paragraphs);
                    if (m_toStore.size() >= kStoreBatch)
                        storeTranslated();
                }
                // The buffer just begun or queued becomes the one that the next round, or the code
                // after the loop, takes.
                sent = std::move(next);
            }
            if (r != WalkResult::Completed) {
                // Nothing queued behind the failing sentence is taken.
                m_engine.AbandonWalk();
                return r;
            }
            buffered = 0;
        }
    }
    if (split)
        return takeBuffer(walk, *split, p, q);
    if (sent) {
        const WalkResult r = walkEngine(walk, sent->paragraphs, sent->sources, p, q, nullptr);
        if (r != WalkResult::Completed)
            m_engine.AbandonWalk();
        return r;
    }
    return WalkResult::Completed;
}

// The paragraph goes to the engine as it is, with no line break added, and as a buffer of one.
// Since wholeText is false, takeSentence writes to result and inserts at index instead of calling
// appendTranslation.
WalkResult CTranslationWalker::translateSelectedParagraph(QStringView paragraph, QString& result,
                                                          int& p, int& q, int& index,
                                                          SentenceTable& original,
                                                          SentenceTable& translation, int p0)
{
    const StoreAtEnd store{*this};
    Walk walk;
    walk.wholeText = false;
    walk.result = &result;
    walk.index = &index;
    walk.p0 = p0;
    walk.original = &original;
    walk.translation = &translation;
    std::vector<WalkParagraph> buffer(1);
    buffer[0].text.assign(reinterpret_cast<const char16_t*>(paragraph.utf16()), paragraph.size());
    return walkBuffer(walk, buffer, {Source{paragraph, {}}}, p, q);
}

// Maps both ends back instead of reusing n, because a range across joined lines can have another
// length in the text. The lower bound of 0 matters: QStringView::mid reads a negative length as
// everything up to the end.
QStringView CTranslationWalker::Source::units(int offset, int n) const
{
    const int from = map.toSource(offset);
    const int to = map.toSource(offset + n);
    return text.mid(from, std::max(0, to - from));
}

// Turns the engine's fault into the walk's result. With no fault reported, as when a walk ends
// before an expected sentence, the run counts as Failed, not EngineFailed.
WalkResult CTranslationWalker::engineFailure() const
{
    switch (m_engine.Fault()) {
    case EngineFault::None:
        return WalkResult::Failed;
    case EngineFault::Interrupted:
    case EngineFault::Stopped:
        // The user chose to end it.
        return WalkResult::Cancelled;
    default:
        return WalkResult::EngineFailed;
    }
}

// Whether to look up is decided here once, from the engine's current direction and stamp, so the
// engine must have its inputs before this call. When lookup is off, an open memory still receives
// the new pairs.
void CTranslationWalker::setMemory(CTranslationMemory* memory, bool lookup)
{
    m_pMemory = memory && memory->isOpen() ? memory : nullptr;
    // A memory with nothing for these inputs (empty, or all made from others) has nothing to find.
    m_bLookup = lookup && m_pMemory &&
                !m_pMemory->answersNothing(m_engine.Direction(), m_engine.InputsStamp());
}

// Begins and takes a single buffer with nothing queued behind it. On the lookup route the
// paragraphs are moved into split before any view of them is made.
WalkResult CTranslationWalker::walkBuffer(const Walk& walk, std::vector<WalkParagraph>& paragraphs,
                                          const std::vector<Source>& sources, int& p, int& q)
{
    WalkResult r = WalkResult::Completed;
    if (m_pMemory && m_bLookup) {
        Split split;
        split.paragraphs = std::move(paragraphs);
        split.sources = sources;
        r = splitBuffer(walk, split);
        if (r == WalkResult::Completed)
            r = takeBuffer(walk, split, p, q);
    } else if (m_engine.BeginWalk(walkOptions(walk), paragraphs)) {
        r = walkEngine(walk, paragraphs, sources, p, q, nullptr);
    } else {
        r = engineFailure();
    }
    if (m_toStore.size() >= kStoreBatch)
        storeTranslated();
    return r;
}

// Hands over the collected pairs and leaves the list empty, so a repeated call does nothing.
// Direction and stamp are read now, so the pairs must be handed over while the engine still has
// the inputs that made them.
void CTranslationWalker::storeTranslated()
{
    if (!m_pMemory || m_toStore.empty())
        return;
    std::string folder;
    m_engine.GetEngineFolder(folder);
    m_pMemory->storeLater(m_engine.Direction(), QString::fromStdString(folder),
                          m_engine.InputsStamp(), std::exchange(m_toStore, {}));
}

// offset is where the engine's sentences ended in the paragraph. If units remain, the line break
// adds 2 bytes to both positions, also when it was added by the walk, so p can end 2 past a text
// that has no final line break.
void CTranslationWalker::paragraphEnd(const Walk& walk, const std::u16string& text, int offset,
                                      int& p, int& q)
{
    if (!walk.wholeText)
        return;
    // The paragraph's "\r\n" is copied, not translated.
    if (int(text.size()) - offset > 0) {
        m_observer.appendTranslation(QStringLiteral("\r\n"));
        p += 2;
        q += 2;
    }
    m_observer.progress(p);
}

namespace {

// The view holds no copy: the paragraph must outlive it and stay unchanged.
QStringView unitsOf(const std::u16string& paragraph, int offset, int n)
{
    return QStringView(paragraph.data() + offset, n);
}

qsizetype indentOf(QStringView text)
{
    qsizetype n = 0;
    while (n < text.size() &&
           (text[n] == u' ' || text[n] == u'\t' || text[n] == u'\u3000' || text[n] == u'\u00a0'))
        ++n;
    return n;
}

// The memory finds a pair whatever blanks its source starts with, so the indentation stored
// with it may be another line's: the sentence's own goes in its place.
std::u16string withIndentOf(QStringView sentence, std::u16string found)
{
    // For example, a sentence starting with two ideographic spaces and a found translation
    // starting with one tab: that 1 unit is replaced by the 2, and the rest of the translation
    // stays.
    const QStringView indent = sentence.first(indentOf(sentence));
    found.replace(0, std::size_t(indentOf(QStringView(found))), indent.utf16(),
                  std::size_t(indent.size()));
    return found;
}

} // namespace

// The lookup reads views into paragraphs on another thread, so an early return must not free them
// under it. After takeBuffer has called get, the future is no longer valid and there is nothing to
// wait for.
CTranslationWalker::Split::~Split()
{
    if (found.valid())
        found.wait();
}

WalkResult CTranslationWalker::splitBuffer(const Walk& walk, Split& split)
{
    // No longSentence limit is set, so long sentences come back as ordinary records and takeBuffer
    // recognises them by their length.
    WalkOptions options;
    options.keepLineBreak = walk.wholeText;
    options.splitOnly = true;
    if (!m_engine.BeginWalk(options, split.paragraphs))
        return engineFailure();
    for (WalkRecord record;;) {
        if (!m_engine.NextWalkRecord(record))
            return engineFailure();
        if (record.kind == WalkRecord::End)
            break;
        // Sentences are listed in the order of their records, so the k-th sentence record matches
        // the k-th view and later the k-th answer.
        if (record.kind == WalkRecord::Sentence)
            split.sentences.push_back(unitsOf(split.paragraphs[std::size_t(record.paragraph)].text,
                                              record.offset, record.length));
        split.records.push_back(std::move(record));
    }
    split.found =
        m_pMemory->lookupLater(m_engine.Direction(), m_engine.InputsStamp(), split.sentences);
    return WalkResult::Completed;
}

// Goes through the records in text order and serves each sentence from the memory, from a walk of
// its own if it is long, or from a shared walk of missing sentences. get blocks until the memory
// has answered.
WalkResult CTranslationWalker::takeBuffer(const Walk& walk, Split& split, int& p, int& q)
{
    const std::vector<WalkParagraph>& paragraphs = split.paragraphs;
    const std::vector<Source>& sources = split.sources;
    const std::vector<WalkRecord>& records = split.records;
    const std::vector<QStringView>& sentences = split.sentences;
    const std::vector<std::optional<QString>> found = split.found.get();
    const auto isLong = [&](const WalkRecord& r) {
        return walk.wholeText && r.length > kLongSentence;
    };

    // The sentences the memory lacks go to the engine each on its own, all up
    // to the next long one in one walk.
    int pending = 0;
    std::size_t sentence = 0;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const WalkRecord& r = records[i];
        const auto at = std::size_t(r.paragraph);
        const std::u16string& text = paragraphs[at].text;
        if (r.kind == WalkRecord::ParagraphEnd) {
            paragraphEnd(walk, text, r.offset, p, q);
            continue;
        }
        const std::size_t k = sentence++;
        const QStringView source = sources[at].units(r.offset, r.length);
        WalkResult result = WalkResult::Completed;
        if (found[k]) {
            result =
                takeSentence(walk, source, sentences[k], 0,
                             withIndentOf(sentences[k], found[k]->toStdU16String()), p, q, true);
        } else if (isLong(r)) {
            result = translateLong(walk, text, r.offset, r.length, source, p, q);
        } else {
            // Say A is missing, B found, C missing, D missing and long, E missing. At A a walk
            // begins with A and C, and pending is 2; B is served without touching it. C brings
            // pending to 0 and the walk is read out, so D can have its own walk, and E begins
            // another.
            if (pending == 0) {
                std::vector<WalkParagraph> alone;
                std::size_t m = k;
                for (std::size_t j = i; j < records.size(); ++j) {
                    const WalkRecord& next = records[j];
                    // m moves in step with the sentences: the right side is evaluated for sentence
                    // records alone, so a paragraph end does not advance it.
                    if (next.kind != WalkRecord::Sentence || found[m++])
                        continue;
                    if (isLong(next))
                        break;
                    WalkParagraph one;
                    one.text.assign(paragraphs[std::size_t(next.paragraph)].text,
                                    std::size_t(next.offset), std::size_t(next.length));
                    // pending counts on exactly one sentence record for each piece, so the piece
                    // is not to be divided again.
                    one.extract = false;
                    alone.push_back(std::move(one));
                }
                pending = int(alone.size());
                if (!m_engine.BeginWalk(WalkOptions(), std::move(alone)))
                    return engineFailure();
            }
            WalkRecord translated;
            // Skips the paragraph ends of the pieces before. Reaching the end of the walk here
            // means that a sentence still counted in pending never came.
            do {
                if (!m_engine.NextWalkRecord(translated) || translated.kind == WalkRecord::End)
                    return engineFailure();
            } while (translated.kind != WalkRecord::Sentence);
            result = takeSentence(walk, source, sentences[k], translated.result,
                                  translated.translation, p, q);
            if (result == WalkResult::Completed && --pending == 0) {
                // The walk's last records: its paragraph end and its end.
                do {
                    if (!m_engine.NextWalkRecord(translated))
                        return engineFailure();
                } while (translated.kind != WalkRecord::End);
            }
        }
        if (result != WalkResult::Completed) {
            // walkBuffer does not abandon the walk itself, so it has to happen here for a
            // selection.
            m_engine.AbandonWalk();
            return result;
        }
    }
    return WalkResult::Completed;
}

// A limit of 0 lets a selection's long sentences come as ordinary ones, with no question asked;
// isLong in takeBuffer draws the same line.
WalkOptions CTranslationWalker::walkOptions(const Walk& walk)
{
    WalkOptions options;
    options.keepLineBreak = walk.wholeText;
    options.longSentence = walk.wholeText ? kLongSentence : 0;
    return options;
}

// Each round of the loop takes one engine walk. The first must already be begun, or queued behind
// the one before; later rounds begin their own after a long sentence.
WalkResult CTranslationWalker::walkEngine(const Walk& walk, std::vector<WalkParagraph>& paragraphs,
                                          const std::vector<Source>& sources, int& p, int& q,
                                          const std::vector<WalkParagraph>* queued)
{
    const WalkOptions options = walkOptions(walk);
    std::size_t first = 0;
    // A walk that stopped before a long sentence goes on after it; the long
    // sentence's own walk cancelled the one queued, which follows again.
    for (bool begun = true; first < paragraphs.size(); begun = false) {
        // The remaining paragraphs are copied for the new walk, because the sentences and
        // positions are still read from paragraphs.
        if (!begun && (!m_engine.BeginWalk(options, {paragraphs.begin() + std::ptrdiff_t(first),
                                                     paragraphs.end()}) ||
                       (queued && !m_engine.QueueWalk(options, *queued))))
            return engineFailure();
        std::size_t resume = paragraphs.size();
        std::optional<WalkRecord> longSentence;
        WalkRecord record;
        for (;;) {
            if (!m_engine.NextWalkRecord(record))
                return engineFailure();
            if (record.kind == WalkRecord::End)
                break;
            // The engine numbers paragraphs from the start of its walk. If a long sentence stopped
            // the walk at paragraph 2, the next begins there, and its record.paragraph 0 is
            // paragraph 2 here.
            const std::size_t at = first + std::size_t(record.paragraph);
            const std::u16string& text = paragraphs[at].text;
            switch (record.kind) {
            case WalkRecord::Sentence: {
                const WalkResult r =
                    takeSentence(walk, sources[at].units(record.offset, record.length),
                                 unitsOf(text, record.offset, record.length), record.result,
                                 record.translation, p, q);
                if (r != WalkResult::Completed) {
                    m_engine.AbandonWalk();
                    return r;
                }
                break;
            }
            case WalkRecord::Long:
                // The walk ends here; the sentence is taken once it has.
                longSentence = record;
                // The same paragraph is resumed, not the next one, so that its remaining sentences
                // and its line break are still taken. Without a long sentence resume stays at the
                // size, which ends the loop.
                resume = at;
                break;
            case WalkRecord::ParagraphEnd:
                paragraphEnd(walk, text, record.offset, p, q);
                break;
            case WalkRecord::End:
                break;
            }
        }
        if (longSentence) {
            WalkParagraph& rest = paragraphs[resume];
            const WalkResult r = translateLong(
                walk, rest.text, longSentence->offset, longSentence->length,
                sources[resume].units(longSentence->offset, longSentence->length), p, q);
            if (r != WalkResult::Completed)
                return r;
            // The text stays whole and just the start moves, so record offsets still fit both text
            // and source. A long sentence at 300 with 1500 units gives a start of 1800.
            rest.start = longSentence->offset + longSentence->length;
            rest.state = longSentence->state;
            rest.extract = !longSentence->tail;
        }
        first = resume;
    }
    return WalkResult::Completed;
}

// Asks continueRun before acceptLongSentence, so a cancelled run puts no question about the
// length. Its walk is read to the end before takeSentence, so a caller has none of it to abandon
// when that fails.
WalkResult CTranslationWalker::translateLong(const Walk& walk, const std::u16string& paragraph,
                                             int offset, int n, QStringView source, int& p, int& q)
{
    if (!m_observer.continueRun())
        return WalkResult::Cancelled;
    if (!m_observer.acceptLongSentence(n))
        return WalkResult::Failed;
    // The sentence alone, as the rest of a paragraph of its own.
    std::vector<WalkParagraph> alone(1);
    alone[0].text.assign(paragraph, std::size_t(offset), std::size_t(n));
    alone[0].extract = false;
    if (!m_engine.BeginWalk(WalkOptions(), std::move(alone)))
        return engineFailure();
    // Stays -1 if the walk brings no sentence record, so that takeSentence treats it as a failed
    // sentence, with an empty reason.
    int rc = -1;
    std::u16string translation;
    WalkRecord record;
    do {
        if (!m_engine.NextWalkRecord(record))
            return engineFailure();
        if (record.kind == WalkRecord::Sentence) {
            rc = record.result;
            translation = std::move(record.translation);
        }
    } while (record.kind != WalkRecord::End);
    return takeSentence(walk, source, unitsOf(paragraph, offset, n), rc, translation, p, q);
}

// Every sentence passes through here. Positions are measured on source, the units as they lie in
// the text, while sent is what the memory stores as the pair's source.
WalkResult CTranslationWalker::takeSentence(const Walk& walk, QStringView source, QStringView sent,
                                            int result, const std::u16string& translation, int& p,
                                            int& q, bool fromMemory)
{
    const int n = int(sent.size());
    // A long sentence was asked about already.
    if (walk.wholeText && n <= kLongSentence && !m_observer.continueRun())
        return WalkResult::Cancelled;
    // With p = 10, m = 6, q = 14 and t = 9 the entries are {10, 6} and {14, 9}, and the next
    // sentence starts at 16 and 23.
    const int m = GbkPositionMap::textBytes(source);
    if (walk.wholeText)
        m_observer.sentenceStarted(p, m);
    m_nLastCapacity = int(std::min<qint64>(PxOutputCapacity(n), std::numeric_limits<int>::max()));
    if (result != 0) {
        // For a failed sentence, translation carries the engine's reason. Skipping advances p but
        // not q and adds to neither table, so entry k of one still pairs with entry k of the
        // other.
        if (!m_observer.skipFailedSentence(p, source, translation))
            return WalkResult::Failed;
    } else {
        // A pair that came from the memory is not stored again, so an engine's stamp is not put on
        // a person's pair.
        if (fromMemory)
            ++m_nMemoryHits;
        else if (m_pMemory)
            m_toStore.push_back({sent.toString(), QString::fromStdU16String(translation)});
        // Length and hash are taken from the converted text, because that is what the observer or
        // result receives and what the translation table has to fit.
        const QString piece = PaneTextFromOutside(QStringView(translation));
        if (m_pMemory)
            m_pairKeys.push_back(
                {CTranslationMemory::keyHash(source), CTranslationMemory::keyHash(piece)});
        const int t = GbkPositionMap::textBytes(piece);
        if (walk.wholeText) {
            m_observer.appendTranslation(piece);
            walk.original->push_back({p, m});
            walk.translation->push_back({q, t});
        } else {
            walk.result->append(piece);
            // An index beyond a table's end appends. Entries behind the insertion move up by one
            // place but keep their positions and lengths; index then advances so that the next
            // sentence follows this one.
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
    p += m;
    if (walk.wholeText)
        m_observer.progress(p);
    else
        m_observer.progress(p - walk.p0);
    return WalkResult::Completed;
}
