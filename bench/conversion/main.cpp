// GBK -> UTF-16 -> GBK through CWideText (and the CodePage fast paths) on a
// large mixed Chinese/ASCII text, against a bare ICU ucnv_convert of the same
// data. Prints MB/s and the ratio of the times.

#include "CodePage.h"
#include "WideText.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <unicode/ucnv.h>
#include <vector>

namespace {

// Of ten equally likely kinds, six add a run of 1 to 12 double-byte characters, three an ASCII
// word and one a full stop with a line end. The fixed seed gives the same bytes on every run, so
// figures can be compared. The text can pass size by at most 23 bytes, which the 64 spare bytes
// cover.
QByteArray makeText(qsizetype size)
{
    static const char* const words[] = {"the ",  "engine ", "translates ", "text, ",
                                        "2026 ", "ok. ",    "file.txt ",   "(GBK) "};
    QRandomGenerator random(20261218);
    QByteArray text;
    text.reserve(size + 64);
    while (text.size() < size) {
        const quint32 kind = random.bounded(10);
        if (kind < 6) {
            // A run of GB2312 characters.
            const int run = 1 + int(random.bounded(12));
            for (int i = 0; i < run; ++i) {
                // bounded() excludes its upper limit, hence the + 1: lead bytes run from 0xB0 to
                // 0xF7 and trail bytes from 0xA1 to 0xFE, both ends included.
                text += char(0xB0 + random.bounded(0xF7 - 0xB0 + 1));
                text += char(0xA1 + random.bounded(0xFE - 0xA1 + 1));
            }
        } else if (kind < 9) {
            text += words[random.bounded(8)];
        } else {
            text += "\xA1\xA3\r\n"; // "。" and a line end
        }
    }
    return text;
}

double seconds(const std::function<void()>& work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

// Takes a copy, so sorting leaves the caller's list in round order; the per-round ratios depend on
// that. With 11 values it returns the sixth.
double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main()
{
    const qsizetype size = 50 * 1024 * 1024;
    const QByteArray gbk = makeText(size);
    const double megabytes = double(gbk.size()) / (1024.0 * 1024.0);
    const int rounds = 11;
    // Once false it stays false, so one bad round trip in any round fails the program. The
    // comparison runs inside the timed work of all three ways and so adds about the same to each.
    bool same = true;
    std::vector<char> target(std::size_t(gbk.size()) * 2 + 16);

    const auto viaWideText = [&] {
        CWideText text;
        text.SetNarrow(gbk.constData(), int(gbk.size()), CodePage::Gbk);
        const char* back = text.ToNarrow(CodePage::Gbk);
        same = same && QByteArrayView(back, text.NarrowLength()) == gbk;
    };
    const auto viaCodePage = [&] {
        const QString wide = CodePage::decode(gbk, CodePage::Gbk);
        same = same && CodePage::encode(wide, CodePage::Gbk) == gbk;
    };
    // ICU pivots through UTF-16 even with the same charset on both sides, so this is the same
    // round trip as the other two.
    const auto bareIcu = [&] {
        UErrorCode status = U_ZERO_ERROR;
        const int32_t written =
            ucnv_convert("windows-936-2000", "windows-936-2000", target.data(),
                         int32_t(target.size()), gbk.constData(), int32_t(gbk.size()), &status);
        same = same && U_SUCCESS(status) && QByteArrayView(target.data(), written) == gbk;
    };

    // Interleaved, so that a busy moment on the machine hits all three alike.
    std::vector<double> wideTimes, codePageTimes, bareTimes;
    for (int round = 0; round < rounds; ++round) {
        bareTimes.push_back(seconds(bareIcu));
        wideTimes.push_back(seconds(viaWideText));
        codePageTimes.push_back(seconds(viaCodePage));
    }
    const double wideText = median(wideTimes);
    const double qstringPath = median(codePageTimes);
    const double bare = median(bareTimes);
    std::vector<double> pairedRatios;
    // Divides times taken in the same round, so load that slowed both largely cancels out, which a
    // ratio of two separate medians cannot promise.
    for (int round = 0; round < rounds; ++round)
        pairedRatios.push_back(wideTimes[std::size_t(round)] / bareTimes[std::size_t(round)]);

    std::printf("text: %.1f MB of GBK, median of %d rounds\n", megabytes, rounds);
    std::printf("CWideText SetNarrow + ToNarrow : %8.1f MB/s\n", megabytes / wideText);
    std::printf("CodePage decode + encode       : %8.1f MB/s\n", megabytes / qstringPath);
    std::printf("bare ICU ucnv_convert          : %8.1f MB/s\n", megabytes / bare);
    std::printf("ratio CWideText / bare ICU     : %8.2f (target <= 1.2)\n", wideText / bare);
    std::printf("ratio CodePage / bare ICU      : %8.2f\n", qstringPath / bare);
    std::printf("median of per-round ratios     : %8.2f (CWideText / bare ICU)\n",
                median(pairedRatios));
    std::printf("round trip exact               : %s\n", same ? "yes" : "NO");
    // Only an inexact round trip fails the program; a missed speed target is just printed.
    return same ? 0 : 1;
}
