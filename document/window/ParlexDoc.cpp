#include "ParlexDoc.h"

#include "ChildFrame.h"
#include "CodePage.h"
#include "DocText.h"
#include "EncodingDetector.h"
#include "FileStampRegister.h"
#include "FileText.h"
#include "IPrompts.h"
#include "MainFrameLink.h"
#include "ParlexView.h"
#include "SaveFileDialog.h"
#include "SaveForms.h"
#include "SelCodeDlg.h"
#include "SentencePairs.h"

#include <QFileInfo>

CParlexDoc::CParlexDoc(IMainFrameLink& main, QObject* parent)
    : QObject(parent), m_main(main), m_pOriginalText(new CDocText(this)),
      m_pTranslationText(new CDocText(this))
{
    // Only the pairs an edit touched are looked at again for a person's corrections.
    for (CDocText* text : {m_pOriginalText, m_pTranslationText}) {
        connect(text, &CDocText::edited, this, [this, text](const CDocText::Edit& edit) {
            m_editedPairs.markEdit(text->sentences(), edit.bytePos, edit.bytesAdded);
        });
        connect(text, &CDocText::textReset, this, [this] { m_editedPairs.markAll(); });
        connect(text, &CDocText::sentencesChanged, this, [this] { m_editedPairs.markAll(); });
    }
}

CParlexView* CParlexDoc::originalView() const
{
    // Null while no window is registered, so a caller that may run that early has to check.
    return m_pFrame ? m_pFrame->originalView() : nullptr;
}

CParlexView* CParlexDoc::translationView() const
{
    return m_pFrame ? m_pFrame->translationView() : nullptr;
}

void CParlexDoc::setPathName(const QString& path)
{
    m_strPathName = path;
    // For "/a/b.txt" the title becomes "b.txt"; setTitle also renames the windows and emits the
    // signal.
    setTitle(QFileInfo(path).fileName());
}

void CParlexDoc::setTitle(const QString& title)
{
    m_strTitle = title;
    updateFrameTitles();
    Q_EMIT titleChanged(title);
}

void CParlexDoc::addFrame(CChildFrame* frame)
{
    // A second registration would give the window two numbers in the titles, so it is ignored. The
    // first window becomes the active one; later ones wait for setActiveFrame.
    if (m_frames.contains(frame))
        return;
    m_frames.append(frame);
    if (!m_pFrame)
        m_pFrame = frame;
    updateFrameTitles();
}

void CParlexDoc::removeFrame(CChildFrame* frame)
{
    // The list shrinks before a successor is picked, so first() cannot return the window that is
    // leaving.
    m_frames.removeAll(frame);
    if (m_pFrame == frame)
        m_pFrame = m_frames.isEmpty() ? nullptr : m_frames.first();
    // The document lives as long as its last window.
    if (parent() == frame && m_pFrame)
        setParent(m_pFrame);
    // The numbers close up: of three windows, the third becomes ":2" when the second goes, and a
    // single remaining window loses its number.
    updateFrameTitles();
}

void CParlexDoc::setActiveFrame(CChildFrame* frame)
{
    // An unregistered window is ignored, which keeps m_pFrame either null or a member of m_frames.
    if (m_frames.contains(frame))
        m_pFrame = frame;
}

void CParlexDoc::updateFrameTitles()
{
    // Several windows on one document are told apart by a number after the title.
    for (int i = 0; i < m_frames.size(); ++i)
        m_frames[i]->setWindowTitle(
            m_frames.size() == 1 ? m_strTitle : QStringLiteral("%1:%2").arg(m_strTitle).arg(i + 1));
}

void CParlexDoc::setDirection(int direction)
{
    m_nDirection = direction;
    Q_EMIT translationStateChanged();
}

void CParlexDoc::setTranslated(bool translated)
{
    m_bTranslated = translated;
    Q_EMIT translationStateChanged();
}

void CParlexDoc::setTransState(TransState state)
{
    m_nTransState = state;
    Q_EMIT translationStateChanged();
}

