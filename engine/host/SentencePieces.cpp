/*
 * Cuts a sentence at its NUL units, then each run by length. The pieces are views into the
 * caller's text, which must outlive them.
 */
#include "SentencePieces.h"

namespace {

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

void splitByLength(std::u16string_view run, std::size_t maxUnits,
                   std::vector<std::u16string_view>& pieces)
{
    while (run.size() > maxUnits) {
        // The blank stays at the end of its piece: with a limit of 5, "ab cdefg" gives "ab " and
        // "cdefg".
        std::size_t cut = maxUnits;
        while (cut > 0 && !isBlank(run[cut - 1]))
            --cut;
        if (cut == 0)
            cut = maxUnits;
        // A surrogate pair stays whole.
        if (cut > 1 && run[cut] >= 0xDC00 && run[cut] <= 0xDFFF)
            --cut;
        pieces.push_back(run.substr(0, cut));
        run.remove_prefix(cut);
    }
    if (!run.empty())
        pieces.push_back(run);
}

} // namespace

std::vector<std::u16string_view> SentencePieces(std::u16string_view sentence, std::size_t maxUnits)
{
    std::vector<std::u16string_view> pieces;
    // With a limit of 0 splitByLength() would take nothing off the run and never end.
    if (maxUnits == 0)
        maxUnits = 1;
    while (!sentence.empty()) {
        const std::size_t nul = sentence.find(char16_t(0));
        const std::u16string_view run = sentence.substr(0, nul);
        splitByLength(run, maxUnits, pieces);
        if (nul == std::u16string_view::npos)
            break;
        sentence.remove_prefix(nul + 1);
    }
    return pieces;
}
