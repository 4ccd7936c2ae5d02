/*
 * Turns application state changes into reload questions. Each change goes through switchedBack,
 * which keeps the time of leaving and decides whether the user has returned. If so, check fetches
 * the file list from the source callback, compares each recorded time with the disk and hands a
 * file answered with Yes to the reload callback.
 */
#include "ExternalChanges.h"

#include "IPrompts.h"

#include <QFile>
#include <QScopedValueRollback>
#include <chrono>
#include <sys/stat.h>

CExternalChanges::CExternalChanges(IPrompts& prompts, Source source, Reload reload, QObject* parent)
    : QObject(parent), m_prompts(prompts), m_source(std::move(source)), m_reload(std::move(reload)),
      m_clock([] {
          return qint64(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now().time_since_epoch())
                            .count());
      })
{
}

std::optional<qint64> CExternalChanges::modificationTime(const QString& path)
{
    struct stat info;
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    // Widened to 64 bits before the multiplication: 5 s and 20 ns give 5000000020.
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

bool CExternalChanges::switchedBack(Qt::ApplicationState state)
{
    if (state != Qt::ApplicationActive) {
        // Only the first inactive state sets the time, so going from inactive to hidden does not
        // restart the absence.
        if (!m_awaySince)
            m_awaySince = m_clock();
        return false;
    }
    const bool first = !m_seenActive;
    // Left at 1000 and back at 1300 is 300 ms and does not count; back at 1400 does.
    const bool back = m_awaySince && m_clock() - *m_awaySince >= kAbsenceMs;
    m_seenActive = true;
    m_awaySince.reset();
    return first || back;
}

void CExternalChanges::onApplicationStateChanged(Qt::ApplicationState state)
{
    if (switchedBack(state))
        check();
}

int CExternalChanges::check()
{
    // A question is open: coming back to it must not stack the same questions on it.
    if (m_checking)
        return 0;
    // The prompts run an event loop in which a new activation can call check again. The rollback
    // clears the flag on every way out.
    const QScopedValueRollback<bool> checking(m_checking, true);
    int asked = 0;
    const QList<WatchedFile> files = m_source ? m_source() : QList<WatchedFile>();
    for (const WatchedFile& file : files) {
        // Compared for difference, not for being newer, so a file replaced by an older copy is
        // asked about too.
        const std::optional<qint64> modified = modificationTime(file.path);
        // Deleted, moved away or unreadable: nothing to offer.
        if (!modified || *modified == file.modifiedNs)
            continue;
        ++asked;
        QString question = tr("文件") + file.path + tr("已经被其它软件修改，要重新加载吗？");
        if (file.unsavedEdits)
            question += tr("\n\n原文中还没有保存的改动将会丢失。");
        if (m_prompts.message(PromptIcon::Question, PromptButtons::YesNo, question,
                              tr("文件更新")) != PromptAnswer::Yes)
            continue;
        // The document may have been closed while an earlier question was shown.
        if (!file.owner || !m_reload || !m_reload(file.owner, file.path))
            m_prompts.message(PromptIcon::Warning, PromptButtons::Ok,
                              tr("文件") + file.path + tr("重载失败"));
    }
    return asked;
}
