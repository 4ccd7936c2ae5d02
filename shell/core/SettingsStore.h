#pragma once
// The per-user settings store: sections "Option", "Settings", "Color" and
// "Recent File List". Every value read is checked; a missing, malformed or
// out-of-range value gives its default. Colours are kept as 0x00BBGGRR.

#include "AppSettings.h"

#include <QSettings>
#include <QStringList>
#include <memory>

class SettingsStore
{
public:
    static constexpr int kRecentFileCount = 8;

    // The user's store of the application.
    SettingsStore();
    // A store in the given INI file.
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    // currentNormalRect: the frame's own rectangle, the default of the four edges.
    AppSettings read(const QRect& currentNormalRect = QRect()) const;
    // Writes every setting in one pass; false when the store could not be written.
    bool write(const AppSettings& settings);

    // Most recent first, at most eight, without empty entries.
    QStringList readRecentFiles() const;
    bool writeRecentFiles(const QStringList& paths);

    // Pages side by side in print preview; 0 is not written.
    int readPreviewPages() const;
    bool writePreviewPages(int pages);

    static quint32 toColorRef(const QColor& colour);
    static QColor fromColorRef(quint32 value);

private:
    int readInt(const QString& key, int def, int min, int max) const;
    bool readFlag(const QString& key, bool def) const;
    QColor readColour(const QString& key, const QColor& def) const;
    bool sync();

    std::unique_ptr<QSettings> m_settings;
};
