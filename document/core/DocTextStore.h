#pragma once
// The lines of one of a document's texts, held compactly: the pane's widget
// keeps the text too, so a second copy in UTF-16 would double what a large
// file costs. Runs of lines are kept in blocks, each its lines joined by
// "\r\n", deflated from UTF-8 once nothing has changed them for a while;
// blocks that edits made stay plain until there are too many of them. Blocks
// never change once made, so copies of a store (the undo snapshot) share
// them, and an edit makes new blocks only where it happened.

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class CDocTextStore
{
public:
    // One empty line.
    CDocTextStore();
    // A text whose line breaks are all "\r\n"; lineBytes, when given, gets
    // each line's GBK byte length, measured on the way.
    explicit CDocTextStore(const QString& paneText, std::vector<int>* lineBytes = nullptr);
    CDocTextStore(const CDocTextStore& other);
    CDocTextStore& operator=(const CDocTextStore& other);
    CDocTextStore(CDocTextStore&&) noexcept = default;
    CDocTextStore& operator=(CDocTextStore&&) noexcept = default;
    ~CDocTextStore() = default;

    int count() const { return m_nLines; }
    QString line(int index) const;
    // Lines [first, first + n) joined by separator.
    QString joined(int first, int n, QStringView separator) const;
    // The whole text, lines joined by "\r\n".
    QString text() const;
    bool isEmpty() const { return m_nUnits == 0; }
    // GBK byte length of every line.
    std::vector<int> lineBytes() const;

    // Lines [first, first + removed) become lines (which hold no line breaks).
    void replaceLines(int first, int removed, const QStringList& lines);

    bool operator==(const CDocTextStore& other) const;

    // Heap bytes held by the blocks (shared ones included), for the benchmarks.
    qsizetype heldBytes() const;

private:
    struct Block
    {
        int lines = 0;
        qsizetype units = 0; // of the joined text
        QByteArray packed;   // deflated UTF-8 of the joined text, or empty while plain
        int utf8Bytes = 0;   // of the joined text, when packed
        QString plain;       // the joined text while not packed
    };
    using BlockPtr = std::shared_ptr<const Block>;

    struct Packing;
    // Filled in by settle() once the packing started by the constructor ends.
    mutable std::vector<BlockPtr> m_blocks;
    mutable std::shared_ptr<Packing> m_pPacking;
    std::vector<int> m_firstLine; // of each block
    int m_nLines = 0;
    qsizetype m_nUnits = 0; // of the whole text
    qsizetype m_nPlainUnits = 0;

    // The block last read, unpacked, with the starts of its lines.
    struct Unpacked
    {
        BlockPtr block;
        QString text;
        std::vector<qsizetype> starts;
    };
    mutable Unpacked m_cache;

    static BlockPtr plainBlock(QString joinedText, int lines);
    static BlockPtr packedBlock(const Block& plain);
    void settle() const;
    int blockOf(int line) const;
    const Unpacked& unpacked(int block) const;
    static QString unpackedText(const Block& block);
    void packPlainBlocks(std::size_t keepFrom, std::size_t keepTo);
};
