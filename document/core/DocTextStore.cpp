/*
 * Cuts a text into blocks of whole lines, deflates them, on several threads when the text is
 * large, and serves lines out of one unpacked block at a time. Construction fills the line index
 * at once, but the blocks arrive only when settle() joins the packing threads, so readers and
 * replaceLines() call it before touching m_blocks. An edit unpacks the blocks it covers, puts
 * plain ones in their place and renumbers those behind. Const readers also write m_blocks,
 * m_pPacking and m_cache, so using one store from two threads needs a lock.
 */
#include "DocTextStore.h"

#include "GbkPositionMap.h"

#include <QByteArray>
#include <algorithm>
#include <iterator>
#include <latch>
#include <sys/mman.h>
#include <thread>
#include <zlib.h>

namespace {

constexpr QStringView kBreak = u"\r\n";
// Unpacking one for a typed character takes some 20 µs; larger blocks pack
// only a little better.
constexpr qsizetype kBlockUnits = 4 * 1024;
// Plain blocks made by edits, in units, before the older ones are packed.
constexpr qsizetype kPlainBudget = qsizetype(1) << 20;
// Fastest deflate: packing a large file must not slow its opening.
constexpr int kPackLevel = 1;
// Units of a text that one thread measures and packs.
constexpr qsizetype kChunkUnits = qsizetype(1) << 20;

// Lines [from, to) of a text, or their units, that make one block.
struct Range
{
    qsizetype from = 0;
    qsizetype to = 0;
    int lines = 0;
};

// Starts of the lines of a text joined by "\r\n".
std::vector<qsizetype> lineStarts(QStringView text)
{
    // Even an empty text has a line at 0. "a\r\n" gives 0 and 3: the second line is empty and
    // starts at the end of the text.
    std::vector<qsizetype> starts{0};
    for (qsizetype at = text.indexOf(kBreak); at >= 0; at = text.indexOf(kBreak, at + 2))
        starts.push_back(at + 2);
    return starts;
}

// A stream's tables (some 256 KB) are mapped on their own: from the heap, a
// packing thread's arena would keep them after the thread has ended.
voidpf mapTables(voidpf, uInt items, uInt size)
{
    // zlib frees by address alone, while munmap needs the length, so the length is stored in front
    // of the tables and unmapTables() steps back to read it.
    const std::size_t bytes = std::size_t(items) * size + sizeof(std::size_t);
    void* at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (at == MAP_FAILED)
        return Z_NULL;
    *static_cast<std::size_t*>(at) = bytes;
    return static_cast<std::size_t*>(at) + 1;
}

void unmapTables(voidpf, voidpf address)
{
    std::size_t* at = static_cast<std::size_t*>(address) - 1;
    munmap(at, *at);
}

// Raw deflate streams set up once a thread: setting one up costs more than
// packing a block.
class Deflater
{
public:
    // Negative window bits ask for raw deflate, without header or checksum; Inflater must use the
    // same setting to read the result.
    Deflater()
    {
        m_z.zalloc = mapTables;
        m_z.zfree = unmapTables;
        deflateInit2(&m_z, kPackLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    }
    ~Deflater() { deflateEnd(&m_z); }
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    QByteArray pack(QByteArrayView in)
    {
        deflateReset(&m_z);
        m_out.resize(qsizetype(deflateBound(&m_z, uLong(in.size()))));
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
        m_z.avail_in = uInt(in.size());
        m_z.next_out = reinterpret_cast<Bytef*>(m_out.data());
        m_z.avail_out = uInt(m_out.size());
        // The output has room for the worst case, so one call finishes.
        deflate(&m_z, Z_FINISH);
        return QByteArray(m_out.constData(), qsizetype(m_z.total_out));
    }

private:
    z_stream m_z{};
    QByteArray m_out;
};

class Inflater
{
public:
    Inflater() { inflateInit2(&m_z, -MAX_WBITS); }
    ~Inflater() { inflateEnd(&m_z); }
    Inflater(const Inflater&) = delete;
    Inflater& operator=(const Inflater&) = delete;

