#pragma once
// One sentence of a pane: its first byte and its length, in bytes of the
// pane's GBK text. Entry k of the original pane pairs with entry k of the
// translation pane.

#include <cstddef>
#include <cstdint>
#include <vector>

struct SentenceSpan
{
    int32_t start = 0;
    int32_t length = 0;

    int32_t end() const { return start + length; }
    bool operator==(const SentenceSpan&) const = default;
};

using SentenceTable = std::vector<SentenceSpan>;
