#pragma once
// One direction's translation of a single sentence, from the lexicon and the
// glossaries that take precedence over it (user words first, then the
// professional glossaries).

#include "PreferredWords.h"

#include <string>
#include <string_view>

class Translator
{
public:
    virtual ~Translator() = default;

    // The form under which glossary words of the source language are looked up.
    virtual std::u16string sourceKey(std::u16string_view word) const = 0;
    // Never fails; unknown words come through in some readable form.
    virtual std::u16string translate(std::u16string_view sentence) = 0;

    // userCased: user words written with capitals, keyed by their own spelling.
    void setGlossaries(const CPreferredWords* user, const CPreferredWords* professional,
                       const CPreferredWords* userCased = nullptr)
    {
        m_user = user;
        m_professional = professional;
        m_userCased = userCased;
    }

protected:
    // User words win over professional words.
    const std::u16string* glossaryWord(std::u16string_view key) const
    {
        if (m_user)
            if (const std::u16string* hit = m_user->find(key))
                return hit;
        if (m_professional)
            return m_professional->find(key);
        return nullptr;
    }
    int glossaryLongest() const
    {
        int n = 0;
        if (m_user)
            n = m_user->longestKey();
        if (m_professional && m_professional->longestKey() > n)
            n = m_professional->longestKey();
        return n;
    }
    bool hasGlossaries() const
    {
        return (m_user && !m_user->isEmpty()) || (m_professional && !m_professional->isEmpty());
    }

    const CPreferredWords* m_user = nullptr;
    const CPreferredWords* m_professional = nullptr;
    const CPreferredWords* m_userCased = nullptr;
};
