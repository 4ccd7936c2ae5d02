#pragma once
// Converts between Simplified and Traditional Chinese with a phrase and
// character table from the lexicon, longest match first.

#include "MappedLexicon.h"

#include <string>
#include <string_view>

class ScriptConverter
{
public:
    ScriptConverter() = default;
    explicit ScriptConverter(LexiconTable table) : m_table(table) {}

    bool isEmpty() const { return m_table.isEmpty(); }
    std::u16string convert(std::u16string_view text) const;

private:
    LexiconTable m_table;
};
