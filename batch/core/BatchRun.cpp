#include "BatchRun.h"

#include "BatchFolderSync.h"
#include "BatchLineReader.h"
#include "BatchOutputFile.h"
#include "BatchWorkers.h"
#include "CodePage.h"
#include "EncodingDetector.h"
#include "FailedSentence.h"
#include "IBatchHost.h"
#include "OutputNames.h"
#include "ParagraphBuilder.h"
#include "SystemError.h"
#include "TransEngine.h"
#include "WideText.h"

#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>

namespace {

using FileId = std::pair<dev_t, ino_t>;

// Device and inode together identify a file whatever its spelling. stat() follows links, so a link
// and its target give the same pair.
bool fileId(const QString& path, FileId& id)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return false;
    id = {info.st_dev, info.st_ino};
    return true;
}

} // namespace

CBatchRun::CBatchRun(IBatchHost& host) : m_host(host) {}

CBatchRun::~CBatchRun() = default;

// Of two callers at the same time, only one can change 0 to 1 and get true.
bool CBatchRun::claim()
{
    int idle = 0;
    return m_bRunning.compare_exchange_strong(idle, 1);
}

// m_bRunning is cleared last, after the host has the final state, so claim() fails until the run
// has really ended.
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

// Only a running batch can be asked to stop; a finished one keeps its state.
void CBatchRun::requestStop()
{
    int running = Running;
    m_nRunState.compare_exchange_strong(running, Stopping);
}

// The state stays Stopping when the answer is yes. Any other answer puts it back to Running, so a
// later request is asked about again.
bool CBatchRun::confirmStop()
{
    if (m_host.ask(BatchQuestion::ConfirmStop, tr("真的要中止翻译吗？")) == PromptAnswer::Yes)
        return true;
    m_nRunState = Running;
    return false;
}

int CBatchRun::RunBatch()
{
    CBatchFolderSync folders;
    m_pFolderSync = &folders;
    const int state = runFiles(folders);
    m_pFolderSync = nullptr;
    // A run that ended early returns with its engines closed too.
    CTransEngine::FinishUnloads();
    return state;
}

int CBatchRun::runFiles(CBatchFolderSync& folders)
{
    m_job = m_host.job();
    const int count = int(m_job.sources.size());
    if (m_nNextFile == 0) {
        m_nFailed = 0;
        m_nReplacedFiles = 0;
        m_nUndecodedFiles = 0;
    }
    m_sourceIds.clear();
    for (const QString& source : std::as_const(m_job.sources)) {
        FileId id;
        if (fileId(source, id))
            m_sourceIds.insert(id);
    }
    m_host.setOverallRange(count);
    const QStringList names = outputNames(m_job.sources);

    // Files ahead are translated by workers; this thread still meets them
    // one by one, in order, and tells the host as if it did them itself.
    // With one job too: the worker translates the next file while this one
    // is brought to disk.
    std::unique_ptr<CBatchWorkers> workers;
    // Libraries loaded into this process are not known to be safe on two threads.
    if (count - m_nNextFile > 1 && !CTransEngine::InProcess())
        workers = std::make_unique<CBatchWorkers>(*this, names, int(m_nNextFile), m_job.jobs);
    for (int k = m_nNextFile; k < count; ++k) {
        const FileStep step = runFile(k, names.at(k), workers.get());
        if (step == FileStep::End)
            return m_nRunState;
    }

    workers.reset();
    // On disk before the run says it is done, and the engines closed.
    folders.syncAll();
    CTransEngine::FinishUnloads();
    int running = Running;
    if (m_nRunState.compare_exchange_strong(running, Finished)) {
        const int succeeded = m_nSucceeded;
        m_host.tell(BatchNotice::Statistics,
                    statisticsText(m_job.outDir, succeeded, count - succeeded, m_job.saveCompare,
                                   m_nFailed, m_nReplacedFiles, m_nUndecodedFiles));
    }
    return m_nRunState;
}

