#include "BatchRun.h"

#include "BatchLineReader.h"
#include "BatchOutputFile.h"
#include "CodePage.h"
#include "IBatchHost.h"
#include "TransEngine.h"
#include "WideText.h"

#include <QFileInfo>
#include <climits>
#include <sys/stat.h>

namespace {

using FileId = std::pair<dev_t, ino_t>;

bool fileId(const QString& path, FileId& id)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

// Units of the longest sentence whose capacity (8 units a unit, plus the
// terminator) an int can hold.
constexpr int kMaxSentenceUnits = (INT_MAX - 1) / 8;

} // namespace

CBatchRun::CBatchRun(IBatchHost& host)
    : m_host(host), m_sharedBuffer(new char16_t[8 * kSharedUnits + 1])
{
}

CBatchRun::~CBatchRun() = default;

bool CBatchRun::claim()
{
    int idle = 0;
    return m_bRunning.compare_exchange_strong(idle, 1);
}

void CBatchRun::runWorker()
{
    m_bRunning = 1;
    m_nRunState = Running;
    m_host.setFinishText(Running);
    try {
        RunBatch();
    } catch (...) {
        // Nothing may escape the worker; a run that broke down cannot go on.
        m_nRunState = Finished;
    }
    m_host.setFinishText(m_nRunState);
    m_bRunning = 0;
}

void CBatchRun::requestStop()
{
    int running = Running;
    m_nRunState.compare_exchange_strong(running, Stopping);
}

bool CBatchRun::confirmStop()
{
    if (m_host.ask(BatchQuestion::ConfirmStop, tr("真的要中止翻译吗？")) == PromptAnswer::Yes)
        return true;
    m_nRunState = Running;
    return false;
}

int CBatchRun::RunBatch()
{
    m_job = m_host.job();
    m_nSrcCodePage = CodePage::fromEncodingIndex(m_job.srcCode);
    m_nDstCodePage = CodePage::fromEncodingIndex(m_job.dstCode);
    const int count = int(m_job.sources.size());
    m_sourceIds.clear();
    for (const QString& source : std::as_const(m_job.sources)) {
        FileId id;
        if (fileId(source, id))
            m_sourceIds.insert(id);
    }
    m_host.setOverallRange(count);

    for (int k = m_nNextFile; k < count; ++k) {
        CTransEngine engine;
        if (!engine.Load(m_job.direction)) {
            m_host.tell(BatchNotice::EngineMissing, tr("您没有安装所选翻译引擎"));
            m_nRunState = Finished;
            return Finished;
        }
        engine.LoadProfessionalDictionaries(0);
        engine.LoadUserDictionary(0);

        m_host.setOverallText(tr("第%1个文件，共%2个文件").arg(k + 1).arg(count));
        const QString source = m_job.sources.at(k);
        m_host.setCurrentFile(source);

        bool skip = false;
        const QString name = source.mid(source.lastIndexOf(QLatin1Char('/')) + 1);
        const QString output = resolveOutput(source, name, skip);
        if (skip)
            continue;
        m_host.setCurrentFile(source);

        if (m_nRunState == Stopping && confirmStop()) {
            m_host.setFilePosition(0);
            return m_nRunState;
        }

        int result = 0;
        try {
            result = TranslateFile(engine, source, output);
        } catch (...) {
            result = 0;
        }
        if (result == 1)
            return m_nRunState;
        if (result == 2) {
            ++m_nSucceeded;
        } else {
            m_host.tell(BatchNotice::FileFailed, tr("翻译文件'%1'失败").arg(source));
            m_nRunState = Running;
        }
        ++m_nNextFile;
        m_host.setOverallPosition(m_nNextFile);
        engine.Unload();
    }

    int running = Running;
    if (m_nRunState.compare_exchange_strong(running, Finished)) {
        const int succeeded = m_nSucceeded;
        m_host.tell(BatchNotice::Statistics,
                    statisticsText(m_job.outDir, succeeded, count - succeeded, m_job.saveCompare));
    }
    return m_nRunState;
}

bool CBatchRun::sameFile(const QString& output, const QString& source) const
{
    if (output == source)
        return true;
    // Another spelling of a source (a link, "..", a second hard link), or a
    // source further down the list, would be replaced just the same.
    FileId out;
    return fileId(output, out) && m_sourceIds.count(out) != 0;
}

QString CBatchRun::chooseOutput(const QString& source)
{
    return m_host.chooseOutput(source);
}

