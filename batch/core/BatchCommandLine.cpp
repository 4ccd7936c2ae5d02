/*
 * Turns the arguments of a windowless call into a BatchJob, runs it on the calling thread and
 * returns the exit status. wants() reads only the raw argv, so it can be asked before an
 * application object exists; run() then builds one and parses. The checks go one after another,
 * and the first that fails prints its reason to stderr and ends with 2 before a source is
 * translated. A finished job goes to a console host, which the run reports to and asks. Signals
 * reach the run through one global pointer, set just around the work.
 */
#include "BatchCommandLine.h"

#include "ArgumentPaths.h"
#include "BatchRun.h"
#include "CodePage.h"
#include "CommandLineBatchHost.h"
#include "EngineCatalog.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Lends the free functions here a tr() in the context CBatchCommandLine, so their texts are looked
// up under that class name.
struct Tr
{
    Q_DECLARE_TR_FUNCTIONS(CBatchCommandLine)
};

// A signal handler is given nothing but the signal number, so the run it should stop has to be
// reachable from here. Null except while run() has its handlers installed.
CBatchRun* g_pInterrupted = nullptr;

// Ended by any of these, the run stops as after Ctrl+C; killed, it would
// leave the temporary files of the outputs it was writing.
constexpr std::array kStopSignals{SIGINT, SIGTERM, SIGHUP};

extern "C" void onInterrupt(int signal)
{
    // A second one ends the program at once.
    std::signal(signal, SIG_DFL);
    // requestStop() only exchanges the run state from Running to Stopping. The run's own thread
    // notices that at the next file or sentence and lets the host confirm, so no output is touched
    // from inside the handler.
    if (g_pInterrupted)
        g_pInterrupted->requestStop();
}

void print(std::FILE* stream, const QString& text)
{
    // Written as UTF-8 whatever the locale, and flushed at once so that text sent to stdout and
    // stderr appears in the order it was printed.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString helpText()
{
    // Defaults, ranges and exit statuses are spelled out again in this text; a change to the
    // options or to the return values in run() has to be made here too.
    return Tr::tr(
        "用法：\n"
        "  parlex [文件]                  打开程序（并翻译所给的文件：有字节序标记、是没有\n"
        "                                 字节序标记的 UTF-16 或是 UTF-8（个别字节有误也算）\n"
        "                                 时按其编码，否则按 GBK）\n"
        "  parlex --batch [选项] 文件...  批量翻译文件，不打开窗口\n"
        "  parlex --help                  显示本说明\n"
        "\n"
        "批量翻译选项：\n"
        "  -o, --output <目录>            译文文件存储目录（必需，不存在时创建）\n"
        "  -d, --direction <方向>         翻译方向：EnHans（英文=>简体中文，默认）、EnHant、\n"
        "                                 JaHans、JaHant、HansEn、HantEn，或其序号 0-5\n"
        "  -c, --with-source              原文及译文一起对照存档：每行原文（原编码）之下\n"
        "                                 是其译文和一个空行\n"
        "  --join-wrapped-lines           合并折行：同一段中折开的各行（中间没有空行、不缩进、\n"
        "                                 不是列表或表格的行）作为一段翻译，译文每段一行\n"
        "  --source-encoding <编码>       原文编码：GBK、BIG5、SHIFT-JIS、UTF-8、UTF-16；\n"
        "                                 不给时逐个文件检测（有字节序标记、是没有字节序\n"
        "                                 标记的 UTF-16 或是 UTF-8（个别字节有误也算）时按\n"
        "                                 其编码，否则按 GBK）；字节序标记总是优先\n"
        "  --target-encoding <编码>       译文编码：GBK（默认）、BIG5、SHIFT-JIS、UTF-8、\n"
        "                                 UTF-16\n"
        "  --existing <skip|overwrite>    译文文件已存在时略过（默认）或覆盖\n"
        "  -j, --jobs <数目>              同时翻译的文件数（默认为处理器核数）；报告和统计\n"
        "                                 仍按文件顺序\n"
        "\n"
        "每个原文文件译为输出目录中的同名文件，行尾与原文相同（混合时取最多的一种）。翻译失败的句子"
        "被略去并\n"
        "报告；翻译失败的文件（所有句子都翻译失败的也算，不写出译文文件）被报告，其余文件\n"
        "照常翻译。译文编码无法表示的字符写成“?”，原文中不是有效原文编码的字节成了“\uFFFD”，\n"
        "每个这样的文件都被报告。进度写到标准错误，统计信息写到标准输出。Ctrl+C（或\n"
        "SIGTERM、SIGHUP）中止翻译，已写出的部分保留。\n"
        "\n"
        "退出状态：0 全部文件完整翻译成功；1 有文件未翻译（失败、略过或引擎未安装）、\n"
        "有句子被略去、有字符写成了“?”或原文有无法解码的字节；2 参数错误。\n");
}

int direction(const QString& value)
{
    // A number is taken as a catalogue index and never tried as a name, so one out of range gives
    // -1 at once. Names match in any case: "enhans" finds the same direction as "EnHans".
    bool number = false;
    const int index = value.toInt(&number);
    if (number)
        return EngineCatalog::isValid(index) ? index : -1;
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        if (value.compare(QLatin1String(EngineCatalog::engineCode(d)), Qt::CaseInsensitive) == 0)
            return d;
    }
    return -1;
}