void CParlexDoc::setSaveKind(int kind)
{
    // Emits on a real change only, unlike the translation-state setters, which emit on each call.
    if (m_nSaveKind == kind)
        return;
    m_nSaveKind = kind;
    Q_EMIT saveKindChanged(kind);
}

void CParlexDoc::setNeverTranslated(bool never)
{
    m_bNeverTranslated = never;
    Q_EMIT translationStateChanged();
}

bool CParlexDoc::isModified() const
{
    return m_pOriginalText->isModified();
}

void CParlexDoc::setModified(bool modified)
{
    m_pOriginalText->setModified(modified);
}

int CParlexDoc::ChangedPanes() const
{
    return ::ChangedPanes(m_pOriginalText->isModified(), m_pTranslationText->isModified());
}

bool CParlexDoc::OnOpenDocument(const QString& path, const std::function<void()>& beforeText)
{
    CParlexView* original = originalView();
    const FileBytesResult bytes = ReadFileBytes(path);
    if (!bytes.ok() && path.contains(QChar(0xFFFD))) {
        // A name in bytes that are not UTF-8 reached us with U+FFFD for them,
        // so no file has the name we were given.
        m_main.prompts().warn(UnreadableNameMessage(path));
        return false;
    }
    if (!bytes.ok()) {
        // Said before any encoding question: the dialog's preview would fail
        // too, and the window would go without a word (a reload would even
        // close a window that holds a translation). The panes stay as they were.
        m_main.prompts().warn(FileErrorMessage(bytes.error, path, FileOperation::Open));
        return false;
    }
    // Only the encoding dialog, shown when asked for and not for the command line, uses a guess.
    const bool asking = m_main.promptSelCode() && !m_main.isCmdLineOpen();
    const EncodingGuess guess = DetectEncoding(bytes.bytes, asking);
    // A file read again is taken, where its bytes do not decide, in the
    // encoding it was read in, not in the default.
    const int fallback = m_strPathName.isEmpty()
                             ? m_main.defCode()
                             : CodePage::toEncodingIndex(m_pOriginalText->codePage());
    const std::optional<int> codePage =
        CSelCodeDlg::DecideCodePage(path, guess, m_main.isCmdLineOpen(), m_main.promptSelCode(),
                                    fallback, m_main.prompts(), m_main.mainWindow());
    if (!codePage) {
        // A reload given up leaves the document as it is; only a window that
        // was opening for the file goes.
        if (m_pFrame && m_strPathName.isEmpty())
            QMetaObject::invokeMethod(
                m_pFrame, [frame = m_pFrame] { frame->requestClose(); }, Qt::QueuedConnection);
        return true;
    }
    const FileTextResult read = FileTextFromBytes(bytes.bytes, *codePage);
    m_pOriginalText->setCodePage(read.format.codePage);
    m_bByteOrderMark = read.format.byteOrderMark;
    m_lineEnd = read.format.lineEnd;
    m_nInvalidBytes = read.invalidBytes;
    // Before the text goes in: a pane's font set afterwards would lay the whole text out again.
    Q_EMIT textFormatChanged();
    if (beforeText)
        beforeText();
    original->setText(read.text);
    original->setModified(false);
    setSaveKind(-1);
    for (CParlexView* view : {original, translationView()})
        view->TakeUndoSnapshot();
    if (read.invalidBytes > 0) {
        m_main.setStatusText(
            tr("%1 个字节不是有效的 %2 编码，显示为“\uFFFD”")
                .arg(read.invalidBytes)
                .arg(CodePage::encodingName(CodePage::toEncodingIndex(read.format.codePage))));
    }
    m_cut.reset();
    if (read.bytesAfterZero > 0) {
        m_cut = CutFile{path, read.zeroAt, read.bytesAfterZero};
        m_main.setStatusText(
            tr("文件第 %1 个字节是零字节，文字到此为止，它及其后的 %2 个字节没有读入")
                .arg(read.zeroAt + 1)
                .arg(read.bytesAfterZero));
    }
    RegisterFileStamp(path);
    rememberUnchanged(path);
    return true;
}

