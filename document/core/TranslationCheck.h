#pragma once
// The check of a translation before it is delivered: the pairs that look
// wrong, each with what is suspicious about it. A translation that is empty,
// that equals its source, that keeps characters of the source's script (kana
// or English words in Chinese, Chinese in English), that loses or changes a
// technical token of the source (a number, URL, path, option, file or
// identifier), or whose length is far from the document's usual ratio.

#include "TranslationMemory.h"

#include <QString>
#include <vector>

enum class CheckKind
{
    EmptyTranslation,
    SameAsSource,
    SourceScriptKept,
    TokenLost,
    LengthRatio,
};

struct CheckFinding
{
    int index = 0; // the pair's place in the document
    CheckKind kind = CheckKind::EmptyTranslation;
    QString detail; // the token or characters concerned, when there are some

    bool operator==(const CheckFinding&) const = default;
};

// A length ratio further than this factor from the document's median is reported.
inline constexpr double kRatioFactor = 3.0;

std::vector<CheckFinding> CheckTranslation(int direction, const std::vector<MemoryPair>& pairs);

// The finding as the check panel shows it.
QString DescribeFinding(const CheckFinding& finding);