int encoding(const QString& value)
{
    // Same rule as for directions: "3" is the index of UTF-8, while a number outside the table
    // gives -1. run() treats a negative result as an unknown encoding.
    bool number = false;
    const int index = value.toInt(&number);
    if (number)
        return index >= 0 && index < CodePage::kEncodingCount ? index : -1;
    return CodePage::encodingIndexOfName(value);
}

int usageError(const QString& message)
{
    print(stderr, QStringLiteral("parlex: %1\n").arg(message));
    print(stderr, Tr::tr("用 parlex --help 查看用法。\n"));
    return 2;
}

// The parser's own texts are English; say the same in the program's language.
QString parseError(const QCommandLineParser& parser)
{
    const QStringList unknown = parser.unknownOptionNames();
    if (!unknown.isEmpty()) {
        // Qt reports the name without its dashes, so they are put back by length: "x" becomes "-x"
        // and "foo" becomes "--foo".
        const QString& name = unknown.first();
        const QString dashes = name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--");
        return Tr::tr("未知的选项：%1").arg(dashes + name);
    }
    // The parser has no error code to tell these cases apart, so the start of its English text
    // decides, and the option's name is cut from between the first and last apostrophe. A text of
    // another form is passed on unchanged.
    const QString english = parser.errorText();
    const qsizetype open = english.indexOf(QLatin1Char('\''));
    const qsizetype close = english.lastIndexOf(QLatin1Char('\''));
    if (english.startsWith(QLatin1String("Missing value")) && open >= 0 && close > open)
        return Tr::tr("选项 %1 缺少值").arg(english.mid(open + 1, close - open - 1));
    if (english.startsWith(QLatin1String("Unexpected value")) && open >= 0 && close > open)
        return Tr::tr("选项 %1 不接受值").arg(english.mid(open + 1, close - open - 1));
    return english;
}

} // namespace

bool CBatchCommandLine::wants(int argc, char** argv)
{
    // Starts at 1 to pass over the program's name. After "--" only file names follow, so a file
    // that is itself called "--batch" does not start a batch run.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--") == 0)
            return false;
        if (std::strcmp(arg, "--batch") == 0 || std::strcmp(arg, "--help") == 0 ||
            std::strcmp(arg, "-h") == 0)
            return true;
    }
    return false;
}

