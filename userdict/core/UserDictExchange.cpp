#include "UserDictExchange.h"

#include "AtomicSave.h"
#include "EngineCatalog.h"
#include "ListingLock.h"
#include "LogCategories.h"
#include "RegularFile.h"
#include "StagedImport.h"
#include "UserDataPaths.h"
#include "UserDictPaths.h"
#include "UserDictStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace UserDictExchange {

namespace {

constexpr char kListingStream[] = "UserDict.INI";
constexpr char kEnginesStorage[] = "Engines";
constexpr char kUserStorage[] = "User";
constexpr qint64 kChunk = 64 * 1024;

void initGsf()
{
    // Import and export both come through here; call_once lets gsf_init() run a single time even
    // with several threads.
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

struct ObjectUnref
{
    void operator()(void* object) const
    {
        if (object)
            g_object_unref(object);
    }
};
// Owns one GObject reference, which is dropped at the end of the scope on the early returns too.
template <class T> using Ref = std::unique_ptr<T, ObjectUnref>;

// --- reading ---

// A storage (an element that can hold others); streams answer -1.
bool isStorage(GsfInput* element)
{
    return element && GSF_IS_INFILE(element) && gsf_infile_num_children(GSF_INFILE(element)) >= 0;
}

Ref<GsfInput> child(GsfInfile* parent, const char* name)
{
    // A null parent gives a null child, so lookups can be chained and only the last result needs a
    // test, as in stageEngines().
    return Ref<GsfInput>(parent ? gsf_infile_child_by_name(parent, name) : nullptr);
}

GsfInfile* asStorage(const Ref<GsfInput>& element)
{
    // The result is borrowed from element, which must stay alive while the storage is in use.
    return isStorage(element.get()) ? GSF_INFILE(element.get()) : nullptr;
}

// Copies the whole stream (bounded by its real length) into a new file of
// the staging area; false unless every byte arrived.
bool copyStreamToFile(GsfInput* stream, const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    gsf_off_t left = gsf_input_size(stream);
    while (left > 0) {
        // A stream of 150000 bytes is copied as 65536, 65536 and 18928 bytes.
        const gsf_off_t piece = std::min<gsf_off_t>(left, kChunk);
        // With a null buffer libgsf returns a pointer to memory of its own, which holds only until
        // the next read, so each piece is written out at once.
        const guint8* bytes = gsf_input_read(stream, size_t(piece), nullptr);
        if (!bytes || file.write(reinterpret_cast<const char*>(bytes), piece) != piece)
            return false;
        left -= piece;
    }
    // QFile buffers its writes; an error such as a full disk may show only when the buffer is
    // flushed.
    return file.flush();
}

bool stageListing(GsfInput* stream, CStagedImport& staging)
{
    // An export writes an empty stream when there is no listing to open, so an empty one here
    // means that no listing shall remain after the swap.
    if (gsf_input_size(stream) <= 0) {
        staging.dropListing();
        return true;
    }
    return copyStreamToFile(stream, staging.listingPath());
}

bool stageUserFolder(GsfInfile* user, const QString& folder)
{
    const int count = gsf_infile_num_children(user);
    for (int i = 0; i < count; ++i) {
        const char* rawName = gsf_infile_name_by_index(user, i);
        Ref<GsfInput> element(gsf_infile_child_by_index(user, i));
        if (!element)
            return false;
        // Nested storages are passed over without failing the import; only the streams directly in
        // the user storage become files.
        if (isStorage(element.get()))
            continue;
        const QString name = QString::fromUtf8(rawName ? rawName : "");
        // Checked before the name is joined to the folder, since ".." or a "/" would lead out of
        // the staging area.
        if (!isSafeElementName(name))
            return false;
        if (!copyStreamToFile(element.get(), folder + name))
            return false;
    }
    return true;
}

bool stageEngines(GsfInfile* root, const CStagedImport& staging)
{
    const Ref<GsfInput> enginesElement = child(root, kEnginesStorage);
    GsfInfile* engines = asStorage(enginesElement);
    if (!engines)
        return false;
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        const Ref<GsfInput> directionElement =
            child(engines, UserDictPaths::engineFolderName(d).toUtf8().constData());
        const Ref<GsfInput> userElement = child(asStorage(directionElement), kUserStorage);
        GsfInfile* user = asStorage(userElement);
        // Every direction needs its user storage, even an empty one. A direction left out fails
        // the import, because its present dictionary would otherwise be swapped for an empty
        // folder.
        if (!user || !stageUserFolder(user, staging.userFolder(d)))
            return false;
    }
    return true;
}

// The compound-file reader drops what it finds damaged (an entry whose size
// lies beyond the file, a loop in the directory) with no more than a warning;
// such a file is not imported at all.
class DamageWatch
{
public:
    // Handler ids are stored in the order of kDomains, so the destructor can pair each id with its
    // domain by index. GLib keeps the pointer to this object, which therefore must not be copied
    // and must outlive the handlers.
    DamageWatch()
    {
        for (const char* domain : kDomains)
            m_handlers.append(g_log_set_handler(
                domain, GLogLevelFlags(G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL), &noted, this));
    }
    ~DamageWatch()
    {
        for (qsizetype i = 0; i < m_handlers.size(); ++i)
            g_log_remove_handler(kDomains[i], m_handlers[i]);
    }
    DamageWatch(const DamageWatch&) = delete;
    DamageWatch& operator=(const DamageWatch&) = delete;
    bool seen() const { return m_bSeen; }

private:
    static constexpr const char* kDomains[] = {"libgsf:msole", "libgsf"};
    QList<guint> m_handlers;
    bool m_bSeen = false;