bool CBatchRun::loadEngine(CTransEngine& engine)
{
    int professional = 0;
    int user = 0;
    // A batch keeps no translation memory.
    engine.SetInputsStamped(false);
    if (!engine.LoadWithDictionaries(m_job.direction, professional, user))
        return false;
    engine.SetSlowCallHandler([this](int seconds) {
        return m_host.ask(BatchQuestion::EngineNotResponding,
                          CTransEngine::SlowCallQuestion(m_job.direction, seconds)) ==
               PromptAnswer::Yes;
    });
    return true;
}

CBatchRun::FileStep CBatchRun::runFile(int k, const QString& name, CBatchWorkers* workers)
{
    const int count = int(m_job.sources.size());
    CTransEngine engine;
    const bool loaded = workers ? workers->waitLoaded(k) : loadEngine(engine);
    if (!loaded) {
        m_host.tell(BatchNotice::EngineMissing, tr("您没有安装所选翻译引擎"));
        m_nRunState = Finished;
        return FileStep::End;
    }

    m_host.setOverallText(tr("第%1个文件，共%2个文件").arg(k + 1).arg(count));
    const QString source = m_job.sources.at(k);
    m_host.setCurrentFile(source);

    bool skip = false;
    const QString output = resolveOutput(source, name, skip);
    if (skip) {
        if (workers)
            workers->abandon(k);
        return FileStep::Skipped;
    }
    m_host.setCurrentFile(source);

    if (m_nRunState == Stopping && confirmStop()) {
        m_host.setFilePosition(0);
        return FileStep::End;
    }

    int result = 0;
    bool stopped = false;
    try {
        m_nCurrentFile = k;
        if (!workers || !workers->follow(k, output, result, m_strFailReason, stopped)) {
            if (workers) {
                // Another output than the worker's, or one it must not write.
                workers->abandon(k);
                if (!loadEngine(engine)) {
                    m_host.tell(BatchNotice::EngineMissing, tr("您没有安装所选翻译引擎"));
                    m_nRunState = Finished;
                    return FileStep::End;
                }
            }
            result = TranslateFile(engine, source, output);
        }
    } catch (...) {
        result = 0;
    }
    if (result == 1)
        return FileStep::End;
    if (result == 2) {
        ++m_nSucceeded;
        if (m_losses.invalidBytes > 0) {
            ++m_nUndecodedFiles;
            m_host.tell(
                BatchNotice::BytesNotDecoded,
                tr("'%1'：原文中有 %2 个字节不是有效的 %3 编码，译文中成了“\uFFFD”"
                   "（原文编码可能选错了）")
                    .arg(source)
                    .arg(m_losses.invalidBytes)
                    .arg(CodePage::encodingName(CodePage::toEncodingIndex(m_nSrcCodePage))));
        }
        if (m_losses.unmappable > 0) {
            ++m_nReplacedFiles;
            m_host.tell(BatchNotice::CharactersReplaced,
                        tr("'%1'：译文文件中有 %2 个字符无法以 %3 表示，写成了“?”，第一个是%4")
                            .arg(output)
                            .arg(m_losses.unmappable)
                            .arg(CodePage::encodingName(m_job.dstCode),
                                 CodePage::characterName(m_losses.firstUnmappable)));
        }
    } else {
        ++m_nFailed;
        const QString failed = tr("翻译文件'%1'失败").arg(source);
        m_host.tell(BatchNotice::FileFailed,
                    m_strFailReason.isEmpty() ? failed : tr("%1：%2").arg(failed, m_strFailReason));
        m_nRunState = stopped ? Stopping : Running;
    }
    ++m_nNextFile;
    m_host.setOverallPosition(m_nNextFile);
    // The next file's engine waits for this one to have closed, not the run.
    engine.UnloadWithoutWaiting();
    // A stop confirmed while a worker finished this file ends the run here.
    return stopped ? FileStep::End : FileStep::Next;
}