int CBatchCommandLine::run(int argc, char** argv)
{
    // Has to exist before QCoreApplication::arguments() is read below.
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("parlex"));

    // Direction, target encoding and --existing carry default values, so value() answers for them
    // even when they are not given. The source encoding, the output folder and the number of jobs
    // have none and are tested for presence instead.
    QCommandLineParser parser;
    const QCommandLineOption batch(QStringLiteral("batch"));
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption output({QStringLiteral("o"), QStringLiteral("output")}, QString(),
                                    QStringLiteral("folder"));
    const QCommandLineOption dir({QStringLiteral("d"), QStringLiteral("direction")}, QString(),
                                 QStringLiteral("direction"), QStringLiteral("0"));
    const QCommandLineOption withSource(
        QStringList{QStringLiteral("c"), QStringLiteral("with-source")});
    const QCommandLineOption joinLines(QStringLiteral("join-wrapped-lines"));
    const QCommandLineOption srcEnc(QStringLiteral("source-encoding"), QString(),
                                    QStringLiteral("encoding"));
    const QCommandLineOption dstEnc(QStringLiteral("target-encoding"), QString(),
                                    QStringLiteral("encoding"), QStringLiteral("GBK"));
    const QCommandLineOption existing(QStringLiteral("existing"), QString(), QStringLiteral("mode"),
                                      QStringLiteral("skip"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")}, QString(),
                                  QStringLiteral("count"));
    parser.addOptions(
        {batch, help, output, dir, withSource, joinLines, srcEnc, dstEnc, existing, jobs});
    parser.addPositionalArgument(QStringLiteral("files"), QString());

    // parse() rather than process(), which would print Qt's own message and exit by itself. Help
    // is looked at next, before the required options, so "--help" works alone.
    if (!parser.parse(QCoreApplication::arguments()))
        return usageError(parseError(parser));
    if (parser.isSet(help)) {
        print(stdout, helpText());
        return 0;
    }
    // The parser would take the last of two values without a word.
    for (const QCommandLineOption* option : {&output, &dir, &srcEnc, &dstEnc, &existing, &jobs}) {
        // Repeating the same value is harmless: "-j 4 -j 4" leaves one entry, while "-j 4 -j 8"
        // leaves two and is refused.
        QStringList values = parser.values(*option);
        values.removeDuplicates();
        if (values.size() > 1)
            return usageError(Tr::tr("选项 --%1 给了不同的值：%2")
                                  .arg(option->names().constLast(), values.join(Tr::tr("、"))));
    }

    BatchJob job;
    job.direction = direction(parser.value(dir));
    if (job.direction < 0)
        return usageError(Tr::tr("未知的翻译方向：%1").arg(parser.value(dir)));
    // In the job -1 asks for detection, but encoding() also gives -1 for an unknown name. isSet()
    // keeps the two apart, so a misspelt encoding is an error and not a silent detection.
    job.srcCode = parser.isSet(srcEnc) ? encoding(parser.value(srcEnc)) : -1;
    if (parser.isSet(srcEnc) && job.srcCode < 0)
        return usageError(Tr::tr("未知的编码：%1").arg(parser.value(srcEnc)));
    job.dstCode = encoding(parser.value(dstEnc));
    if (job.dstCode < 0)
        return usageError(Tr::tr("未知的编码：%1").arg(parser.value(dstEnc)));
    const QString mode = parser.value(existing);
    if (mode != QLatin1String("skip") && mode != QLatin1String("overwrite"))
        return usageError(Tr::tr("--existing 只能是 skip 或 overwrite"));
    job.jobs = QThread::idealThreadCount();
    if (parser.isSet(jobs)) {
        bool number = false;
        job.jobs = parser.value(jobs).toInt(&number);
        if (!number || job.jobs < 1 || job.jobs > BatchJob::kMaxJobs)
            return usageError(Tr::tr("--jobs 应是 1 到 %1 之间的数").arg(BatchJob::kMaxJobs));
    }
    job.saveCompare = parser.isSet(withSource);
    job.joinWrappedLines = parser.isSet(joinLines);

    if (parser.value(output).isEmpty())
        return usageError(Tr::tr("请用 --output 指定译文文件存储目录"));
    const QString outDir = QFileInfo(parser.value(output)).absoluteFilePath();
    // Tested before mkpath() so that a plain file in the folder's place gets its own message.
    // mkpath() succeeds when the folder is already there.
    if (QFileInfo(outDir).exists() && !QFileInfo(outDir).isDir())
        return usageError(Tr::tr("%1 不是目录").arg(outDir));
    if (!QDir().mkpath(outDir))
        return usageError(Tr::tr("无法创建译文文件存储目录 %1").arg(outDir));
    // The run joins folder and file name by plain concatenation and relies on the final slash.
    // "/out" becomes "/out/", while the root "/" already has it.
    job.outDir = outDir.endsWith(QLatin1Char('/')) ? outDir : outDir + QLatin1Char('/');

    // An empty name would stand for the output folder itself.
    if (parser.positionalArguments().contains(QString()))
        return usageError(Tr::tr("原文文件名不能为空"));
    // Names that are not UTF-8 are opened by their bytes.
    CArgumentPaths argumentPaths;
    // argumentPaths owns the links and stays in scope until run() returns, so a source that is a
    // link can still be opened while the run works.
    for (const QString& file : argumentPaths.resolve(parser.positionalArguments(), argc, argv))
        job.sources.append(QFileInfo(file).absoluteFilePath());
    if (job.sources.isEmpty())
        return usageError(Tr::tr("请指定需要翻译的原文文件"));

    // Declared before the run, which keeps talking to it, and therefore destroyed after it.
    CCommandLineBatchHost host(job, mode == QLatin1String("overwrite"), stderr, stdout);
    CBatchRun run(host);
    g_pInterrupted = &run;
    std::array<void (*)(int), kStopSignals.size()> previous{};
    // The pointer is set before the first handler goes in and cleared after the old ones are back,
    // so onInterrupt() does not meet a run that is gone.
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        previous[i] = std::signal(kStopSignals[i], onInterrupt);
    // Marks the fresh run as taken; runWorker() is then called directly and returns when the files
    // are done or the run was stopped.
    run.claim();
    run.runWorker();
    for (std::size_t i = 0; i < kStopSignals.size(); ++i)
        std::signal(kStopSignals[i], previous[i]);
    g_pInterrupted = nullptr;

    // Both conditions are needed. With 3 sources and 2 translated the status is 1, and it is also
    // 1 when all 3 succeeded but the host counted a problem: a file with replaced characters still
    // counts as translated in the run.
    return run.succeeded() == int(job.sources.size()) && host.problems() == 0 ? 0 : 1;
}
