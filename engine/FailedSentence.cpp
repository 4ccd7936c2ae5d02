#include "FailedSentence.h"

#include <QCoreApplication>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(FailedSentence)
};

constexpr int kShownCharacters = 20;
} // namespace

QString failedSentenceQuestion(int units, int line, QStringView sentence)
{
    QString shown = sentence.toString().simplified();
    if (shown.size() > kShownCharacters) {
        // Never end the excerpt between the halves of a surrogate pair.
        int cut = kShownCharacters;
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QStringLiteral("…");
    }
    return Tr::tr("翻译句子失败：第 %1 行“%2”，该句长度为 %3 字。\n还要继续翻译吗？")
        .arg(line)
        .arg(shown)
        .arg(units);
}
