#pragma once
// How one sentence reaches an engine: in pieces it can take whole. A NUL unit
// would end the sentence for the engine and lose the rest, so the text is
// split there (the NUL itself is no text and is left out); a run longer than
// kMaxPieceUnits is split after the last blank before the limit (or at the
// limit when there is none). Translating the pieces in order and joining the
// results translates the whole sentence; nothing is cut.

#include <string_view>
#include <vector>

// Far above any real sentence, far below what an engine's buffers risk.
constexpr std::size_t kMaxPieceUnits = std::size_t(1) << 20;

// The pieces in order; empty pieces are left out.
std::vector<std::u16string_view> SentencePieces(std::u16string_view sentence,
                                                std::size_t maxUnits = kMaxPieceUnits);
