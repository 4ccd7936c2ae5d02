/*
 * Moves sentence pairs between a document, TMX or XLIFF files and the translation memory. The
 * commands ask for a path, let ExchangeFile write or parse the bytes, and report through the
 * status bar or a warning. importTmx changes only the memory, while importXliff rewrites the
 * document's translation and then stores the changed pairs too. Reading and parsing finish before
 * anything is changed, so a cancelled dialog or an unreadable file leaves document and memory as
 * they were.
 */
#include "ExchangeActions.h"

#include "DocText.h"
#include "ExchangeFile.h"
#include "IPrompts.h"
#include "LogCategories.h"
#include "MainFrameLink.h"
#include "PaneText.h"
#include "ParlexDoc.h"
#include "ReadFile.h"
#include "SaveForms.h"
#include "TranslationReplacement.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <map>

namespace {

// 512 MiB (512 × 2^20 = 536,870,912 bytes), the limit for a file that is read whole into memory.
constexpr qsizetype kMaxExchangeBytes = qsizetype(512) << 20;

// Free functions have no class to supply a translation context, so it is named here. Translations
// are looked up under this name; changing it alone would lose them.
QString tr(const char* text)
{
    return QCoreApplication::translate("ExchangeActions", text);
}

QString filterOf(ExchangeActions::Format format)
{
    return format == ExchangeActions::Format::Tmx ? tr("TMX 文件 (*.tmx);;所有文件 (*)")
                                                  : tr("XLIFF 文件 (*.xlf *.xliff);;所有文件 (*)");
}

// The file's bytes, or nothing after telling the user why not.
std::optional<QByteArray> readExchangeFile(IMainFrameLink& main, ExchangeActions::Format format,
                                           const QString& title)
{
    FileRequest request;
    request.title = title;
    request.filter = filterOf(format);
    const QString path = main.prompts().openFileName(request);
    // An empty path, as from a cancelled dialog, ends the command without a message.
    if (path.isEmpty())
        return std::nullopt;
    QByteArray bytes;
    if (const int error = ReadRegularFile(path, kMaxExchangeBytes, bytes); error != 0) {
        qCWarning(lcIo) << "exchange file: cannot read" << path << error;
        main.prompts().warn(tr("无法读取文件“%1”。").arg(QFileInfo(path).fileName()));
        return std::nullopt;
    }
    return bytes;
}

void reportUnreadable(IMainFrameLink& main, const QString& error)
{
    qCWarning(lcIo) << "exchange file:" << error;
    main.prompts().warn(tr("文件格式不对，无法导入：%1").arg(error));
}

} // namespace

