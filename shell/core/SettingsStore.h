#pragma once
// The per-user settings store: sections "Option", "Settings", "Color" and
// "Recent File List". Every value read is checked; a missing, malformed or
// out-of-range value gives its default. Colours are kept as 0x00BBGGRR.

#include "AppSettings.h"

#include <QSettings>
#include <QStringList>
#include <memory>
#include <optional>

class CSettingsStore
{
public:
    static constexpr int kRecentFileCount = 8;

    // The user's store of the application.
    CSettingsStore();
    // A store in the given INI file.
    explicit CSettingsStore(const QString& iniFile);
    ~CSettingsStore();

    // currentNormalRect: the frame's own rectangle, the default of the four edges.
    // What it returns is remembered as what this instance started from.
    AppSettings read(const QRect& currentNormalRect = QRect()) const;
    // Writes every setting in one pass; false when the store could not be written.
    // Another instance may have written the store since read(): only the
    // values that differ from what read() gave are written, so its changes
    // stay unless this one changed the same setting. Without a read(), all.
    bool write(const AppSettings& settings);

    // Most recent first, at most eight, without empty entries.
    QStringList readRecentFiles() const;
    // Merged with what is stored now: the files this instance opened since
    // readRecentFiles() first, then the stored list, then the rest of paths.
    bool writeRecentFiles(const QStringList& paths);

    // Seconds an engine call may stay unanswered before the user is asked
    // whether to stop the engine ("Option/EngineTimeout", 5 ... 86400, default
    // 120: well above the server engine's own timeout). Read only.
    int readEngineTimeout() const;

    // Pages side by side in print preview; 0 is not written.
    int readPreviewPages() const;
    bool writePreviewPages(int pages);

    // Where the settings are kept, for telling the user.
    QString fileName() const { return m_settings->fileName(); }

    static quint32 toColorRef(const QColor& colour);
    static QColor fromColorRef(quint32 value);

private:
    int readInt(const QString& key, int def, int min, int max) const;
    bool readFlag(const QString& key, bool def) const;
    QColor readColour(const QString& key, const QColor& def) const;
    bool sync();

    std::unique_ptr<QSettings> m_settings;
    mutable std::optional<AppSettings> m_read;
    mutable std::optional<QStringList> m_readRecent;
};