    // Runs inside a libgsf call and cannot stop it; it only sets the flag, which ImportUserDict()
    // asks for after the reading.
    static void noted(const gchar* domain, GLogLevelFlags, const gchar* message, gpointer self)
    {
        qCWarning(lcUserDict) << "import: damaged exchange file:" << domain << message;
        static_cast<DamageWatch*>(self)->m_bSeen = true;
    }
};

// --- writing ---

Ref<GsfOutput> newChild(GsfOutfile* parent, const QString& name, bool storage)
{
    return Ref<GsfOutput>(gsf_outfile_new_child(parent, name.toUtf8().constData(), storage));
}

// A null output counts as a failure too, so the result of newChild() may be passed in unchecked.
bool closeOutput(const Ref<GsfOutput>& output)
{
    return output && gsf_output_close(output.get());
}

// One stream with the bytes of a file; a file that cannot be opened is
// skipped (and not a failure) only when missingIsEmpty is set.
bool writeFileStream(GsfOutfile* parent, const QString& name, const QString& path,
                     bool missingIsEmpty)
{
    // A pipe in a dictionary file's place would block the export for good.
    int error = 0;
    const int fd = RegularFile::openRegular(QFile::encodeName(path).toStdString(), error);
    QFile file;
    const bool opened = fd >= 0 && file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    if (fd >= 0 && !opened)
        ::close(fd);
    if (!opened && !(missingIsEmpty && error == ENOENT))
        return false;
    const Ref<GsfOutput> stream = newChild(parent, name, false);
    if (!stream)
        return false;
    if (opened) {
        while (!file.atEnd()) {
            const QByteArray piece = file.read(kChunk);
            if (piece.isEmpty() && file.error() != QFileDevice::NoError)
                return false;
            if (!gsf_output_write(stream.get(), size_t(piece.size()),
                                  reinterpret_cast<const guint8*>(piece.constData())))
                return false;
        }
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    return closeOutput(stream);
}

bool writeUserFolder(GsfOutfile* engines, int direction)
{
    const Ref<GsfOutput> directionStorage =
        newChild(engines, UserDictPaths::engineFolderName(direction), true);
    if (!directionStorage)
        return false;
    const Ref<GsfOutput> user =
        newChild(GSF_OUTFILE(directionStorage.get()), QString::fromLatin1(kUserStorage), true);
    if (!user)
        return false;
    const QDir folder(UserDictPaths::userFolder(direction));
    // Sorted by name, so the order of the streams does not depend on how the file system lists the
    // folder.
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        // Only regular files are dictionary files; a pipe could block the export.
        if (!entry.isFile())
            continue;
        // A name of 31 units passes and one of 32 fails the whole export, rather than a dictionary
        // file going missing from it unnoticed.
        if (entry.fileName().size() > kMaxElementName)
            return false;
        if (!writeFileStream(GSF_OUTFILE(user.get()), entry.fileName(), entry.filePath(), false))
            return false;
    }
    // The inner storage is closed before the one that holds it.
    return closeOutput(user) && closeOutput(directionStorage);
}

bool writeAll(GsfOutfile* root)
{
    const QString listing = UserDictPaths::listingFile();
    if (!writeFileStream(root, QString::fromLatin1(kListingStream), listing, true))
        return false;
    const Ref<GsfOutput> engines = newChild(root, QString::fromLatin1(kEnginesStorage), true);
    if (!engines)
        return false;
    for (int d = 0; d < EngineCatalog::kDirectionCount; ++d) {
        if (!writeUserFolder(GSF_OUTFILE(engines.get()), d))
            return false;
    }
    return closeOutput(engines);
}

} // namespace

