/*
 * Reads and writes the settings through QSettings, checking each number against a range and
 * falling back to a default. read and write keep a snapshot of the settings in m_read, and write
 * stores only what differs from it, so that values another instance changed meanwhile survive. The
 * recent files have a snapshot of their own, m_readRecent, used as the baseline for a merge. Each
 * beginGroup needs its endGroup before the next block, because groups nest.
 */
#include "SettingsStore.h"

#include "CodePage.h"
#include "LogCategories.h"
#include "RecentFileList.h"

#include <limits>

namespace {

const QString kOption = QStringLiteral("Option");
const QString kSettings = QStringLiteral("Settings");
const QString kColor = QStringLiteral("Color");
const QString kRecent = QStringLiteral("Recent File List");

// Window edges beyond this are not a screen position but a damaged value.
constexpr int kEdgeLimit = 1 << 20;

} // namespace

// Uses the platform's own store for this organisation and application name; the other constructor
// works on a given INI file.
CSettingsStore::CSettingsStore()
    : m_settings(std::make_unique<QSettings>(QStringLiteral("Velmoran"),
                                             QStringLiteral("Velmoran全文翻译")))
{
}

CSettingsStore::CSettingsStore(const QString& iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

CSettingsStore::~CSettingsStore() = default;

// Red goes in the lowest byte: red 255, green 128, blue 0 give 255 + 128 * 256 = 33023. Alpha is
// not kept.
quint32 CSettingsStore::toColorRef(const QColor& colour)
{
    return quint32(colour.red()) | quint32(colour.green()) << 8 | quint32(colour.blue()) << 16;
}

QColor CSettingsStore::fromColorRef(quint32 value)
{
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

// The value goes through text because an INI file hands numbers back as strings. It is parsed in
// 64 bits, so a number too large for int fails the range test instead of wrapping. An out-of-range
// value gives def and is not clamped: 7 for a range of 0 to 4 yields the default. def itself is
// not checked, which readColour relies on.
int CSettingsStore::readInt(const QString& key, int def, int min, int max) const
{
    const QVariant value = m_settings->value(key);
    if (!value.isValid())
        return def;
    bool ok = false;
    const qlonglong number = value.toString().trimmed().toLongLong(&ok);
    if (!ok || number < min || number > max)
        return def;
    return int(number);
}

bool CSettingsStore::readFlag(const QString& key, bool def) const
{
    // Any non-zero integer counts as true. A word such as "true" is not a number and gives the
    // default.
    return readInt(key, def ? 1 : 0, std::numeric_limits<int>::min(),
                   std::numeric_limits<int>::max()) != 0;
}

QColor CSettingsStore::readColour(const QString& key, const QColor& def) const
{
    // -1 lies outside the accepted range, so it can only mean that the value was absent or
    // unusable.
    const int value = readInt(key, -1, 0, 0xFFFFFF);
    return value < 0 ? def : fromColorRef(quint32(value));
}

AppSettings CSettingsStore::read(const QRect& currentNormalRect) const
{
    AppSettings s;
    // A default-constructed object supplies the fallbacks, so the defaults stay defined in the
    // structs alone.
    const AppSettings defaults;

    m_settings->beginGroup(kOption);
    s.promptSelCode = readFlag(QStringLiteral("PromptSelCode"), defaults.promptSelCode);
    s.defCode =
        readInt(QStringLiteral("DefCode"), defaults.defCode, 0, CodePage::kEncodingCount - 1);
    s.memoryLookup = readFlag(QStringLiteral("MemoryLookup"), defaults.memoryLookup);
    s.fontSize = readInt(QStringLiteral("FontSize"), defaults.fontSize, 0, 4);
    s.joinWrappedLines = readFlag(QStringLiteral("JoinWrappedLines"), defaults.joinWrappedLines);
    m_settings->endGroup();

    m_settings->beginGroup(kSettings);
    s.isNormal = readFlag(QStringLiteral("IsNormal"), defaults.isNormal);
    s.showToolBar = readFlag(QStringLiteral("ShowToolBar"), defaults.showToolBar);
    s.showStatusBar = readFlag(QStringLiteral("ShowStatusBar"), defaults.showStatusBar);
    s.toolBarText = readFlag(QStringLiteral("ToolBarText"), defaults.toolBarText);
    // Each edge defaults to the frame's own; a rectangle that comes out
    // empty or inverted is not used at all.
    const QRect current = currentNormalRect;
    const int left =
        readInt(QStringLiteral("rcNormalPositionLeft"), current.left(), -kEdgeLimit, kEdgeLimit);
    const int top =
        readInt(QStringLiteral("rcNormalPositionTop"), current.top(), -kEdgeLimit, kEdgeLimit);
    // The stored right and bottom edges lie one past the last pixel, unlike QRect::right(): left
    // 100 and width 900 are kept as 1000, and 1000 - 100 gives the width back.
    const int right = readInt(QStringLiteral("rcNormalPositionRight"),
                              current.left() + current.width(), -kEdgeLimit, kEdgeLimit);
    const int bottom = readInt(QStringLiteral("rcNormalPositionBottom"),
                               current.top() + current.height(), -kEdgeLimit, kEdgeLimit);
    // If only a left edge of 1000 is stored and the frame spans 0 to 900, right is not beyond left
    // and the frame's own rectangle is used whole.
    s.normalRect =
        right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : current;
    m_settings->endGroup();

    m_settings->beginGroup(kColor);
    s.orgBk = readColour(QStringLiteral("OrgBk"), defaults.orgBk);
    s.orgText = readColour(QStringLiteral("OrgText"), defaults.orgText);
    s.transBk = readColour(QStringLiteral("TransBk"), defaults.transBk);
    s.transText = readColour(QStringLiteral("TransText"), defaults.transText);
    s.refBk = readColour(QStringLiteral("RefBk"), defaults.refBk);
    s.refOrg = readColour(QStringLiteral("RefOrg"), defaults.refOrg);
    s.refTrans = readColour(QStringLiteral("RefTrans"), defaults.refTrans);
    m_settings->endGroup();
    // The snapshot holds the values after defaults and range checks. A damaged entry therefore
    // stays in the store until its setting is changed.
    m_read = s;
    return s;
}

bool CSettingsStore::write(const AppSettings& s)
{
    // Points into m_read, so the snapshot must not be replaced before the last comparison below.
    const AppSettings* was = m_read ? &*m_read : nullptr;
    const auto flag = [](bool value) { return value ? 1 : 0; };
    // Whether a setting changed since read(); every one counts without a read().
    const auto changed = [was, &s](auto member) { return !was || !(was->*member == s.*member); };

    m_settings->beginGroup(kSettings);
    if (changed(&AppSettings::showToolBar))
        m_settings->setValue(QStringLiteral("ShowToolBar"), flag(s.showToolBar));
    if (changed(&AppSettings::showStatusBar))
        m_settings->setValue(QStringLiteral("ShowStatusBar"), flag(s.showStatusBar));
    if (changed(&AppSettings::toolBarText))
        m_settings->setValue(QStringLiteral("ToolBarText"), flag(s.toolBarText));
    if (changed(&AppSettings::isNormal))
        m_settings->setValue(QStringLiteral("IsNormal"), flag(s.isNormal));
    // The four edges are written together even when one moved, so the store does not end up with
    // edges from two different rectangles. An invalid rectangle leaves the stored one in place.
    if (s.normalRect.isValid() && changed(&AppSettings::normalRect)) {
        m_settings->setValue(QStringLiteral("rcNormalPositionLeft"), s.normalRect.left());
        m_settings->setValue(QStringLiteral("rcNormalPositionTop"), s.normalRect.top());
        m_settings->setValue(QStringLiteral("rcNormalPositionRight"),
                             s.normalRect.left() + s.normalRect.width());
        m_settings->setValue(QStringLiteral("rcNormalPositionBottom"),
                             s.normalRect.top() + s.normalRect.height());
    }
    m_settings->endGroup();

    m_settings->beginGroup(kColor);
    // The members belong to the base struct; changed applies them to AppSettings objects all the
    // same, as a pointer to a base member works on a derived object.
    const std::pair<const char*, QColor DisplaySettings::*> colours[] = {
        {"OrgBk", &DisplaySettings::orgBk},      {"OrgText", &DisplaySettings::orgText},
        {"TransBk", &DisplaySettings::transBk},  {"TransText", &DisplaySettings::transText},
        {"RefBk", &DisplaySettings::refBk},      {"RefOrg", &DisplaySettings::refOrg},
        {"RefTrans", &DisplaySettings::refTrans}};
    for (const auto& [key, member] : colours) {
        if (changed(member))
            m_settings->setValue(QLatin1String(key), toColorRef(s.*member));
    }
    m_settings->endGroup();

    m_settings->beginGroup(kOption);
    if (changed(&AppSettings::promptSelCode))
        m_settings->setValue(QStringLiteral("PromptSelCode"), flag(s.promptSelCode));
    if (changed(&AppSettings::defCode))
        m_settings->setValue(QStringLiteral("DefCode"), s.defCode);
    if (changed(&AppSettings::memoryLookup))
        m_settings->setValue(QStringLiteral("MemoryLookup"), flag(s.memoryLookup));
    if (changed(&AppSettings::fontSize))
        m_settings->setValue(QStringLiteral("FontSize"), s.fontSize);
    if (changed(&AppSettings::joinWrappedLines))
        m_settings->setValue(QStringLiteral("JoinWrappedLines"), flag(s.joinWrappedLines));
    m_settings->endGroup();
    // The next write compares with these values, so calling write again with the same settings
    // sets no keys.
    m_read = s;
    return sync();
}

QStringList CSettingsStore::readRecentFiles() const
{
    QStringList paths;
    m_settings->beginGroup(kRecent);
    // The keys count from 1 (File1, File2), while list positions count from 0.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString path = m_settings->value(QStringLiteral("File%1").arg(i)).toString();
        if (path.isEmpty())
            break; // the list ends at its first empty entry
        paths.append(path);
    }
    m_settings->endGroup();
    // Only the first read sets the baseline. A later one must not move it, or files opened since
    // the start would no longer look new to merged.
    if (!m_readRecent)
        m_readRecent = paths;
    return paths;
}

bool CSettingsStore::writeRecentFiles(const QStringList& list)
{
    QStringList paths = list;
    paths.removeAll(QString());
    // Without an earlier read there is no baseline to merge from, and the list replaces the stored
    // one.
    if (m_readRecent) {
        // Copied before the reset below, because merged still needs the list this instance started
        // from.
        const QStringList baseline = *m_readRecent;
        // What other instances wrote since this one started.
        m_settings->sync();
        m_readRecent.reset();
        paths = CRecentFileList::merged(paths, baseline, readRecentFiles(), kRecentFileCount);
    }
    // The list as written becomes the baseline for the next merge, so changes already stored are
    // not counted again.
    m_readRecent = paths;
    m_settings->beginGroup(kRecent);
    // Visits every slot, not just the used ones: a list of two removes File3 and up, which
    // readRecentFiles would otherwise still read as part of the list.
    for (int i = 1; i <= kRecentFileCount; ++i) {
        const QString key = QStringLiteral("File%1").arg(i);
        if (i <= paths.size() && !paths.at(i - 1).isEmpty())
            m_settings->setValue(key, paths.at(i - 1));
        else
            m_settings->remove(key);
    }
    m_settings->endGroup();
    return sync();
}

int CSettingsStore::readEngineTimeout() const
{
    m_settings->beginGroup(kOption);
    // A stored 2 is below the range and gives 120, not 5.
    const int seconds = readInt(QStringLiteral("EngineTimeout"), 120, 5, 86400);
    m_settings->endGroup();
    return seconds;
}

int CSettingsStore::readPreviewPages() const
{
    m_settings->beginGroup(kSettings);
    const int pages = readInt(QStringLiteral("PreviewPages"), 0, 0, 2);
    m_settings->endGroup();
    return pages;
}

bool CSettingsStore::writePreviewPages(int pages)
{
    // Zero is also what readPreviewPages returns when nothing is stored. It counts as success
    // without touching the store, so a value stored earlier stays.
    if (pages == 0)
        return true;
    m_settings->beginGroup(kSettings);
    m_settings->setValue(QStringLiteral("PreviewPages"), pages);
    m_settings->endGroup();
    return sync();
}

bool CSettingsStore::sync()
{
    // QSettings holds changes in memory; sync writes them out and takes in what other processes
    // stored. The status is looked at afterwards because a refused write shows only then.
    m_settings->sync();
    // A file it could not read whole is still written; only a refused write loses settings.
    if (m_settings->status() != QSettings::AccessError)
        return true;
    qCWarning(lcIo) << "settings not written to" << m_settings->fileName();
    return false;
}
