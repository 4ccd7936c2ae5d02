/*
 * Finds sentence pairs whose source is known but whose translation no longer has the remembered
 * hash. The remember calls store hashes and drop the marks, edits then mark the table entries they
 * touch, and takeEdited() compares the marked pairs, updates the hashes and drops the marks again.
 * Marks are entry numbers shared by both tables, so replacing a text or table as a whole calls for
 * markAll().
 */
#include "EditedPairs.h"

#include "DocText.h"
#include "ForwardMeasure.h"
#include "SentencePairs.h"

#include <algorithm>
#include <iterator>

namespace {

// Past this many separate ranges, looking at every pair costs less than keeping them.
constexpr std::size_t kMaxRanges = 4096;

// Entries [first, last] of a text, read out of it once: a paragraph of
// many sentences is one line, read whole for each of them otherwise.
class Stretch
{
public:
    // m_text needs m_nFrom and m_measure needs m_text, so the order in which the fields are
    // declared matters.
    Stretch(const CDocText& text, int first, int last)
        : m_nFrom(std::max(text.sentences()[std::size_t(first)].start, 0)),
          m_text(text.textOfBytes(m_nFrom,
                                  std::max(text.sentences()[std::size_t(last)].end(), m_nFrom))),
          m_measure(m_text)
    {
    }

    // Table offsets are bytes of the whole text, so m_nFrom comes off first: in a stretch from
    // byte 100, an entry at 110 to 130 is measured at 10 and 30. The view points into m_text and
    // must not outlive the Stretch.
    QStringView entry(const SentenceSpan& e)
    {
        const int a = m_measure.unitsAt(std::max(e.start - m_nFrom, 0));
        const int b = m_measure.unitsAt(std::max(e.end(), e.start) - m_nFrom);
        return b > a ? QStringView(m_text).mid(a, b - a) : QStringView();
    }

private:
    int m_nFrom;
    QString m_text;
    ForwardMeasure m_measure;
};

} // namespace

void CEditedPairs::remember(const QString& original, const SentenceTable& originalTable,
                            const QString& translation, const SentenceTable& translationTable)
{
    m_targets.clear();
    forgetMarks();
    m_targets.reserve(qsizetype(std::min(originalTable.size(), translationTable.size())));
    ForEachSentencePair(original, originalTable, translation, translationTable,
                        [this](QStringView source, QStringView target) {
                            // insert() replaces an earlier value, so of several pairs with one
                            // source the last is remembered.
                            m_targets.insert(CTranslationMemory::keyHash(source),
                                             CTranslationMemory::keyHash(target));
                        });
}

void CEditedPairs::remember(const std::vector<PairKeys>& pairs)
{
    m_targets.clear();
    forgetMarks();
    m_targets.reserve(qsizetype(pairs.size()));
    for (const PairKeys& pair : pairs)
        m_targets.insert(pair.source, pair.target);
}

void CEditedPairs::rememberChanged(const CDocText& original, const CDocText& translation)
{
    forEachChanged(original, translation, [this](QStringView source, QStringView target) {
        m_targets.insert(CTranslationMemory::keyHash(source), CTranslationMemory::keyHash(target));
    });
    // Only now, as forEachChanged() walks the marks.
    forgetMarks();
}

void CEditedPairs::rememberRun(const CDocText& original, const CDocText& translation,
                               const std::vector<PairKeys>& pairs)
{
    if (m_bAllChanged) {
        rememberChanged(original, translation);
        return;
    }
    forgetMarks();
    for (const PairKeys& pair : pairs)
        m_targets.insert(pair.source, pair.target);
}

void CEditedPairs::clear()
{
    m_targets.clear();
    m_changed.clear();
    m_bAllChanged = true;
}

// Both searches need a table in text order. With entries ending at 10, 20 and 30, a deletion at 20
// (bytes is 0) marks the second, which ends there, and the third, which starts there.
void CEditedPairs::markEdit(const SentenceTable& table, int pos, int bytes)
{
    if (m_bAllChanged || table.empty())
        return;
    // Entries touching the new text, the ones it abuts included.
    const auto firstAfter = std::partition_point(
        table.begin(), table.end(), [pos](const SentenceSpan& e) { return e.end() < pos; });
    const auto pastLast =
        std::partition_point(firstAfter, table.end(),
                             [end = pos + bytes](const SentenceSpan& e) { return e.start <= end; });
    if (firstAfter < pastLast)
        mark(int(firstAfter - table.begin()), int(pastLast - table.begin()) - 1);
}

void CEditedPairs::mark(int first, int last)
{
    if (m_bAllChanged)
        return;
    // Keeps ranges disjoint and not even adjacent. With 2-4 and 8-9 marked, marking 5-7 first
    // joins 2-4 in front, then takes in 8-9, and leaves 2-9.
    auto next = m_changed.upper_bound(first);
    if (next != m_changed.begin() && std::prev(next)->second + 1 >= first) {
        --next;
        first = next->first;
    }
    while (next != m_changed.end() && next->first <= last + 1) {
        last = std::max(last, next->second);
        next = m_changed.erase(next);
    }
    m_changed.emplace(first, last);
    if (m_changed.size() > kMaxRanges)
        m_bAllChanged = true;
}

void CEditedPairs::forgetMarks()
{
    m_changed.clear();
    m_bAllChanged = false;
}

template <typename Take>
void CEditedPairs::forEachChanged(const CDocText& original, const CDocText& translation, Take take)
{
    const SentenceTable& originalTable = original.sentences();
    const SentenceTable& translationTable = translation.sentences();
    if (m_bAllChanged) {
        ForEachSentencePair(original.text(), originalTable, translation.text(), translationTable,
                            take);
        return;
    }
    const int count = int(std::min(originalTable.size(), translationTable.size()));
    for (const auto& [first, last] : m_changed) {
        // Marks may reach past the shorter table, where an entry has no partner, so they are cut
        // to the pairs there are.
        const int a = std::max(first, 0);
        const int b = std::min(last, count - 1);
        if (a > b)
            continue;
        Stretch source(original, a, b);
        Stretch target(translation, a, b);
        for (int k = a; k <= b; ++k)
            take(source.entry(originalTable[std::size_t(k)]),
                 target.entry(translationTable[std::size_t(k)]));
    }
}

std::vector<MemoryPair> CEditedPairs::takeEdited(const CDocText& original,
                                                 const CDocText& translation)
{
    std::vector<MemoryPair> edited;
    forEachChanged(original, translation, [&](QStringView source, QStringView target) {
        const qint64 sourceHash = CTranslationMemory::keyHash(source);
        const qint64 hash = CTranslationMemory::keyHash(target);
        const auto known = m_targets.find(sourceHash);
        // A source not seen before, or changed since, is only learned; there is no earlier
        // translation to compare with.
        if (known == m_targets.end()) {
            m_targets.insert(sourceHash, hash);
            return;
        }
        // A blank translation leaves the old hash in place, so a later one is still compared with
        // what was remembered before.
        if (target.trimmed().isEmpty() || *known == hash)
            return;
        *known = hash;
        edited.push_back({source.toString(), target.toString()});
    });
    forgetMarks();
    return edited;
}