bool CBatchRun::sameFile(const QString& output, const QString& source) const
{
    // Compared by text first, since fileId() gives no answer for a file that does not exist. An
    // output not yet there is no source's file, so the test below returns false.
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

// Loops until a path is settled or the file is skipped. A newly chosen path goes back to the top
// and is compared with the sources again; an empty choice leaves the path as it was, so the same
// question returns.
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
        // A path the user has just picked is not asked about a second time, even if a file exists
        // there.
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
        // No means overwrite; any answer other than Yes or No skips the file.
        case PromptAnswer::No:
            return output;
        default:
            skip = true;
            return QString();
        }
    }
}

// Returns the result for a failed file, so callers can record the reason and leave in one
// statement.
int CBatchRun::fail(const QString& reason)
{
    m_strFailReason = reason;
    return 0;
}

// Puts ".partial" before the last extension: "/out/a.b.txt" becomes "/out/a.b.partial.txt". A dot
// that belongs to a folder or begins the name is no extension, so "/out.d/a" and "/out/.a" get it
// at the end.
QString CBatchRun::partialPath(const QString& output)
{
    const qsizetype slash = output.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = output.lastIndexOf(QLatin1Char('.'));
    if (dot <= slash + 1)
        return output + QStringLiteral(".partial");
    return output.left(dot) + QStringLiteral(".partial") + output.mid(dot);
}

int CBatchRun::endStopped(CBatchOutputFile& out, const QString& output, bool replacing)
{
    // What was translated before the stop is kept, but never in place of a
    // complete older translation.
    if (!replacing) {
        if (!out.commit())
            m_host.tell(BatchNotice::FileFailed, tr("翻译已中止。已译出的部分无法保存在'%1'：%2")
                                                     .arg(output, SystemErrorText(out.error())));
        return 1;
    }
    const QString partial = partialPath(output);
    if (out.commitAs(partial))
        m_host.tell(BatchNotice::PartialKept,
                    tr("翻译已中止。已译出的部分保存在'%1'，原有的译文文件'%2'未改动。")
                        .arg(partial, output));
    else
        m_host.tell(BatchNotice::PartialKept,
                    tr("翻译已中止。已译出的部分无法保存在'%1'：%2；原有的译文文件'%3'未改动。")
                        .arg(partial, SystemErrorText(out.error()), output));
    return 1;
}

int CBatchRun::TranslateFile(CTransEngine& engine, const QString& source, const QString& output)
{
    CBatchOutputFile out(output);
    if (!m_pFolderSync)
        return translateInto(engine, source, output, out, true);
    out.deferFolderSync();
    const int result = translateInto(engine, source, output, out, true);
    m_pFolderSync->committed(output);
    return result;
}

int CBatchRun::writeFailed(const QString& output, const CBatchOutputFile& out)
{
    return fail(tr("无法写入译文文件'%1'（%2）").arg(output, SystemErrorText(out.error())));
}

