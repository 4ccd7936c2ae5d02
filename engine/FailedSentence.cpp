/*
 * Words the question put to the user after a failed sentence, with a one-line excerpt, its
 * position and length, and the engine's reason once FailureReason has cleaned it.
 */
#include "FailedSentence.h"

#include <QCoreApplication>

namespace {
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(FailedSentence)
};

constexpr int kShownCharacters = 20;
} // namespace

std::u16string FailureReason(std::u16string_view raw)
{
    constexpr std::size_t kLongest = 300;
    std::u16string reason;
    // Control characters, line breaks included, become spaces, so a reason of only these trims to
    // nothing and its clause is left out.
    for (const char16_t c : raw.substr(0, kLongest))
        reason += c < 0x20 ? u' ' : c;
    const auto first = reason.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    return reason.substr(first, reason.find_last_not_of(u' ') - first + 1);
}

QString failedSentenceQuestion(int units, int line, QStringView sentence,
                               std::u16string_view reason)
{
    QString shown = sentence.toString().simplified();
    if (shown.size() > kShownCharacters) {
        // Never end the excerpt between the halves of a surrogate pair.
        int cut = kShownCharacters;
        // A pair at indexes 19 and 20 moves the cut from 20 to 19.
        if (shown.at(cut - 1).isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QStringLiteral("…");
    }
    const QString why =
        FailureReason(reason).empty()
            ? QString()
            : Tr::tr("（原因：%1）").arg(QString::fromStdU16String(FailureReason(reason)));
    return Tr::tr("翻译句子失败：第 %1 行“%2”，该句长度为 %3 字%4。\n还要继续翻译吗？")
        .arg(line)
        .arg(shown)
        .arg(units)
        .arg(why);
}
