#pragma once
// The three saved text forms and writing them safely. Kinds: -1 none chosen
// yet, 0 original, 1 translation, 2 comparison.

#include "FileError.h"
#include "SentenceSpan.h"

#include <QByteArray>
#include <QString>

// The two panes' modified flags as one code: -1 neither, 0 original,
// 1 translation, 2 both.
int ChangedPanes(bool originalModified, bool translationModified);

// The kind the save dialog proposes.
int ProposedSaveKind(int changedPanes, bool comparisonShown);

// The file name save-as proposes: the title, with its extension replaced by
// "_Org.TXT", "_Trans.TXT" or "_Comp.TXT" when the document has a path and the
// proposed kind differs from the last saved one (an untouched original keeps
// its name).
QString ProposedSaveName(const QString& title, bool hasPath, int proposedKind, int saveKind);

// The comparison form (always GBK) from both panes' GBK texts and tables:
// "\r\n【原文】\r\n" segment "\r\n【译文】\r\n" segment "\r\n" per entry of the
// original table, or original, four line breaks and translation when it is
// empty. Segment i runs from entry i's start (0 for the first) to the next
// entry's start, so the segments give each text back whole. A translation
// entry that is missing gives an empty segment.
QByteArray BuildComparisonForm(const QByteArray& original, const SentenceTable& originalTable,
                               const QByteArray& translation,
                               const SentenceTable& translationTable);
// The same form from the panes' own texts, for writing it in a Unicode
// encoding; the tables' positions still count GBK bytes.
QString BuildComparisonFormText(const QString& original, const SentenceTable& originalTable,
                                const QString& translation, const SentenceTable& translationTable);

struct SaveResult
{
    FileError error = FileError::None;
    FileOperation operation = FileOperation::Write;
    int systemError = 0; // the errno behind error, when there was one

    bool ok() const { return error == FileError::None; }
    // The kind's message, followed by the system's reason when it adds one.
    QString message(const QString& path) const;
};

// Writes bytes to path by the atomic-save rule (AtomicSave.h): a failure
// leaves the old file as it was.
SaveResult WriteSavedFile(const QString& path, const QByteArray& bytes);