int CBatchRun::translateInto(CTransEngine& engine, const QString& source, const QString& output,
                             CBatchOutputFile& out, bool commit)
{
    m_strFailReason.clear();
    m_losses = {};
    CBatchLineReader reader(source);
    if (!reader.open()) {
        // A name whose bytes are not UTF-8 came with U+FFFD for them.
        if (source.contains(QChar(0xFFFD)))
            return fail(tr("无法读取原文文件：文件名不是有效的 UTF-8 编码（可能是 GBK 文件名），"
                           "请把文件改名，或用“parlex --batch”在命令行中给出它"));
        return fail(tr("无法读取原文文件（%1）").arg(SystemErrorText(reader.error())));
    }
    // A sparse file or a disk image named .txt would fill the memory.
    const QString tooLarge = tr("原文文件太大（最多 %1 MB）").arg(kMaxTextFileSize / (1024 * 1024));
    if (reader.size() > kMaxTextFileSize)
        return fail(tooLarge);
    // The whole file is looked at for its format, then split from memory.
    const std::optional<TextFileFormat> format =
        reader.readAll(kMaxTextFileSize) ? std::optional(sourceFormat(reader.contents()))
                                         : std::nullopt;
    reader.setCodePage(m_nSrcCodePage);
    // A file of CR line ends would otherwise be one line with its breaks inside.
    reader.setLinesEndAtCr(format && format->lineEnd == LineEnd::Cr);
    const bool replacing = QFileInfo::exists(output);
    if (!out.open())
        return fail(tr("无法创建译文文件'%1'（%2）").arg(output, SystemErrorText(out.error())));
    const auto writeFailed = [&] { return this->writeFailed(output, out); };
    if (!format)
        return reader.error() == EFBIG
                   ? fail(tooLarge)
                   : fail(tr("读取原文文件出错（%1）").arg(SystemErrorText(reader.error())));
    // The output has the source's line ends, and a byte-order mark where its
    // encoding wants one.
    TextFileFormat outFormat = *format;
    outFormat.codePage = m_nDstCodePage;
    outFormat.byteOrderMark = format->byteOrderMark && m_nSrcCodePage == m_nDstCodePage;
    m_lineBreak = CodePage::encode(LineEndText(outFormat.lineEnd), m_nDstCodePage);
    if (!out.write(ByteOrderMark(outFormat)))
        return writeFailed();

    const qint64 size = reader.size();
    m_host.setFileRange(size);
    m_nDone = 0;
    m_bStopConfirmed = false;
    m_nTranslatedSentences = 0;
    m_nLeftOutSentences = 0;
    const auto endEarly = [&] {
        engine.AbandonWalk();
        if (m_bStopConfirmed)
            return endStopped(out, output, replacing);
        out.discard();
        return fail(tr("有句子翻译失败"));
    };
    const auto engineFailed = [&] {
        out.discard();
        // The next file starts a new engine host.
        return fail(engine.FaultMessage());
    };

    // Lines go to the engine a buffer at a time; the answers are taken line
    // by line, sentence by sentence, as if they came one by one. The next
    // buffer is sent before the answers of one are taken, so the engine
    // works on while they are written.
    WalkOptions options;
    options.stopWhenEmpty = true;
    struct Buffer
    {
        std::vector<QList<QByteArray>> lines;
        std::vector<WalkParagraph> paragraphs;
        // Where each paragraph ends in the file, its line end included.
        std::vector<qint64> ends;
    };
    QByteArray line;
    qint64 lineEnd = 0; // of line, in the file
    CWideText wide;
    const LineJoining joining = LineJoiningFor(m_job.direction, m_job.joinWrappedLines);
    bool more = false;
    const auto readLine = [&] {
        more = reader.next(line);
        lineEnd = reader.position();
    };
    readLine();
    const auto fill = [&](Buffer& buffer) {
        qsizetype buffered = 0;
        while (more && buffered < kBufferUnits) {
            wide.SetNarrow(line.constData(), int(line.size()), m_nSrcCodePage);
            m_losses.invalidBytes += wide.InvalidBytes();
            WalkParagraph paragraph;
            paragraph.text.assign(wide.GetWide(), std::size_t(wide.WideLength()));
            QList<QByteArray> raw{line};
            qint64 end = lineEnd;
            readLine();
            // The lines of one paragraph go to the engine as one; the last
            // line is where it starts in the paragraph, not a copy.
            std::size_t last = 0;
            while (joining != LineJoining::None && more &&
                   IsProseLine(QStringView(paragraph.text).sliced(qsizetype(last)))) {
                wide.SetNarrow(line.constData(), int(line.size()), m_nSrcCodePage);
                const QStringView following(wide.GetWide(), wide.WideLength());
                if (!IsProseLine(following))
                    break;
                m_losses.invalidBytes += wide.InvalidBytes();
                if (joining == LineJoining::Space)
                    paragraph.text += u' ';
                last = paragraph.text.size();
                paragraph.text.append(following.utf16(), std::size_t(following.size()));
                raw.append(line);
                end = lineEnd;
                readLine();
            }
            buffered += qsizetype(paragraph.text.size()) + 1;
            buffer.paragraphs.push_back(std::move(paragraph));
            buffer.lines.push_back(std::move(raw));
            buffer.ends.push_back(end);
        }
    };
    int firstLine = 0; // lines of the file before those of the current buffer
    Buffer current;
    fill(current);
    if (!current.paragraphs.empty() && !engine.BeginWalk(options, current.paragraphs))
        return engineFailed();
    while (!current.paragraphs.empty()) {
        Buffer next;
        fill(next);
        if (!next.paragraphs.empty() && !engine.QueueWalk(options, next.paragraphs))
            return engineFailed();
        const std::vector<QList<QByteArray>>& lines = current.lines;
        const std::vector<WalkParagraph>& paragraphs = current.paragraphs;
        int started = -1;
        // The paragraph's bytes in the file and its units: a sentence's end is
        // shown as far into the bytes as it is into the units.
        qint64 paragraphStart = 0;
        qint64 paragraphBytes = 0;
        qint64 paragraphUnits = 1;
        WalkRecord record;
        for (;;) {
            if (!engine.NextWalkRecord(record))
                return engineFailed();
            if (record.kind == WalkRecord::End)
                break;
            if (record.paragraph != started) {
                started = record.paragraph;
                paragraphStart = m_nDone;
                paragraphBytes = current.ends[std::size_t(started)] - paragraphStart;
                // One more for the line end, which the text lacks.
                paragraphUnits = qint64(paragraphs[std::size_t(started)].text.size()) + 1;
                m_host.setFilePosition(m_nDone);
                for (const QByteArray& raw : lines[std::size_t(started)]) {
                    if (m_job.saveCompare &&
                        !(out.write(sourceLine(raw)) && out.write(m_lineBreak))) {
                        engine.AbandonWalk();
                        return writeFailed();
                    }
                }
            }
            if (record.kind == WalkRecord::Sentence) {
                const std::u16string& text = paragraphs[std::size_t(record.paragraph)].text;
                const QStringView sentence = QStringView(text).mid(record.offset, record.length);
                if (!TranslateSentence(record, firstLine + record.paragraph + 1, sentence, out))
                    return endEarly();
                if (!record.tail) {
                    m_nDone = paragraphStart + paragraphBytes *
                                                   (qint64(record.offset) + record.length) /
                                                   paragraphUnits;
                    m_host.setFilePosition(m_nDone);
                }
            } else if (record.kind == WalkRecord::ParagraphEnd) {
                m_nDone = paragraphStart + paragraphBytes;
                m_host.setFilePosition(m_nDone);
                if (!out.write(m_lineBreak) || (m_job.saveCompare && !out.write(m_lineBreak))) {
                    engine.AbandonWalk();
                    return writeFailed();
                }
            }
        }
        firstLine += int(lines.size());
        current = std::move(next);
    }
    // Closed while the file is saved.
    engine.UnloadWithoutWaiting();
    if (reader.failed())
        return fail(tr("读取原文文件出错（%1）").arg(SystemErrorText(reader.error())));
    // Line ends alone are no translation: such a file is not counted as
    // translated, nor put in place of an older output.
    if (m_nLeftOutSentences > 0 && m_nTranslatedSentences == 0) {
        out.discard();
        return fail(tr("所有句子都翻译失败"));
    }
    m_host.setFilePosition(size);
    return !commit || out.commit() ? 2 : writeFailed();
}

