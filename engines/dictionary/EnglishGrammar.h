#pragma once
// The English constructions whose Chinese is not word for word: contractions,
// negated auxiliaries, "there is no", locative prepositions that wrap their
// noun ("in the directory" is 目录中), and phrases of time that go first.

#include <string>
#include <string_view>

namespace EnglishGrammar {

// "couldn't" is "could not", "it's" is "it is"; the rest is unchanged.
std::u16string expandContractions(std::u16string_view text);

// A negated or fixed auxiliary phrase at the start of key (lower-case words
// joined by single spaces): the number of words it covers, and its Chinese.
int auxiliaryPhrase(std::u16string_view key, std::u16string_view& chinese);

bool isDeterminer(std::u16string_view lowerWord);
// Words before "of" that do not make "X of Y" into "Y的X" ("one of", "because of").
bool keepsOfInPlace(std::u16string_view lowerWord);

struct Locative
{
    std::u16string_view before; // before the noun when it says where something happens
    std::u16string_view after;  // after the noun
    bool temporal = false;      // says when, so it never qualifies a noun
};
// "in" is 在…中, "before" 在…之前; empty for other words.
Locative locative(std::u16string_view lowerWord);

// A phrase of time at the end of key's words, as (words, Chinese); 0 words when none.
int trailingTimePhrase(std::u16string_view key, std::u16string_view& chinese);

} // namespace EnglishGrammar