bool isSafeElementName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}

void MakeFolderPath(const QString& path)
{
    // For "/a/b/c.udt" the last slash is at 4 and "/a/b/" is created. A bare "c.udt" (-1) and
    // "/c.udt" (0) need no folder.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash > 0)
        UserData::makeFolders(QFile::encodeName(path.left(slash + 1)).toStdString());
}

int ImportUserDict(const QString& path)
{
    initGsf();
    const DamageWatch damage;
    GError* error = nullptr;
    // Opening a pipe or a device by name would block the program.
    const QByteArray name = QFile::encodeName(path);
    int refused = 0;
    const int fd = RegularFile::openRegular(name.toStdString(), refused);
    std::FILE* file = fd >= 0 ? ::fdopen(fd, "rb") : nullptr;
    if (!file) {
        if (fd >= 0)
            ::close(fd);
        return FailedUnchanged;
    }
    Ref<GsfInput> source(gsf_input_stdio_new_FILE(name.constData(), file, FALSE));
    if (!source) {
        std::fclose(file);
        return FailedUnchanged;
    }
    Ref<GsfInfile> root(gsf_infile_msole_new(source.get(), &error));
    g_clear_error(&error);
    if (!root)
        return FailedUnchanged;
    const Ref<GsfInput> listing = child(root.get(), kListingStream);
    if (!listing || isStorage(listing.get()))
        return FailedUnchanged;

    // Everything is read into the staging area first; the dictionaries in use
    // change only when all of it arrived.
    // Under the lock from the staging on: an add in another instance could
    // otherwise write its section into the imported listing.
    const ListingLock lock;
    if (!lock.held())
        return FailedUnchanged;
    CStagedImport staging;
    if (!staging.begin() || !stageListing(listing.get(), staging) ||
        !stageEngines(root.get(), staging) || damage.seen())
        return FailedUnchanged;
    bool rolledBack = true;
    if (!staging.commit(rolledBack))
        return rolledBack ? FailedUnchanged : FailedCleared;
    return Imported;
}

int ExportUserDict(const QString& path)
{
    initGsf();
    Ref<GsfOutput> memory(gsf_output_memory_new());
    if (!memory)
        return 0;
    Ref<GsfOutfile> root(gsf_outfile_msole_new(memory.get()));
    if (!root)
        return 0;
    {
        // Read under the lock, or a change in another instance could be
        // half in the file: its listing section without its user files.
        const ListingLock lock;
        if (!lock.held())
            return 0;
        bool written = writeAll(root.get());
        // Closing the root writes the directory and closes the memory sink.
        written = gsf_output_close(GSF_OUTPUT(root.get())) && written;
        if (!written)
            return 0;
    }
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(memory.get()));
    const gsf_off_t size = gsf_output_size(memory.get());
    if (!bytes || size <= 0)
        return 0;
    return AtomicSave::writeFile(path, QByteArrayView(bytes, qsizetype(size))) == 0 ? 1 : 0;
}

} // namespace UserDictExchange