TextFileFormat CBatchRun::sourceFormat(QByteArrayView bytes)
{
    m_nDstCodePage = CodePage::fromEncodingIndex(m_job.dstCode);
    int codePage = CodePage::fromEncodingIndex(m_job.srcCode);
    // A file's own encoding, set in the list, wins over the run's; a
    // byte-order mark wins over both; without a chosen encoding, what is
    // certain wins over GBK.
    const int ownCode = m_job.sourceCodes.value(m_nCurrentFile, -1);
    if (const int marked = ByteOrderMarkCodePage(bytes))
        codePage = marked;
    else if (ownCode >= 0)
        codePage = CodePage::fromEncodingIndex(ownCode);
    else if (m_job.srcCode < 0) {
        // Only here is the guess used, and it scans the whole file.
        const EncodingGuess guess = DetectEncoding(bytes, false);
        if (guess.certain)
            codePage = guess.codePage;
    }
    const TextFileFormat format = TextFileFormatOf(bytes, codePage);
    m_nSrcCodePage = format.codePage;
    if (m_nDstCodePage == CodePage::Utf16Le && m_nSrcCodePage == CodePage::Utf16Be)
        m_nDstCodePage = CodePage::Utf16Be;
    return format;
}

QByteArray CBatchRun::encodeCounted(QStringView text)
{
    CodePage::Losses losses;
    QByteArray bytes = CodePage::encode(text, m_nDstCodePage, &losses);
    if (losses.unmappable > 0) {
        if (m_losses.unmappable == 0)
            m_losses.firstUnmappable = losses.firstUnmappable;
        m_losses.unmappable += losses.unmappable;
    }
    return bytes;
}

