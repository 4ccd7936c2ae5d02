#pragma once
// Assembles a translation piece by piece, putting a space only where two
// Latin words or numbers would otherwise run together.

#include "TextUnits.h"

#include <string>
#include <string_view>

class OutputText
{
public:
    // wordSpacing: the target language separates all words by spaces.
    // allAlphabets: the pieces are whole words, so those of any alphabet that
    // spaces its words are kept apart too ("José Müller", "Привет мир"), not
    // only ASCII ones; a tagger that cuts inside such words must not ask it.
    explicit OutputText(bool wordSpacing, bool allAlphabets = false)
        : m_wordSpacing(wordSpacing), m_bAllAlphabets(allAlphabets)
    {
    }

    void word(std::u16string_view piece)
    {
        if (piece.empty())
            return;
        if (!m_text.empty() && needsSpace(piece.front()))
            m_text += u' ';
        m_text += piece;
        m_noSpaceNext = false;
    }
    // Punctuation that hugs the word before it (",", ")", "。").
    void closing(std::u16string_view piece)
    {
        while (m_wordSpacing && !m_text.empty() && m_text.back() == u' ')
            m_text.pop_back();
        m_text += piece;
        m_noSpaceNext = false;
    }
    // Punctuation that hugs the word after it ("(", an opening quote).
    void opening(std::u16string_view piece)
    {
        if (m_wordSpacing && !m_text.empty() && !endsWithBreakOrSpace())
            m_text += u' ';
        m_text += piece;
        m_noSpaceNext = true;
    }
    void raw(std::u16string_view piece)
    {
        m_text += piece;
        m_noSpaceNext = true;
    }
    // Chinese pieces moved in front of words already written (word order).
    void insertAt(size_t position, std::u16string_view piece)
    {
        if (position >= m_text.size())
            word(piece);
        else
            m_text.insert(position, piece);
    }
    size_t size() const { return m_text.size(); }
    std::u16string& text() { return m_text; }

private:
    std::u16string m_text;
    bool m_wordSpacing;
    bool m_bAllAlphabets;
    bool m_noSpaceNext = false;

    bool endsWithBreakOrSpace() const
    {
        const char16_t c = m_text.back();
        return TextUnits::isSpace(c) || TextUnits::isLineBreak(c);
    }
    bool needsSpace(char16_t next) const
    {
        if (m_noSpaceNext || endsWithBreakOrSpace())
            return false;
        const char16_t last = m_text.back();
        if (m_wordSpacing)
            return true;
        if (m_bAllAlphabets)
            return TextUnits::partsWordsWithSpaces(last) && TextUnits::partsWordsWithSpaces(next);
        return TextUnits::isAsciiAlnum(last) && TextUnits::isAsciiAlnum(next);
    }
};