void CParlexDoc::rememberUnchanged(const QString& path)
{
    // Forgetting first means that an unreadable stamp leaves nothing remembered, and the next save
    // then really writes.
    m_unchanged.reset();
    if (const std::optional<FileStamp> stamp = ReadFileStamp(path))
        m_unchanged = UnchangedFile{path, m_pOriginalText->codePage(), *stamp};
}

bool CParlexDoc::isUnchangedOriginal(const QString& path) const
{
    // One failed condition is enough to force a write. A file read as code page 936 and then
    // switched to UTF-8 has untouched text, but the code pages differ, so it is encoded again. A
    // stamp changed on disk by another program has the same effect.
    return (m_nSaveKind == -1 || m_nSaveKind == 0) && m_unchanged &&
           !m_pOriginalText->isModified() && m_unchanged->path == path &&
           m_unchanged->codePage == m_pOriginalText->codePage() &&
           ReadFileStamp(path) == m_unchanged->stamp;
}

void CParlexDoc::RegisterFileStamp(const QString& path)
{
    m_main.fileStamps().RegisterFileStamp(path, this);
    // The register keeps one stamp a path, the last document's to read or
    // write it; this document's own is kept here as well.
    m_known.reset();
    if (const std::optional<FileStamp> stamp = ReadFileStamp(path))
        m_known = KnownFile{path, *stamp};
}

std::optional<QByteArray> CParlexDoc::savedBytes()
{
    CDocText* original = m_pOriginalText;
    CDocText* translation = m_pTranslationText;
    for (;;) {
        CodePage::Losses losses;
        QByteArray bytes;
        int codePage = CodePage::Gbk;
        switch (m_nSaveKind) {
        case 1:
            codePage = translation->codePage();
            bytes = EncodeTextFile(translation->text(), {codePage, false, m_lineEnd}, &losses);
            break;
        case 2:
            codePage = m_nCompareCodePage;
            if (codePage == CodePage::Utf8) {
                bytes = EncodeTextFile(
                    BuildComparisonFormText(original->text(), original->sentences(),
                                            translation->text(), translation->sentences()),
                    {CodePage::Utf8, false, LineEnd::CrLf}, &losses);
            } else {
                CodePage::Losses translationLosses;
                const QByteArray originalBytes =
                    CodePage::encode(original->text(), CodePage::Gbk, &losses);
                const QByteArray translationBytes =
                    CodePage::encode(translation->text(), CodePage::Gbk, &translationLosses);
                if (losses.unmappable == 0)
                    losses.firstUnmappable = translationLosses.firstUnmappable;
                losses.unmappable += translationLosses.unmappable;
                bytes = BuildComparisonForm(originalBytes, original->sentences(), translationBytes,
                                            translation->sentences());
            }
            break;
        default:
            codePage = original->codePage();
            bytes =
                EncodeTextFile(original->text(), {codePage, m_bByteOrderMark, m_lineEnd}, &losses);
            break;
        }
        if (losses.unmappable == 0) {
            if (!keepsUndecodedBytes(codePage))
                return std::nullopt;
            return bytes;
        }
        const QString encoding = CodePage::encodingName(CodePage::toEncodingIndex(codePage));
        const QString question =
            tr("以 %1 保存时有 %2 个字符无法表示，将被替换为“?”，第一个是%3。\n\n"
               "是：改为以 UTF-8 保存\n否：仍以 %1 保存\n取消：不保存")
                .arg(encoding)
                .arg(losses.unmappable)
                .arg(CodePage::characterName(losses.firstUnmappable));
        switch (
            m_main.prompts().message(PromptIcon::Warning, PromptButtons::YesNoCancel, question)) {
        case PromptAnswer::Yes:
            if (m_nSaveKind == 1)
                translation->setCodePage(CodePage::Utf8);
            else if (m_nSaveKind == 2)
                m_nCompareCodePage = CodePage::Utf8;
            else
                original->setCodePage(CodePage::Utf8);
            continue;
        case PromptAnswer::No:
            return bytes;
        default:
            return std::nullopt;
        }
    }
}

