#pragma once
// Offers a reload of every open file that another program changed: run on each
// activation of the application. A file whose modification time differs from
// the one recorded when its document last opened or saved it is asked about
// once per activation; after No it stays changed and is asked about again at
// the next activation.
//
// Closing one of our own dialogs leaves the application without a focused
// window for a moment, which the platform reports as a deactivation and an
// activation: only an absence of some length counts as the user coming back.

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class IPrompts;

class CExternalChanges : public QObject
{
    Q_OBJECT
public:
    struct WatchedFile
    {
        QString path;
        qint64 modifiedNs = 0; // as recorded in the document's file stamp
        QPointer<QObject> owner;
        // The text a reload replaces has changes not saved: the question says they go.
        bool unsavedEdits = false;
    };
    // The files to check, in the register's order.
    using Source = std::function<QList<WatchedFile>()>;
    // Opens path again through owner's open path (which refreshes its stamp);
    // false when that failed.
    using Reload = std::function<bool(QObject* owner, const QString& path)>;

    CExternalChanges(IPrompts& prompts, Source source, Reload reload, QObject* parent = nullptr);

    // nullopt when the file cannot be examined.
    static std::optional<qint64> modificationTime(const QString& path);

    // Returns the number of files asked about; 0 while a check is already
    // asking (it goes on through every file itself).
    int check();

    // Follows the application's state; true when state is the user coming back
    // to the program (its first activation, or one after an absence).
    bool switchedBack(Qt::ApplicationState state);

    // Milliseconds on a steady clock; tests give their own.
    using Clock = std::function<qint64()>;
    void setClock(Clock clock) { m_clock = std::move(clock); }
    // Shorter absences are taken for the focus passing between our own windows.
    static constexpr qint64 kAbsenceMs = 400;

public Q_SLOTS:
    // Connect QGuiApplication::applicationStateChanged here.
    void onApplicationStateChanged(Qt::ApplicationState state);

private:
    IPrompts& m_prompts;
    Source m_source;
    Reload m_reload;
    Clock m_clock;
    std::optional<qint64> m_awaySince;
    bool m_seenActive = false;
    bool m_checking = false;
};