namespace ExchangeActions {

bool hasPairs(const CParlexDoc& document)
{
    return document.translationComplete() && !document.originalText()->sentences().empty();
}

void exportPairs(CParlexDoc& document, IMainFrameLink& main, Format format)
{
    // Only the last suffix is dropped: the title "a.b.txt" suggests "a.b.tmx".
    const QString base = QFileInfo(document.title()).completeBaseName();
    FileRequest request;
    request.title = format == Format::Tmx ? tr("导出 TMX") : tr("导出 XLIFF");
    request.suggestedName =
        base + (format == Format::Tmx ? QStringLiteral(".tmx") : QStringLiteral(".xlf"));
    request.filter = filterOf(format);
    const QString path = main.prompts().saveFileName(request);
    if (path.isEmpty())
        return;
    const std::vector<MemoryPair> pairs = document.sentencePairs();
    int leftOut = 0;
    const QByteArray bytes =
        format == Format::Tmx
            ? ExchangeFile::writeTmx(document.direction(), pairs, &leftOut)
            : ExchangeFile::writeXliff(document.direction(), document.title(), pairs, &leftOut);
    const SaveResult result = WriteSavedFile(path, bytes);
    if (!result.ok()) {
        main.prompts().warn(result.message(path));
        return;
    }
    main.setStatusText(tr("已导出 %1 对句子").arg(pairs.size()));
    if (leftOut > 0) {
        qCWarning(lcIo) << "exchange file:" << leftOut << "characters XML forbids left out of"
                        << path;
        main.prompts().warn(tr("有 %1 个 XML 文件不允许的控制字符未写入。").arg(leftOut));
    }
}

void importTmx(CParlexDoc& document, IMainFrameLink& main)
{
    // Checked first, so that nobody picks a file that could not be stored anyway.
    CTranslationMemory* memory = main.translationMemory();
    if (!memory) {
        main.prompts().warn(tr("无法打开翻译记忆库"));
        return;
    }
    const std::optional<QByteArray> bytes = readExchangeFile(main, Format::Tmx, tr("导入 TMX"));
    if (!bytes)
        return;
    QString error;
    const auto pairs = ExchangeFile::readTmx(*bytes, document.direction(), error);
    if (!pairs) {
        reportUnreadable(main, error);
        return;
    }
    std::vector<MemoryPair> stored;
    stored.reserve(pairs->size());
    int kept = 0;
    for (const ExchangePair& pair : *pairs) {
        // Counts the pairs that pass keeps, yet all pairs go on to store, so the number reported
        // can be lower than the number in the file.
        if (CTranslationMemory::keeps(CTranslationMemory::normalise(pair.source), pair.target))
            ++kept;
        stored.push_back({pair.source, pair.target});
    }
    // Pairs from another tool count as a person's work.
    if (!memory->store(document.direction(), QStringLiteral("TMX"), stored, true)) {
        main.prompts().warn(tr("无法写入翻译记忆库"));
        return;
    }
    main.setStatusText(tr("已导入 %1 对句子到翻译记忆库").arg(kept));
}

void importXliff(CParlexDoc& document, IMainFrameLink& main)
{
    const std::optional<QByteArray> bytes =
        readExchangeFile(main, Format::Xliff, tr("导入 XLIFF 译文"));
    if (!bytes)
        return;
    QString error;
    const auto units = ExchangeFile::readXliff(*bytes, document.direction(), error);
    if (!units) {
        reportUnreadable(main, error);
        return;
    }
    const std::vector<MemoryPair> pairs = document.sentencePairs();
    std::map<int, QString> replacements;
    std::vector<MemoryPair> edited;
    int mismatched = 0;
    for (const ExchangePair& unit : *units) {
        // A negative index turns into a huge unsigned value, so the single size test refuses both
        // ends: with 10 pairs, -1 and 10 both count as mismatched. That test must stay first,
        // because pairs[at] is read right after it.
        const auto at = std::size_t(unit.index);
        // A unit whose source is not the document's any more is left alone;
        // the export left out what XML forbids.
        int leftOut = 0;
        if (at >= pairs.size() ||
            CTranslationMemory::normalise(unit.source) !=
                CTranslationMemory::normalise(ExchangeFile::xmlText(pairs[at].source, leftOut))) {
            ++mismatched;
            continue;
        }
        const QString target = PaneTextFromOutside(unit.target);
        // The second comparison catches a target that holds characters XML forbids. The file has
        // it without them, so an untouched unit would otherwise look edited and importing it would
        // strip them from the document.
        if (target == pairs[at].target ||
            unit.target == ExchangeFile::xmlText(pairs[at].target, leftOut))
            continue;
        replacements[unit.index] = target;
        edited.push_back({pairs[at].source, target});
    }
    if (!replacements.empty()) {
        CDocText* translation = document.translationText();
        ReplacedTranslation result = ReplaceTranslationSentences(
            translation->text(), translation->sentences(), replacements);
        // Text and sentence table come from one result and must be replaced together, since
        // positions in the old table do not fit the new text. Edit tracking stays off until both
        // are in and the undo history is reset.
        translation->setTrackEdits(false);
        translation->setText(result.text);
        translation->setSentences(std::move(result.table));
        translation->ResetUndo();
        translation->setModified(true);
        translation->setTrackEdits(true);
        // Unlike in importTmx the memory is optional here: the translation is already replaced, so
        // a missing memory is passed over and a failed store only warns.
        CTranslationMemory* memory = main.translationMemory();
        if (memory && !memory->store(document.direction(), QString(), edited, true))
            main.prompts().warn(tr("无法写入翻译记忆库"));
        // Makes the present texts the starting point for storeEditedPairs, which at the next save
        // looks for pairs edited since then.
        document.rememberPairs();
    }
    // Unchanged units are not counted: of 10 units with 7 unchanged and 1 mismatched, 2 are
    // reported. Mismatches do not hold back the rest, which is already imported when the warning
    // appears.
    main.setStatusText(tr("已导入 %1 句译文").arg(replacements.size()));
    if (mismatched > 0)
        main.prompts().warn(tr("有 %1 个句子的原文与文档不符，未导入。").arg(mismatched));
}

} // namespace ExchangeActions