    // Empty when the bytes do not unpack to size bytes.
    QByteArray unpack(const QByteArray& in, qsizetype size)
    {
        inflateReset(&m_z);
        QByteArray out(size, Qt::Uninitialized);
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        m_z.avail_in = uInt(in.size());
        m_z.next_out = reinterpret_cast<Bytef*>(out.data());
        m_z.avail_out = uInt(out.size());
        // Both tests count: a stream longer than size cannot reach its end in out, and a shorter
        // one would leave the tail of out uninitialised.
        if (inflate(&m_z, Z_FINISH) != Z_STREAM_END || m_z.total_out != uLong(size))
            return QByteArray();
        return out;
    }

private:
    z_stream m_z{};
};

// utf8Bytes must be kept with packed, because a raw stream does not tell its unpacked size. Each
// thread has its own Deflater, so chunks are packed side by side without a lock.
void packText(QStringView text, QByteArray& packed, int& utf8Bytes)
{
    thread_local Deflater deflater;
    const QByteArray utf8 = text.toUtf8();
    utf8Bytes = int(utf8.size());
    packed = deflater.pack(utf8);
}

} // namespace

CDocTextStore::CDocTextStore()
{
    m_blocks.push_back(plainBlock(QString(), 1));
    m_firstLine.push_back(0);
    m_nLines = 1;
}

// A large text is measured and packed in chunks of whole lines, one a
// thread; the constructor waits for the measuring only, and the packing goes
// on while the panes take the text.
struct CDocTextStore::Packing
{
    struct Chunk
    {
        qsizetype from = 0; // units of the text
        qsizetype to = 0;
        std::vector<int> lineBytes;
        std::vector<Range> ranges; // of its blocks
        std::vector<BlockPtr> blocks;
    };
    QString text;
    std::vector<Chunk> chunks;
    std::unique_ptr<std::latch> measured;
    std::vector<std::thread> threads;

    // The threads use this object through a raw pointer, so it must outlive them. Some are left to
    // join here only when a store is dropped or assigned over before settle() ran.
    ~Packing()
    {
        for (std::thread& t : threads)
            t.join();
    }

    // Cuts the chunk into ranges of whole lines. The break between two blocks belongs to neither,
    // which is why text() puts one back between them.
    void measure(Chunk& chunk, bool withBytes) const
    {
        const QStringView all(text);
        Range range{chunk.from, chunk.from, 0};
        qsizetype from = chunk.from;
        for (;;) {
            qsizetype at = all.indexOf(kBreak, from);
            if (at >= chunk.to)
                at = -1;
            const qsizetype end = at < 0 ? chunk.to : at;
            if (withBytes)
                chunk.lineBytes.push_back(GbkPositionMap::textBytes(all.mid(from, end - from)));
            ++range.lines;
            // A block closes with the first line that brings it to kBlockUnits. Lines of 1000
            // units end at 1000, 2002, 3004, 4006 and 5008, so the fifth closes a block of 5008
            // units. Lines are never split, so a long one makes a large block.
            if (at < 0 || end - range.from >= kBlockUnits) {
                range.to = end;
                chunk.ranges.push_back(range);
                range = Range{at + 2, at + 2, 0};
            }
            if (at < 0)
                return;
            from = at + 2;
        }
    }

