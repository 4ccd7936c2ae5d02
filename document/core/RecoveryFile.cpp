/*
 * Saves both panes' texts, their sentence spans and the translation state as a versioned binary
 * stream, and restores them with checks on what was read. put and get must handle the same fields
 * in the same order, as must encode and decode, because the stream carries no field names. Damage
 * to the stream's structure rejects the whole file, while out-of-range values fall back to
 * defaults and the texts survive.
 */
#include "RecoveryFile.h"

#include "CodePage.h"
#include "GbkPositionMap.h"

#include <QDataStream>
#include <QIODevice>

namespace {

constexpr quint32 kMagic = 0x50585243; // "PXRC"
// decode accepts only this exact number, so a changed field layout needs a new one.
constexpr quint32 kVersion = 1;

void put(QDataStream& out, const RecoveredText& t)
{
    out << t.text << qint32(t.codePage) << bool(t.modified) << quint32(t.sentences.size());
    for (const SentenceSpan& e : t.sentences)
        out << qint32(e.start) << qint32(e.length);
}

bool get(QDataStream& in, RecoveredText& t)
{
    qint32 codePage = 0;
    quint32 count = 0;
    in >> t.text >> codePage >> t.modified >> count;
    // Bounds the count before memory is reserved for it: a text of 3 units may have at most 4
    // spans.
    if (in.status() != QDataStream::Ok || count > quint32(t.text.size()) + 1)
        return false;
    // A code page of none of the encodings would be shown as one and saved as another.
    t.codePage = CodePage::toEncodingIndex(codePage) >= 0 ? codePage : CodePage::Gbk;
    t.sentences.reserve(count);
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 start = 0;
        qint32 length = 0;
        in >> start >> length;
        t.sentences.push_back({start, length});
    }
    return in.status() == QDataStream::Ok;
}

// Entries in order, inside the text.
bool fits(const RecoveredText& t)
{
    const qint64 bytes = GbkPositionMap::textBytes(t.text);
    qint64 last = 0;
    for (const SentenceSpan& e : t.sentences) {
        // Starting last at 0 also rejects negative starts. Spans may overlap, as only their starts
        // are compared. The sum is taken in 64 bits so that it cannot overflow; in a text of 2
        // bytes, start 1 with length 2 is refused.
        if (e.start < last || e.length < 0 || qint64(e.start) + e.length > bytes)
            return false;
        last = e.start;
    }
    return true;
}

} // namespace

namespace RecoveryFile {

QByteArray encode(const RecoveryState& state)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Fixes how Qt types are serialised whatever Qt the program runs with; decode must set the
    // same version.
    out.setVersion(QDataStream::Qt_6_4);
    out << kMagic << kVersion;
    put(out, state.original);
    put(out, state.translation);
    out << qint32(state.direction) << qint32(state.transState) << state.translated
        << state.neverTranslated << state.pathName << state.title << qint32(state.saveKind);
    return bytes;
}

std::optional<RecoveryState> decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 magic = 0;
    quint32 version = 0;
    in >> magic >> version;
    if (magic != kMagic || version != kVersion)
        return std::nullopt;
    RecoveryState state;
    if (!get(in, state.original) || !get(in, state.translation))
        return std::nullopt;
    qint32 direction = 0;
    qint32 transState = 0;
    qint32 saveKind = -1;
    in >> direction >> transState >> state.translated >> state.neverTranslated >> state.pathName >>
        state.title >> saveKind;
    // Leftover bytes count as damage too, not just a stream that ends early.
    if (in.status() != QDataStream::Ok || !in.atEnd())
        return std::nullopt;
    // Directions run from 0 to 5; anything else becomes 0.
    state.direction = direction >= 0 && direction < 6 ? direction : 0;
    state.transState = transState == 1   ? TransState::Stopped
                       : transState == 2 ? TransState::Completed
                                         : TransState::NeverRun;
    state.saveKind = saveKind >= -1 && saveKind <= 2 ? saveKind : -1;
    // Spans of the two panes are paired by index, so unequal counts or a misplaced span on either
    // side discard both lists.
    if (state.original.sentences.size() != state.translation.sentences.size() ||
        !fits(state.original) || !fits(state.translation)) {
        // The texts are what matters; without their pairing they start untranslated.
        state.original.sentences.clear();
        state.translation.sentences.clear();
        state.transState = TransState::NeverRun;
        state.translated = false;
    }
    return state;
}

} // namespace RecoveryFile
