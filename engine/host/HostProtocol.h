#pragma once
// The messages between the application and the engine host, both directions.
// A frame is a 32-bit little-endian payload length and the payload; the
// payload starts with one message byte. Integers are 32-bit little-endian,
// texts are a length and the bytes (UTF-16 texts count units), a null text
// has the length 0xFFFFFFFF. Nothing here trusts the other side: a reader
// that runs out of bytes or meets a length beyond the frame just fails.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace HostProtocol {

// Longest frame either side accepts.
constexpr std::uint32_t kMaxFrame = 512u * 1024u * 1024u;

enum class Message : std::uint8_t
{
    // Application to host.
    Open = 1,    // library path, basic dictionary, further dictionaries → Opened, then a
                 // Result for each further dictionary of an engine that took the basic one
    Call,        // entry point, arguments → Result
    Walk,        // options, paragraphs → WalkSentence / WalkLong / WalkParagraphEnd ..., WalkEnd;
                 // one sent during a walk follows it
    CancelWalk,  // ends a running walk at the next sentence, and those sent after it (each
                 // still answered with its WalkEnd)
    Unload,      // CloseEngine when loaded, release the library → Result
                 // Host to application.
    Opened = 32, // mask of the entry points found, error text
    Result,      // result and the outputs of the call
    WalkSentence,
    WalkLong,
    WalkParagraphEnd,
    WalkEnd,
};

// Entry points in the order of their bits in the Opened mask.
enum class Entry : std::uint8_t
{
    InitializeEngine,
    SetBasicDictPath,
    SetProfDictPath,
    SetUserDictPath,
    SimpleTransSent,
    ExtractSentenceW,
    TranslateFile,
    CloseEngine,
    AddWord,
    DeleteWord,
    Count
};

// Every entry point but ExtractSentenceW makes an engine complete.
constexpr unsigned kRequiredEntries =
    ((1u << unsigned(Entry::Count)) - 1) & ~(1u << unsigned(Entry::ExtractSentenceW));

class Writer
{
public:
    explicit Writer(Message message);
    void u8(std::uint8_t value);
    void i32(std::int32_t value);
    void u32(std::uint32_t value);
    void bytes(std::string_view text);
    void nullableBytes(const char* text);
    void units(const char16_t* text, std::size_t length);
    void nullableUnits(const char16_t* text);
    // The finished frame, length prefix included.
    const std::string& frame();

private:
    std::string m_data;
};

class Reader
{
public:
    explicit Reader(std::string_view payload) : m_data(payload) {}
    Message message();
    std::uint8_t u8();
    std::int32_t i32();
    std::uint32_t u32();
    std::string bytes();
    // nullopt for a null text.
    std::optional<std::string> nullableBytes();
    std::u16string units();
    std::optional<std::u16string> nullableUnits();
    // False once anything was missing or out of range; every later read yields zeros.
    bool ok() const { return m_bOk; }
    bool atEnd() const { return m_nAt == m_data.size(); }

private:
    std::string_view m_data;
    std::size_t m_nAt = 0;
    bool m_bOk = true;

    bool take(std::size_t count, const char*& at);
    std::optional<std::uint32_t> length(std::size_t unitSize);
};

// Splits complete frames off the front of a byte stream.
class FrameBuffer
{
public:
    void append(const char* data, std::size_t size) { m_data.append(data, size); }
    // The next complete payload, or nullopt; a frame longer than kMaxFrame
    // marks the stream broken. The view lasts until the next call of next()
    // or append().
    std::optional<std::string_view> next();
    bool broken() const { return m_bBroken; }
    bool empty() const { return m_data.size() == m_nAt; }

private:
    std::string m_data;
    std::size_t m_nAt = 0;
    bool m_bBroken = false;
};

} // namespace HostProtocol