// No question is asked for the translation, for a file that decoded without invalid bytes, or once
// the user has removed every U+FFFD from the original.
bool CParlexDoc::keepsUndecodedBytes(int codePage)
{
    // Where the code page lacks U+FFFD the question about "?" has been asked.
    if (m_nSaveKind == 1 || m_nInvalidBytes == 0 || !CodePage::isUnicode(codePage) ||
        !m_pOriginalText->text().contains(QChar(0xFFFD)))
        return true;
    const QString question =
        tr("原文中有 %1 个字节无法解码，显示为“\uFFFD”；保存后它们将成为“\uFFFD”，"
           "不能复原。\n\n仍要保存吗？")
            .arg(m_nInvalidBytes);
    return m_main.prompts().message(PromptIcon::Warning, PromptButtons::OkCancel, question) ==
           PromptAnswer::Ok;
}

bool CParlexDoc::keepsBytesAfterZero(const QString& path)
{
    if (!m_cut || (m_nSaveKind != -1 && m_nSaveKind != 0) || m_cut->path != path)
        return true;
    const QString question = tr("打开时文件第 %1 个字节是零字节，只读入了它前面的文字；"
                                "保存将丢掉它及其后的 %2 个字节，不能复原。\n\n仍要保存吗？")
                                 .arg(m_cut->zeroAt + 1)
                                 .arg(m_cut->bytesAfter);
    return m_main.prompts().message(PromptIcon::Warning, PromptButtons::OkCancel, question) ==
           PromptAnswer::Ok;
}

bool CParlexDoc::SaveDocument(const QString& path)
{
    CDocText* original = m_pOriginalText;
    CDocText* translation = m_pTranslationText;
    if (!isUnchangedOriginal(path)) {
        if (!keepsBytesAfterZero(path))
            return false;
        const std::optional<QByteArray> bytes = savedBytes();
        if (!bytes)
            return false;
        const SaveResult result = WriteSavedFile(path, *bytes);
        if (!result.ok()) {
            m_main.prompts().message(PromptIcon::Warning, PromptButtons::Ok, result.message(path));
            return false;
        }
        // Whatever the kind, the file no longer holds what followed the zero.
        if (m_cut && m_cut->path == path)
            m_cut.reset();
        if (m_nSaveKind == 1 || m_nSaveKind == 2)
            m_unchanged.reset();
        else
            rememberUnchanged(path);
    }
    // Before the translation's modified flag goes.
    storeEditedPairs();
    if (m_nSaveKind == 1 || m_nSaveKind == 2)
        translation->setModified(false);
    // The translation's file does not hold the original's edits: they stay
    // marked, so closing still asks for them.
    if (m_nSaveKind != 1)
        original->setModified(false);
    return true;
}

std::vector<MemoryPair> CParlexDoc::sentencePairs() const
{
    return SentencePairs(m_pOriginalText->text(), m_pOriginalText->sentences(),
                         m_pTranslationText->text(), m_pTranslationText->sentences());
}

void CParlexDoc::rememberPairs()
{
    if (m_main.translationMemory())
        m_editedPairs.remember(m_pOriginalText->text(), m_pOriginalText->sentences(),
                               m_pTranslationText->text(), m_pTranslationText->sentences());
    else
        m_editedPairs.clear();
}

void CParlexDoc::rememberPairs(const std::vector<PairKeys>& pairs)
{
    if (m_main.translationMemory())
        m_editedPairs.remember(pairs);
    else
        m_editedPairs.clear();
}

void CParlexDoc::rememberRunPairs(const std::vector<PairKeys>& pairs)
{
    if (m_main.translationMemory())
        m_editedPairs.rememberRun(*m_pOriginalText, *m_pTranslationText, pairs);
    else
        m_editedPairs.clear();
}

