#include "SaveForms.h"

#include "AtomicSave.h"
#include "ComparisonText.h"
#include "SystemError.h"

#include <QCoreApplication>
#include <cerrno>

int ChangedPanes(bool originalModified, bool translationModified)
{
    if (originalModified)
        return translationModified ? 2 : 0;
    return translationModified ? 1 : -1;
}

int ProposedSaveKind(int changedPanes, bool comparisonShown)
{
    return changedPanes == -1 || comparisonShown ? 2 : changedPanes;
}

QString ProposedSaveName(const QString& title, bool hasPath, int proposedKind, int saveKind)
{
    if (!hasPath || proposedKind == saveKind || (proposedKind == 0 && saveKind == -1))
        return title;
    static const char* const suffixes[] = {"_Org.TXT", "_Trans.TXT", "_Comp.TXT"};
    if (proposedKind < 0 || proposedKind > 2)
        return title;
    QString name = title;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot >= 0)
        name.truncate(dot);
    return name + QLatin1String(suffixes[proposedKind]);
}

namespace {

// Segment i of a text cut at its table's starts, clamped to the text.
QByteArrayView segment(const QByteArray& text, const SentenceTable& table, size_t i)
{
    const qsizetype size = text.size();
    qsizetype from = 0;
    if (i > 0) {
        if (i >= table.size())
            return {};
        from = table[i].start;
    }
    qsizetype to = size;
    if (i + 1 < table.size() && table[i + 1].start != -1)
        to = table[i + 1].start;
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, size);
    if (from >= size || to <= from)
        return {};
    return QByteArrayView(text.constData() + from, to - from);
}

} // namespace

QByteArray BuildComparisonForm(const QByteArray& original, const SentenceTable& originalTable,
                               const QByteArray& translation, const SentenceTable& translationTable)
{
    if (originalTable.empty())
        return original + QByteArrayLiteral("\r\n\r\n\r\n\r\n") + translation;

    // "【原文】" and "【译文】" in GBK.
    static const QByteArray originalHead =
        QByteArrayLiteral("\r\n\xA1\xBE\xD4\xAD\xCE\xC4\xA1\xBF\r\n");
    static const QByteArray translationHead =
        QByteArrayLiteral("\r\n\xA1\xBE\xD2\xEB\xCE\xC4\xA1\xBF\r\n");

    QByteArray out;
    out.reserve(original.size() + translation.size() +
                qsizetype(originalTable.size()) *
                    (originalHead.size() + translationHead.size() + 2));
    for (size_t i = 0; i < originalTable.size(); ++i) {
        out += originalHead;
        out += segment(original, originalTable, i);
        out += translationHead;
        out += segment(translation, translationTable, i);
        out += QByteArrayView("\r\n");
    }
    return out;
}

namespace {

FileError causeOf(int error, FileOperation operation)
{
    if (error == AtomicFile::kNotRegular)
        return FileError::AccessDenied;
    if (operation == FileOperation::Create && error == ENOENT)
        return FileError::BadPath; // a folder on the way is missing
    return FileErrorFromErrno(error);
}

} // namespace

QString SaveResult::message(const QString& path) const
{
    const QString text = FileErrorMessage(error, path, operation);
    // Kinds that already say why need no second reason.
    if (systemError == 0 || error == FileError::DiskFull || error == FileError::TooLarge)
        return text;
    return text +
           QCoreApplication::translate("SaveResult", "（%1）").arg(SystemErrorText(systemError));
}

SaveResult WriteSavedFile(const QString& path, const QByteArray& bytes)
{
    if (path.isEmpty())
        return SaveResult{FileError::Unspecified, FileOperation::Create};
    AtomicSave save(path);
    if (!save.open())
        return SaveResult{causeOf(save.error(), FileOperation::Create), FileOperation::Create,
                          save.error()};
    if (!save.write(bytes) || !save.commit())
        return SaveResult{causeOf(save.error(), FileOperation::Write), FileOperation::Write,
                          save.error()};
    return SaveResult{};
}

QString BuildComparisonFormText(const QString& original, const SentenceTable& originalTable,
                                const QString& translation, const SentenceTable& translationTable)
{
    if (originalTable.empty())
        return original + QStringLiteral("\r\n\r\n\r\n\r\n") + translation;
    QString out;
    out.reserve(original.size() + translation.size() + 16 * qsizetype(originalTable.size()));
    ForEachComparisonSegment(original, originalTable, translation, translationTable,
                             [&out](int, QStringView o, QStringView t) {
                                 out += QStringLiteral("\r\n【原文】\r\n");
                                 out += o;
                                 out += QStringLiteral("\r\n【译文】\r\n");
                                 out += t;
                                 out += QStringLiteral("\r\n");
                             });
    return out;
}