QString CBatchRun::resolveOutput(const QString& source, const QString& name, bool& skip)
{
    QString output = m_job.outDir + name;
    bool chosen = false;
    for (;;) {
        if (sameFile(output, source)) {
            const QString question =
                tr("原文文件\"%1\"与译文文件路径相同，必须重新指定译文文件才能继续！\n\n"
                   "要重新指定译文文件吗？")
                    .arg(name);
            if (m_host.ask(BatchQuestion::SamePath, question) != PromptAnswer::Yes) {
                skip = true;
                return QString();
            }
            const QString other = chooseOutput(source);
            if (!other.isEmpty()) {
                output = other;
                chosen = true;
            }
            continue;
        }
        if (chosen || !QFileInfo::exists(output) || !m_host.askOnExists())
            return output;
        const QString question = tr("目标（译文）文件\"%1\"已经存在，要重新指定译文文件吗？\n\n"
                                    "YES: 指定译文文件，NO: 覆盖现有文件，CANCEL: 略过此文件")
                                     .arg(output);
        switch (m_host.ask(BatchQuestion::OutputExists, question)) {
        case PromptAnswer::Yes: {
            const QString other = chooseOutput(source);
            if (!other.isEmpty()) {
                output = other;
                chosen = true;
            }
            continue;
        }
        case PromptAnswer::No:
            return output;
        default:
            skip = true;
            return QString();
        }
    }
}

int CBatchRun::TranslateFile(CTransEngine& engine, const QString& source, const QString& output)
{
    CBatchLineReader reader(source);
    if (!reader.open())
        return 0;
    CBatchOutputFile out(output);
    if (!out.open())
        return 0;

    const qint64 size = reader.size();
    m_host.setFileRange(size);
    qint64 done = 0;
    m_bStopConfirmed = false;
    const auto endEarly = [&] {
        if (m_bStopConfirmed) {
            // What was translated before the stop is kept.
            out.commit();
            return 1;
        }
        out.discard();
        return 0;
    };

    QByteArray line;
    CWideText wide;
    while (reader.next(line)) {
        m_host.setFilePosition(done);
        if (m_job.saveCompare && !(out.write(line) && out.write("\r\n")))
            return 0;

        wide.SetNarrow(line.constData(), int(line.size()), m_nSrcCodePage);
        const char16_t* p = wide.GetWide();
        int left = wide.WideLength();
        int state = 0;
        while (left > 0) {
            int n = left;
            if (engine.ExtractSentenceW(p, &n, &state, 0) != 0 || n <= 0)
                break;
            n = std::min(n, left);
            while (n > 0 && (p[n - 1] == u'\r' || p[n - 1] == u'\n'))
                --n;
            if (n == 0)
                break;
            if (!TranslateSentence(engine, p, n, out))
                return endEarly();
            done += n;
            m_host.setFilePosition(done);
            p += n;
            left -= n;
        }
        if (left > 0 && !TranslateSentence(engine, p, left, out))
            return endEarly();
        done += left + 2;
        m_host.setFilePosition(done);

        if (!out.write("\r\n") || (m_job.saveCompare && !out.write("\r\n")))
            return 0;
    }
    if (reader.failed())
        return 0;
    m_host.setFilePosition(size);
    return out.commit() ? 2 : 0;
}

int CBatchRun::TranslateSentence(CTransEngine& engine, const char16_t* text, int length,
                                 CBatchOutputFile& output)
{
    if (m_nRunState == Stopping && confirmStop()) {
        m_host.setFilePosition(0);
        m_bStopConfirmed = true;
        return 0;
    }

    int result = -1;
    std::unique_ptr<char16_t[]> own;
    char16_t* buffer = m_sharedBuffer.get();
    if (length <= kMaxSentenceUnits) {
        CWideText sentence;
        sentence.SetWide(text, length);
        const int capacity = int(PxOutputCapacity(length));
        if (capacity > 8 * kSharedUnits) {
            own.reset(new char16_t[capacity + 1]);
            buffer = own.get();
        }
        result = engine.SimpleTransSent(sentence.GetWide(), buffer, capacity, 0);
    }
    if (result == 0) {
        CWideText translation;
        translation.SetWide(buffer);
        const char* bytes = translation.ToNarrow(m_nDstCodePage);
        output.write(QByteArrayView(bytes, translation.NarrowLength()));
        return 1;
    }

    const QString question = tr("翻译句子失败，该句长度为 %1 字。\n还要继续翻译吗？").arg(length);
    if (m_host.ask(BatchQuestion::SentenceFailed, question) == PromptAnswer::Yes)
        return 1;
    m_host.setFilePosition(0);
    return 0;
}

int CBatchRun::OnTransProgress(unsigned total, unsigned done)
{
    if (m_nRunState == Stopping && confirmStop()) {
        m_host.setFilePosition(0);
        return 0;
    }
    m_host.setFileRange(total);
    m_host.setFilePosition(done);
    return done < total ? 1 : 0;
}

QString CBatchRun::statisticsText(const QString& outDir, int succeeded, int cancelled,
                                  bool saveCompare)
{
    const QString form = saveCompare ? tr("原文与译文对照存档") : tr("译文单独存档");
    return tr("\t\t\t\n翻译全部完成！\n\n\t\t\t\n    译文文件存放在： %1    \n\t\t\t\n"
              "    翻译成功文件： %2 个    \t\t\t\n    取消翻译文件： %3 个    \n\t\t\t\n"
              "    （注： %4）    \n\t\t\t\n")
        .arg(outDir, QString::number(succeeded), QString::number(cancelled), form);
}