void CParlexDoc::storeEditedPairs()
{
    CTranslationMemory* memory = m_main.translationMemory();
    if (!memory || m_editedPairs.isEmpty())
        return;
    // No translation edited since saving: an edited source is only remembered.
    if (!m_pTranslationText->isModified()) {
        m_editedPairs.rememberChanged(*m_pOriginalText, *m_pTranslationText);
        return;
    }
    const std::vector<MemoryPair> edited =
        m_editedPairs.takeEdited(*m_pOriginalText, *m_pTranslationText);
    // The saved file holds them still; the user learns the memory does not.
    if (!edited.empty() && !memory->store(m_nDirection, QString(), edited, true))
        m_main.prompts().warn(tr("无法写入翻译记忆库"));
}

void CParlexDoc::OnFileSave()
{
    m_bLastSaveOk = false;
    const bool translated = m_bTranslated;
    const bool comparison = m_pFrame && m_pFrame->comparePane();
    if (m_strPathName.isEmpty() || (translated && m_nSaveKind == -1) ||
        (comparison && m_nSaveKind != 2)) {
        OnFileSaveAs();
        return;
    }
    if (!keepsOtherProgramsChanges() || !SaveDocument(m_strPathName))
        return;
    RegisterFileStamp(m_strPathName);
    m_bLastSaveOk = true;
}

bool CParlexDoc::keepsOtherProgramsChanges()
{
    // The reload offer comes only when the program is switched back to; a
    // file changed meanwhile would be written over without a word.
    // Another window's save over the file counts as well: it took the register's stamp.
    if (!m_known || m_known->path != m_strPathName)
        return true;
    const std::optional<FileStamp> now = ReadFileStamp(m_strPathName);
    if (!now || now->modifiedNs == m_known->stamp.modifiedNs)
        return true;
    const QString question =
        tr("文件%1已经被其它软件修改，保存将覆盖那些修改。\n\n仍要保存吗？").arg(m_strPathName);
    return m_main.prompts().message(PromptIcon::Warning, PromptButtons::OkCancel, question) ==
           PromptAnswer::Ok;
}

void CParlexDoc::OnFileSaveAs()
{
    m_bLastSaveOk = false;
    const bool comparison = m_pFrame && m_pFrame->comparePane();
    const int changed = ChangedPanes();
    const int proposed = ProposedSaveKind(changed, comparison);
    const QString name =
        ProposedSaveName(m_strTitle, !m_strPathName.isEmpty(), proposed, m_nSaveKind);
    SaveDialogContext context;
    context.changedPanes = changed;
    context.comparisonShown = comparison;
    context.originalCodePage = m_pOriginalText->codePage();
    context.translationCodePage = m_pTranslationText->codePage();
    context.comparisonCodePage = m_nCompareCodePage;
    context.direction = m_nDirection;
    const QString folder =
        m_strPathName.isEmpty() ? QString() : QFileInfo(m_strPathName).absolutePath();
    CSaveFileDialog dialog(context, folder, name, m_main.prompts(), m_main.mainWindow());
    if (m_main.prompts().exec(dialog) != QDialog::Accepted)
        return;
    // The dialog changes these copies; the setters then carry them into the document so that
    // listeners hear of the new kind.
    int originalCodePage = m_pOriginalText->codePage();
    int translationCodePage = m_pTranslationText->codePage();
    int kind = m_nSaveKind;
    dialog.applyChoice(kind, originalCodePage, translationCodePage, m_nCompareCodePage);
    setSaveKind(kind);
    m_pOriginalText->setCodePage(originalCodePage);
    m_pTranslationText->setCodePage(translationCodePage);
    Q_EMIT textFormatChanged();
    const QString path = dialog.selectedPath();
    // The chosen form and encodings stay set after a failed write, whereas the path and title
    // change only after a successful one.
    if (path.isEmpty() || !SaveDocument(path))
        return;
    setPathName(path);
    m_main.documentSaved(this);
    m_bLastSaveOk = true;
    RegisterFileStamp(path);
}