    void pack(Chunk& chunk) const
    {
        for (const Range& r : chunk.ranges) {
            auto block = std::make_shared<Block>();
            block->lines = r.lines;
            block->units = r.to - r.from;
            // A range without units is a single empty line; it stays plain.
            if (r.to > r.from)
                packText(QStringView(text).mid(r.from, r.to - r.from), block->packed,
                         block->utf8Bytes);
            chunk.blocks.push_back(std::move(block));
        }
    }
};

CDocTextStore::CDocTextStore(const QString& paneText, std::vector<int>* lineBytes)
{
    const qsizetype n = paneText.size();
    auto packing = std::make_shared<Packing>();
    packing->text = paneText;
    // One chunk per full kChunkUnits, but at least 1 and at most 8 or the number of hardware
    // threads. That number may be reported as 0 and then counts as 1.
    const qsizetype wanted = std::clamp<qsizetype>(
        n / kChunkUnits, 1, std::clamp<qsizetype>(std::thread::hardware_concurrency(), 1, 8));
    for (qsizetype from = 0;;) {
        // Each cut is the first break from an even share of the text on. A long line can push a
        // cut past the next share; std::max then keeps the search from going back. Without a
        // further break the chunk takes the rest, so there may be fewer chunks than wanted.
        const qsizetype at =
            packing->chunks.size() + 1 < std::size_t(wanted)
                ? paneText.indexOf(
                      kBreak, std::max(from, n * qsizetype(packing->chunks.size() + 1) / wanted))
                : -1;
        packing->chunks.push_back({from, at < 0 ? n : at, {}, {}, {}});
        if (at < 0)
            break;
        from = at + 2;
    }

    // The threads keep this address and refer to elements of chunks, so chunks must not grow once
    // they run. Moving the store leaves the Packing where it is.
    Packing* p = packing.get();
    const bool withBytes = lineBytes != nullptr;
    // A small text is done at once; starting a thread would cost more.
    if (n < kChunkUnits / 16) {
        p->measure(p->chunks.front(), withBytes);
        p->pack(p->chunks.front());
    } else {
        p->measured = std::make_unique<std::latch>(std::ptrdiff_t(p->chunks.size()));
        for (std::size_t i = 0; i < p->chunks.size(); ++i) {
            p->threads.emplace_back([p, i, withBytes] {
                p->measure(p->chunks[i], withBytes);
                // Counted down between the steps: the constructor may then read lineBytes and
                // ranges, since pack() writes to blocks alone.
                p->measured->count_down();
                p->pack(p->chunks[i]);
            });
        }
        p->measured->wait();
    }

    // The ranges number the blocks before these exist, so count() needs no waiting. settle() adds
    // the blocks in the same order, which keeps m_firstLine and m_blocks in step.
    int line = 0;
    for (const Packing::Chunk& chunk : p->chunks) {
        if (lineBytes)
            lineBytes->insert(lineBytes->end(), chunk.lineBytes.begin(), chunk.lineBytes.end());
        for (const Range& r : chunk.ranges) {
            m_firstLine.push_back(line);
            line += r.lines;
        }
    }
    m_nLines = line;
    m_nUnits = n;
    m_pPacking = std::move(packing);
    if (p->threads.empty())
        settle();
}

CDocTextStore::CDocTextStore(const CDocTextStore& other)
{
    // Ends the packing in other, so there are blocks to share and m_pPacking can stay null here.
    other.settle();
    m_blocks = other.m_blocks;
    m_firstLine = other.m_firstLine;
    m_nLines = other.m_nLines;
    m_nUnits = other.m_nUnits;
    m_nPlainUnits = other.m_nPlainUnits;
    m_cache = other.m_cache;
}

CDocTextStore& CDocTextStore::operator=(const CDocTextStore& other)
{
    if (this != &other) {
        CDocTextStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CDocTextStore::settle() const
{
    if (!m_pPacking)
        return;
    // Taking the pointer makes later calls return at once; the local keeps the chunks alive until
    // their blocks are moved out.
    const std::shared_ptr<Packing> packing = std::move(m_pPacking);
    for (std::thread& t : packing->threads)
        t.join();
    packing->threads.clear();
    m_blocks.clear();
    m_blocks.reserve(m_firstLine.size());
    for (Packing::Chunk& chunk : packing->chunks)
        m_blocks.insert(m_blocks.end(), std::make_move_iterator(chunk.blocks.begin()),
                        std::make_move_iterator(chunk.blocks.end()));
}

CDocTextStore::BlockPtr CDocTextStore::plainBlock(QString joinedText, int lines)
{
    auto block = std::make_shared<Block>();
    block->lines = lines;
    block->units = joinedText.size();
    block->plain = std::move(joinedText);
    return block;
}

CDocTextStore::BlockPtr CDocTextStore::packedBlock(const Block& plain)
{
    // A new block, because other stores may share the plain one.
    auto block = std::make_shared<Block>();
    block->lines = plain.lines;
    block->units = plain.units;
    packText(plain.plain, block->packed, block->utf8Bytes);
    return block;
}

QString CDocTextStore::unpackedText(const Block& block)
{
    if (block.packed.isEmpty())
        return block.plain;
    thread_local Inflater inflater;
    return QString::fromUtf8(inflater.unpack(block.packed, block.utf8Bytes));
}

int CDocTextStore::blockOf(int line) const
{
    const auto it = std::upper_bound(m_firstLine.begin(), m_firstLine.end(), line);
    return std::max(int(it - m_firstLine.begin()) - 1, 0);
}

const CDocTextStore::Unpacked& CDocTextStore::unpacked(int block) const
{
    const BlockPtr& wanted = m_blocks[std::size_t(block)];
    // Compared by pointer, as edits renumber blocks. The cache also owns its block, so a new one
    // cannot turn up at the same address.
    if (m_cache.block != wanted) {
        m_cache.text = unpackedText(*wanted);
        m_cache.starts = lineStarts(m_cache.text);
        m_cache.block = wanted;
    }
    return m_cache;
}

QString CDocTextStore::line(int index) const
{
    settle();
    if (index < 0 || index >= m_nLines)
        return QString();
    const int block = blockOf(index);
    const Unpacked& u = unpacked(block);
    const std::size_t k = std::size_t(index - m_firstLine[std::size_t(block)]);
    const qsizetype from = u.starts[k];
    // The next line starts two units past this one's end, behind the break; the last line of a
    // block runs to the end of its text.
    const qsizetype to = k + 1 < u.starts.size() ? u.starts[k + 1] - 2 : u.text.size();
    return u.text.mid(from, to - from);
}

QString CDocTextStore::joined(int first, int n, QStringView separator) const
{
    QString out;
    for (int i = first; i < first + n; ++i) {
        if (i > first)
            out += separator;
        out += line(i);
    }
    return out;
}

QString CDocTextStore::text() const
{
    settle();
    if (m_blocks.size() == 1)
        return unpackedText(*m_blocks.front());
    QString out;
    out.reserve(m_nUnits);
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        if (i > 0)
            out += kBreak;
        out += m_cache.block == m_blocks[i] ? m_cache.text : unpackedText(*m_blocks[i]);
    }
    return out;
}

std::vector<int> CDocTextStore::lineBytes() const
{
    settle();
    std::vector<int> bytes;
    bytes.reserve(std::size_t(m_nLines));
    for (const BlockPtr& block : m_blocks) {
        const QString joinedText = unpackedText(*block);
        qsizetype from = 0;
        // Counts by block->lines, so an empty block still gives its one line.
        for (int i = 0; i < block->lines; ++i) {
            qsizetype at = joinedText.indexOf(kBreak, from);
            if (at < 0)
                at = joinedText.size();
            bytes.push_back(
                GbkPositionMap::textBytes(QStringView(joinedText).mid(from, at - from)));
            from = at + 2;
        }
    }
    return bytes;
}

void CDocTextStore::replaceLines(int first, int removed, const QStringList& lines)
{
    settle();
    // first may equal m_nLines, which appends to the last block.
    first = std::clamp(first, 0, m_nLines);
    removed = std::clamp(removed, 0, m_nLines - first);
    const int b0 = blockOf(std::min(first, m_nLines - 1));
    const int b1 = removed > 0 ? blockOf(first + removed - 1) : b0;

    // The blocks the change touches, as one joined text.
    QString old;
    qsizetype oldUnits = 0;
    int oldLines = 0;
    for (int b = b0; b <= b1; ++b) {
        const Block& block = *m_blocks[std::size_t(b)];
        if (b > b0)
            old += kBreak;
        old += unpacked(b).text;
        oldLines += block.lines;
        if (block.packed.isEmpty())
            oldUnits += block.units;
    }
    // With one block, the loop above left just that block in m_cache, so its starts fit old.
    const std::vector<qsizetype> starts = b0 == b1 ? m_cache.starts : lineStarts(old);
    // For lines a, b, c with b replaced by x and y, k is 1, keptAfter is 1 and newLines becomes 1
    // + 2 + 1 = 4.
    const int k = first - m_firstLine[std::size_t(b0)];
    const int keptAfter = oldLines - k - removed;

    // Kept lines before, the new lines, kept lines after: each part present
    // when it has lines, even if they are empty.
    QString joinedText;
    bool any = false;
    const auto add = [&](QStringView part) {
        if (any)
            joinedText += kBreak;
        joinedText += part;
        any = true;
    };
    // Stops before the break in front of line k. An append at the end has k equal to oldLines and
    // no such start, so it keeps all of old.
    if (k > 0)
        add(QStringView(old).left(k < oldLines ? starts[std::size_t(k)] - 2 : old.size()));
    if (!lines.isEmpty())
        add(lines.join(kBreak));
    if (keptAfter > 0)
        add(QStringView(old).mid(starts[std::size_t(k + removed)]));
    const int newLines = k + int(lines.size()) + keptAfter;

    std::vector<BlockPtr> made;
    if (newLines > 0) {
        // Up to 8192 units stay one block, and the single start 0 stands for the whole text, so
        // typing does not split a block at every few characters.
        const std::vector<qsizetype> newStarts = joinedText.size() > 2 * kBlockUnits
                                                     ? lineStarts(joinedText)
                                                     : std::vector<qsizetype>{0};
        std::size_t begin = 0;
        while (begin < newStarts.size()) {
            std::size_t end = begin + 1;
            while (end < newStarts.size() && newStarts[end] - newStarts[begin] < kBlockUnits)
                ++end;
            const qsizetype from = newStarts[begin];
            const qsizetype to = end < newStarts.size() ? newStarts[end] - 2 : joinedText.size();
            const int count = end < newStarts.size() ? int(end - begin) : newLines - int(begin);
            made.push_back(plainBlock(
                newStarts.size() == 1 ? joinedText : joinedText.mid(from, to - from), count));
            begin = end;
        }
    } else if (b0 == 0 && b1 == int(m_blocks.size()) - 1) {
        // The whole text was removed, and a store must keep one line. When other blocks remain,
        // nothing is put in.
        made.push_back(plainBlock(QString(), 1));
    }
    qsizetype madeUnits = 0;
    for (const BlockPtr& block : made)
        madeUnits += block->units;
    qsizetype removedUnits = 0;
    for (int b = b0; b <= b1; ++b)
        removedUnits += m_blocks[std::size_t(b)]->units;

    const auto at = m_blocks.begin() + b0;
    m_blocks.erase(at, at + (b1 - b0 + 1));
    m_blocks.insert(m_blocks.begin() + b0, made.begin(), made.end());
    const auto firstAt = m_firstLine.begin() + b0;
    m_firstLine.erase(firstAt, firstAt + (b1 - b0 + 1));
    std::vector<int> firsts;
    int line =
        b0 == 0 ? 0 : m_firstLine[std::size_t(b0 - 1)] + m_blocks[std::size_t(b0 - 1)]->lines;
    for (const BlockPtr& block : made) {
        firsts.push_back(line);
        line += block->lines;
    }
    m_firstLine.insert(m_firstLine.begin() + b0, firsts.begin(), firsts.end());
    const int firstOfMade =
        b0 == 0 ? 0 : m_firstLine[std::size_t(b0 - 1)] + m_blocks[std::size_t(b0 - 1)]->lines;
    // Lines gained or lost, passed on to the blocks behind: 5 lines replaced by 7 move them by 2.
    const int shift = line - firstOfMade - oldLines;
    for (std::size_t i = std::size_t(b0) + made.size(); i < m_firstLine.size(); ++i)
        m_firstLine[i] += shift;
    m_nLines += shift;
    // Block units leave out the breaks between blocks, so two blocks becoming three add 2 units.
    const qsizetype breaks = 2 * (qsizetype(made.size()) - (b1 - b0 + 1));
    m_nUnits += madeUnits - removedUnits + breaks;
    m_nPlainUnits += madeUnits - oldUnits;
    if (m_nPlainUnits > kPlainBudget)
        packPlainBlocks(std::size_t(b0), std::size_t(b0) + made.size());
}

void CDocTextStore::packPlainBlocks(std::size_t keepFrom, std::size_t keepTo)
{
    for (std::size_t i = 0; i < m_blocks.size(); ++i) {
        const Block& block = *m_blocks[i];
        if ((i >= keepFrom && i < keepTo) || !block.packed.isEmpty() || block.units == 0)
            continue;
        // Subtracted first, because block may be freed once the next line replaces the pointer to
        // it.
        m_nPlainUnits -= block.units;
        m_blocks[i] = packedBlock(block);
    }
}

bool CDocTextStore::operator==(const CDocTextStore& other) const
{
    settle();
    other.settle();
    // Shared blocks prove equality without unpacking. Different ones prove nothing, since the same
    // text can be cut in other places, so the texts are compared when both counts agree.
    return m_blocks == other.m_blocks ||
           (m_nUnits == other.m_nUnits && m_nLines == other.m_nLines && text() == other.text());
}

qsizetype CDocTextStore::heldBytes() const
{
    settle();
    qsizetype bytes =
        qsizetype(m_blocks.capacity() * sizeof(BlockPtr) + m_firstLine.capacity() * sizeof(int));
    for (const BlockPtr& block : m_blocks)
        bytes += qsizetype(sizeof(Block)) + block->packed.capacity() +
                 block->plain.capacity() * qsizetype(sizeof(QChar));
    return bytes;
}
