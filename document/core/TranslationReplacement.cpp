/*
 * Rebuilds a translation in one left-to-right pass over its sentence table, copying gaps and
 * sentences while it measures their new byte positions.
 */
#include "TranslationReplacement.h"

#include "ForwardMeasure.h"
#include "GbkPositionMap.h"

#include <algorithm>

ReplacedTranslation ReplaceTranslationSentences(const QString& translation,
                                                const SentenceTable& table,
                                                const std::map<int, QString>& replacements)
{
    ReplacedTranslation out;
    out.table.reserve(table.size());
    ForwardMeasure measure(translation);
    int unitsDone = 0;
    int bytesOut = 0;
    for (std::size_t k = 0; k < table.size(); ++k) {
        const SentenceSpan& entry = table[k];
        // Holding the start at unitsDone keeps the pass from running backwards: an entry that
        // overlaps the one before it begins where that one ended, so no unit is copied twice.
        const int a = std::max(measure.unitsAt(std::max(entry.start, 0)), unitsDone);
        const int b = std::max(measure.unitsAt(std::max(entry.end(), entry.start)), a);
        // The gap before the sentence, as it was.
        const QStringView gap = QStringView(translation).mid(unitsDone, a - unitsDone);
        out.text += gap;
        bytesOut += GbkPositionMap::textBytes(gap);
        const auto replaced = replacements.find(int(k));
        const QStringView sentence = replaced != replacements.end()
                                         ? QStringView(replaced->second)
                                         : QStringView(translation).mid(a, b - a);
        const int bytes = GbkPositionMap::textBytes(sentence);
        out.text += sentence;
        // An entry is added for each k, even for an empty sentence, or the later ones would lose
        // their partners. After a 2-byte gap, a 4-byte sentence gives {2, 4}, and the next gap
        // starts at 6.
        out.table.push_back({bytesOut, bytes});
        bytesOut += bytes;
        unitsDone = b;
    }
    out.text += QStringView(translation).mid(unitsDone);
    return out;
}
