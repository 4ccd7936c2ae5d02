// The check of a translation over 100,000 sentence pairs of generated English
// with Chinese-like translations (some of them faulty), against a bare loop
// that only reads every character of the pairs once. Target: under 1 s.
//
//   bench_translationcheck [--sentences 100000]

#include "BenchText.h"
#include "EngineCatalog.h"
#include "TranslationCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    int sentences = 100000;
    const QStringList args = app.arguments();
    const qsizetype at = args.indexOf(QStringLiteral("--sentences"));
    if (at >= 0 && at + 1 < args.size())
        sentences = args[at + 1].toInt();
    const QString text = BenchText::paragraphsOfSentences(sentences);
    std::vector<MemoryPair> pairs;
    pairs.reserve(std::size_t(sentences));
    for (const QStringView line : QStringView(text).split(u"\r\n", Qt::SkipEmptyParts)) {
        for (const QStringView sentence : line.split(u". ", Qt::SkipEmptyParts)) {
            const int k = int(pairs.size());
            // Every 50th faulty in one of the ways the check looks for.
            QString target =
                QStringLiteral("这是第%1个句子的译文，内容与原文相当，长度也相近。").arg(k);
            if (k % 50 == 1)
                target.clear();
            else if (k % 50 == 2)
                target = sentence.toString();
            pairs.push_back({sentence.toString() + QStringLiteral(" version %1.").arg(k), target});
        }
    }
    QElapsedTimer timer;
    timer.start();
    qsizetype units = 0;
    for (const MemoryPair& pair : pairs)
        for (const QChar c : pair.source + pair.target)
            units += c.isSpace() ? 0 : 1;
    const double bare = double(timer.nsecsElapsed()) / 1e9;
    timer.restart();
    const std::vector<CheckFinding> findings = CheckTranslation(EngineCatalog::EnToHans, pairs);
    const double check = double(timer.nsecsElapsed()) / 1e9;
    std::printf("target: under 1 s for 100,000 pairs\n"
                "%zu pairs (%lld non-blank units): check %.3f s, %zu findings; "
                "bare read %.3f s (ratio %.1f)\n",
                pairs.size(), static_cast<long long>(units), check, findings.size(), bare,
                check / bare);
    return 0;
}
