#pragma once
// Chinese puts what qualifies a noun before it: "the name of the package" is
// 软件包的名称, "the files in the directory" 目录中的文件, "installed by the
// administrator" 被管理员安装. The translation is written left to right; this
// keeps where the current noun phrase began, lifts it out when "of" or a
// locative preposition follows, and puts it back after the phrase that
// qualifies it once that phrase ends.

#include "OutputText.h"

#include <string>
#include <vector>

class NounPhraseOrder
{
public:
    explicit NounPhraseOrder(OutputText& out) : m_out(out) {}

    // A determiner: a noun phrase begins here.
    void determiner()
    {
        m_start = m_out.size();
        m_words = 0;
        m_determined = true;
    }
    // Before a content word is written. Without a determiner only the last
    // word is taken for the noun: the words before it may be its verb.
    void content()
    {
        if (m_start == kNone || !m_determined) {
            m_start = m_out.size();
            m_words = 0;
        }
        ++m_words;
    }
    // A name after a noun belongs to it: "package %s", "file foo.txt".
    void name()
    {
        if (m_start == kNone) {
            m_start = m_out.size();
            m_words = 0;
        }
        ++m_words;
    }
    // Content words of the phrase being written.
    int words() const { return m_start == kNone ? 0 : m_words; }
    bool hasPending() const { return !m_pending.empty(); }

    // "X of Y": false when there is no X to move.
    bool of() { return lift(u"", u"的"); }
    // "X in Y" is Y中的X; without an X it says where: 在Y中.
    void locative(std::u16string_view before, std::u16string_view after, bool temporal)
    {
        if (temporal || !m_determined || !lift(after, u"的")) {
            // It says where or when of all that came before: that ends here.
            boundary();
            m_out.word(before);
            m_pending.push_back({std::u16string(), std::u16string(after), {}});
            m_start = kNone;
            m_determined = false;
        }
    }
    // "packages which require X" is 需要X的软件包: the clause qualifies the noun.
    bool relative() { return lift(u"", u"的"); }
    // "tools for KDE" is 用于KDE的工具: the purpose goes first with its own word.
    // Only for a noun phrase with a determiner or one that opens the sentence.
    bool purpose(std::u16string_view word)
    {
        // A title made of nouns alone ("photo management application for KDE") is one phrase.
        if (!m_determined && m_fromStart && m_start != kNone)
            m_start = 0;
        if (!(m_determined || m_start == 0) || !lift(u"", u"的"))
            return false;
        m_out.word(word);
        return true;
    }
    // A verb that waits for its agent: "installed by root" is 由root安装.
    void verbAfterAgent(std::u16string verb)
    {
        m_pending.push_back({std::move(verb), {}, {}});
        m_start = kNone;
        m_determined = false;
    }
    // The end of a phrase: everything lifted goes back, innermost first.
    void boundary()
    {
        m_fromStart = false;
        while (!m_pending.empty()) {
            const Pending p = std::move(m_pending.back());
            m_pending.pop_back();
            m_out.word(p.after);
            m_out.word(p.join);
            m_out.word(p.moved);
        }
        m_start = kNone;
        m_words = 0;
        m_determined = false;
    }

private:
    static constexpr size_t kNone = size_t(-1);
    struct Pending
    {
        std::u16string moved;
        std::u16string after;
        std::u16string_view join;
    };

    OutputText& m_out;
    size_t m_start = kNone;
    int m_words = 0;
    bool m_determined = false;
    bool m_fromStart = true; // nothing but content words since the sentence began
    std::vector<Pending> m_pending;

    bool lift(std::u16string_view after, std::u16string_view join)
    {
        if (m_start == kNone || m_start >= m_out.size() || m_words == 0)
            return false;
        std::u16string& text = m_out.text();
        m_pending.push_back({text.substr(m_start), std::u16string(after), join});
        text.resize(m_start);
        m_start = m_out.size();
        m_words = 0;
        m_determined = true; // what follows is the qualifying noun phrase
        return true;
    }
};