QByteArray CBatchRun::sourceLine(const QByteArray& line)
{
    // The three narrow code pages share ASCII line breaks, so a source line
    // goes out in its own encoding as it always has; a Unicode one on either
    // side is converted, or the file would mix two kinds of text.
    const bool narrow =
        !CodePage::isUnicode(m_nSrcCodePage) && !CodePage::isUnicode(m_nDstCodePage);
    if (narrow || m_nSrcCodePage == m_nDstCodePage)
        return line;
    return encodeCounted(CodePage::decode(line, m_nSrcCodePage));
}

int CBatchRun::TranslateSentence(const WalkRecord& sentence, int line, QStringView text,
                                 CBatchOutputFile& output)
{
    if (m_workerStep) {
        switch (m_workerStep()) {
        case WorkerStep::GoOn:
            break;
        case WorkerStep::Abandon:
            return 0;
        case WorkerStep::StopHere:
            m_host.setFilePosition(0);
            m_bStopConfirmed = true;
            return 0;
        }
    }
    if (m_nRunState == Stopping && confirmStop()) {
        m_host.setFilePosition(0);
        m_bStopConfirmed = true;
        return 0;
    }
    if (sentence.result == 0) {
        output.write(encodeCounted(sentence.translation));
        ++m_nTranslatedSentences;
        return 1;
    }
    // Nothing of a failed sentence is written.
    const QString question =
        failedSentenceQuestion(sentence.length, line, text, sentence.translation);
    if (m_host.ask(BatchQuestion::SentenceFailed, question) == PromptAnswer::Yes) {
        ++m_nLeftOutSentences;
        return 1;
    }
    m_host.setFilePosition(0);
    return 0;
}

// Returns 0 once done reaches total, as well as after a confirmed stop.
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
                                  bool saveCompare, int failed, int replacedFiles,
                                  int undecodedFiles)
{
    const QString form = saveCompare ? tr("原文与译文对照存档") : tr("译文单独存档");
    const QString headline =
        failed > 0 ? tr("翻译结束，但有 %1 个文件翻译失败！").arg(failed) : tr("翻译全部完成！");
    return tr("\t\t\t\n%5\n\n\t\t\t\n    译文文件存放在： %1    \n\t\t\t\n"
              "    翻译成功文件： %2 个    \t\t\t\n    取消翻译文件： %3 个    \n\t\t\t\n"
              "    （注： %4）    \n\t\t\t\n%6")
        .arg(outDir, QString::number(succeeded), QString::number(cancelled), form, headline,
             (undecodedFiles > 0
                  ? tr("    有 %1 个原文文件中的字节不是有效的原文编码，译文中成了“\uFFFD”    \n"
                       "\t\t\t\n")
                        .arg(undecodedFiles)
                  : QString()) +
                 (replacedFiles > 0
                      ? tr("    有 %1 个译文文件中的字符无法以所选的译文编码表示，写成了“?”    \n"
                           "\t\t\t\n")
                            .arg(replacedFiles)
                      : QString()));
}
