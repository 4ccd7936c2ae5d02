// Writes and reads exchange files for check_exchange.py, which checks them
// with an independent reader:
//   exchange_tool write <folder>        pairs.tmx, pairs.xlf and pairs.json (what they
//                                       should hold, and how many characters each left out)
//   exchange_tool readtmx <file>        the pairs read, as JSON on stdout
//   exchange_tool readxliff <file>

#include "EngineCatalog.h"
#include "ExchangeFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

// Handed to the writers and the readers alike, so a file made by "write" is read back with the
// direction it was written with.
constexpr int kDirection = EngineCatalog::EnToHans;

// main() lists these pairs as expected without any change, so their text must come through
// exactly. Characters that XML forbids belong in forbiddenPair(), whose count is the only one
// expectedLeftOut reports.
std::vector<MemoryPair> trickyPairs()
{
    return {
        {QStringLiteral("Hello world. "), QStringLiteral("你好，世界。")},
        {QStringLiteral("if (a < b && c > d) { x = \"y\"; }"),
         QStringLiteral("如果 a < b && c > d，则 x = \"y\"；'单引号'")},
        {QStringLiteral("Emoji \U0001F600 and \U0002000B outside the BMP."),
         QStringLiteral("表情 \U0001F600 和 \U0002000B 在基本平面之外。")},
        {QStringLiteral("A CDATA end ]]> and &amp; as text."),
         QStringLiteral("CDATA 结尾 ]]> 和文字 &amp;。")},
        {QStringLiteral("  Leading blanks."), QStringLiteral("  前导空格。")},
    };
}

// Characters XML 1.0 forbids, as a pair has them and as the files should hold it.
struct ForbiddenPair
{
    MemoryPair written;
    MemoryPair expected;
    int leftOut = 0;
};

// Four units go from each side: U+0007, U+000B, U+001F and a lone high surrogate from the source;
// U+FFFE, U+0001, a lone low surrogate and U+FFFF from the target, 8 in all. The tab and the
// emoji's paired surrogates are legal and must stay.
ForbiddenPair forbiddenPair()
{
    const QChar lone = QChar(char16_t(0xD800));
    return {{QStringLiteral("Bell\u0007 and\u000B vertical tab\u001F.") + lone,
             QStringLiteral("\uFFFE铃\tTab\u0001") + QChar(char16_t(0xDC00)) +
                 QStringLiteral("\uFFFF。\U0001F600")},
            {QStringLiteral("Bell and vertical tab."), QStringLiteral("铃\tTab。\U0001F600")},
            8};
}

// A short write counts as a failure too. The folder must exist, since opening a file does not
// create it.
bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Returns the exit code. The error goes to stderr, so stdout holds nothing but JSON; a file read
// without pairs prints an empty array and gives 0.
int printPairs(const std::optional<std::vector<ExchangePair>>& pairs, const QString& error)
{
    if (!pairs) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    QJsonArray array;
    for (const ExchangePair& pair : *pairs)
        array.append(QJsonObject{{QStringLiteral("index"), pair.index},
                                 {QStringLiteral("source"), pair.source},
                                 {QStringLiteral("target"), pair.target}});
    const QByteArray json = QJsonDocument(array).toJson();
    std::fwrite(json.data(), 1, std::size_t(json.size()), stdout);
    return 0;
}

} // namespace

// Exit code 1 means a file could not be opened, read as pairs or written; 2 means a wrong argument
// count or mode.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return 2;
    const QString& mode = args[1];
    if (mode == u"write") {
        std::vector<MemoryPair> pairs = trickyPairs();
        QJsonArray expected;
        for (const MemoryPair& pair : pairs)
            expected.append(QJsonArray{pair.source, pair.target});
        const ForbiddenPair forbidden = forbiddenPair();
        pairs.push_back(forbidden.written);
        expected.append(QJsonArray{forbidden.expected.source, forbidden.expected.target});
        int tmxLeftOut = -1;
        int xliffLeftOut = -1;
        const QByteArray tmx = ExchangeFile::writeTmx(kDirection, pairs, &tmxLeftOut);
        // A file name may hold a control character too.
        const QByteArray xliff = ExchangeFile::writeXliff(
            kDirection, QStringLiteral("doc\u0002.txt"), pairs, &xliffLeftOut);
        const QJsonObject written{{QStringLiteral("pairs"), expected},
                                  {QStringLiteral("tmxLeftOut"), tmxLeftOut},
                                  {QStringLiteral("xliffLeftOut"), xliffLeftOut},
                                  {QStringLiteral("expectedLeftOut"), forbidden.leftOut}};
        const QString folder = args[2] + QLatin1Char('/');
        // The first failure ends the chain, so pairs.json is written only after both exchange
        // files.
        const bool ok =
            writeFile(folder + QStringLiteral("pairs.tmx"), tmx) &&
            writeFile(folder + QStringLiteral("pairs.xlf"), xliff) &&
            writeFile(folder + QStringLiteral("pairs.json"), QJsonDocument(written).toJson());
        return ok ? 0 : 1;
    }
    QFile file(args[2]);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray bytes = file.readAll();
    QString error;
    // printPairs() takes the error by reference, so it sees the message set during the read,
    // whichever argument is evaluated first.
    if (mode == u"readtmx")
        return printPairs(ExchangeFile::readTmx(bytes, kDirection, error), error);
    if (mode == u"readxliff")
        return printPairs(ExchangeFile::readXliff(bytes, kDirection, error), error);
    return 2;
}
