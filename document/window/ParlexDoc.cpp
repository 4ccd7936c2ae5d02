#include "ParlexDoc.h"

#include "ChildFrame.h"
#include "CodePage.h"
#include "DocText.h"
#include "FileStampRegister.h"
#include "FileText.h"
#include "IPrompts.h"
#include "MainFrameLink.h"
#include "ParlexView.h"
#include "SaveFileDialog.h"
#include "SaveForms.h"
#include "SelCodeDlg.h"

#include <QFileInfo>

CParlexDoc::CParlexDoc(IMainFrameLink& main, QObject* parent)
    : QObject(parent), m_main(main), m_pOriginalText(new CDocText(this)),
      m_pTranslationText(new CDocText(this))
{
}

CParlexView* CParlexDoc::originalView() const
{
    return m_pFrame ? m_pFrame->originalView() : nullptr;
}

CParlexView* CParlexDoc::translationView() const
{
    return m_pFrame ? m_pFrame->translationView() : nullptr;
}

void CParlexDoc::setPathName(const QString& path)
{
    m_strPathName = path;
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
    if (m_frames.contains(frame))
        return;
    m_frames.append(frame);
    if (!m_pFrame)
        m_pFrame = frame;
    updateFrameTitles();
}

void CParlexDoc::removeFrame(CChildFrame* frame)
{
    m_frames.removeAll(frame);
    if (m_pFrame == frame)
        m_pFrame = m_frames.isEmpty() ? nullptr : m_frames.first();
    // The document lives as long as its last window.
    if (parent() == frame && m_pFrame)
        setParent(m_pFrame);
    updateFrameTitles();
}

void CParlexDoc::setActiveFrame(CChildFrame* frame)
{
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

bool CParlexDoc::OnOpenDocument(const QString& path)
{
    CParlexView* original = originalView();
    const std::optional<int> codePage =
        CSelCodeDlg::DecideCodePage(path, m_main.isCmdLineOpen(), m_main.promptSelCode(),
                                    m_main.defCode(), m_main.prompts(), m_main.mainWindow());
    if (!codePage) {
        if (m_pFrame)
            QMetaObject::invokeMethod(
                m_pFrame, [frame = m_pFrame] { frame->requestClose(); }, Qt::QueuedConnection);
        return true;
    }
    const FileTextResult read = ReadFileText(path, *codePage);
    if (!read.ok()) {
        // The panes stay as they were, so a failed reload loses nothing.
        m_main.prompts().warn(read.message(path));
        return false;
    }
    m_pOriginalText->setCodePage(*codePage);
    original->setText(read.text);
    original->setModified(false);
    m_nSaveKind = -1;
    for (CParlexView* view : {original, translationView()})
        view->TakeUndoSnapshot();
    RegisterFileStamp(path);
    return true;
}

void CParlexDoc::RegisterFileStamp(const QString& path)
{
    m_main.fileStamps().RegisterFileStamp(path, this);
}

bool CParlexDoc::SaveDocument(const QString& path)
{
    CDocText* original = m_pOriginalText;
    CDocText* translation = m_pTranslationText;
    QByteArray bytes;
    switch (m_nSaveKind) {
    case 1:
        bytes = EncodePaneText(translation->text(), translation->codePage());
        break;
    case 2:
        bytes = BuildComparisonForm(
            CodePage::encode(original->text(), CodePage::Gbk), original->sentences(),
            CodePage::encode(translation->text(), CodePage::Gbk), translation->sentences());
        break;
    default:
        bytes = EncodePaneText(original->text(), original->codePage());
        break;
    }
    const SaveResult result = WriteSavedFile(path, bytes);
    if (!result.ok()) {
        m_main.prompts().message(PromptIcon::Warning, PromptButtons::Ok, result.message(path));
        return false;
    }
    if (m_nSaveKind == 1 || m_nSaveKind == 2)
        translation->setModified(false);
    original->setModified(false);
    return true;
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
    if (!SaveDocument(m_strPathName))
        return;
    RegisterFileStamp(m_strPathName);
    m_bLastSaveOk = true;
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
    context.direction = m_nDirection;
    const QString folder =
        m_strPathName.isEmpty() ? QString() : QFileInfo(m_strPathName).absolutePath();
    CSaveFileDialog dialog(context, folder, name, m_main.prompts(), m_main.mainWindow());
    if (m_main.prompts().exec(dialog) != QDialog::Accepted)
        return;
    int originalCodePage = m_pOriginalText->codePage();
    int translationCodePage = m_pTranslationText->codePage();
    dialog.applyChoice(m_nSaveKind, originalCodePage, translationCodePage);
    m_pOriginalText->setCodePage(originalCodePage);
    m_pTranslationText->setCodePage(translationCodePage);
    const QString path = dialog.selectedPath();
    if (path.isEmpty() || !SaveDocument(path))
        return;
    setPathName(path);
    m_main.documentSaved(this);
    m_bLastSaveOk = true;
    RegisterFileStamp(path);
}
