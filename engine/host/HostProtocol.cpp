/*
 * Builds frames by appending fields to a string, and takes them apart by moving a position over a
 * view of the bytes. Nothing in a frame names its fields, so both ends must write and read them in
 * the same order. A Writer keeps room for the length and fills it in when the frame is asked for;
 * FrameBuffer uses that length to cut payloads out of the received bytes, and a Reader then works
 * through one payload. A failed read sticks, so a caller can read all its fields first and ask
 * ok() once.
 */
#include "HostProtocol.h"

#include <cstring>

namespace HostProtocol {

namespace {

constexpr std::uint32_t kNull = 0xFFFFFFFFu;

void putLe32(std::string& out, std::uint32_t value)
{
    const char bytes[4] = {char(value & 0xFF), char((value >> 8) & 0xFF),
                           char((value >> 16) & 0xFF), char((value >> 24) & 0xFF)};
    out.append(bytes, 4);
}

std::uint32_t getLe32(const char* at)
{
    // Read as unsigned char: where char is signed, a byte such as 0xFF would otherwise fill the
    // higher bytes with ones.
    const auto* b = reinterpret_cast<const unsigned char*>(at);
    return std::uint32_t(b[0]) | (std::uint32_t(b[1]) << 8) | (std::uint32_t(b[2]) << 16) |
           (std::uint32_t(b[3]) << 24);
}

} // namespace

Writer::Writer(Message message)
{
    m_data.reserve(64);
    // Holds the place of the length, which frame() fills in.
    putLe32(m_data, 0);
    m_data += char(message);
}

void Writer::u8(std::uint8_t value)
{
    m_data += char(value);
}

void Writer::i32(std::int32_t value)
{
    putLe32(m_data, std::uint32_t(value));
}

void Writer::u32(std::uint32_t value)
{
    putLe32(m_data, value);
}

void Writer::bytes(std::string_view text)
{
    putLe32(m_data, std::uint32_t(text.size()));
    m_data.append(text.data(), text.size());
}

void Writer::nullableBytes(const char* text)
{
    if (!text) {
        putLe32(m_data, kNull);
        return;
    }
    bytes(text);
}

void Writer::units(const char16_t* text, std::size_t length)
{
    putLe32(m_data, std::uint32_t(length));
    // Both ends run on the same machine; units go in host order.
    m_data.append(reinterpret_cast<const char*>(text), length * sizeof(char16_t));
}

void Writer::nullableUnits(const char16_t* text)
{
    if (!text) {
        putLe32(m_data, kNull);
        return;
    }
    units(text, std::char_traits<char16_t>::length(text));
}

const std::string& Writer::frame()
{
    // The length leaves out its own four bytes: a frame with nothing but the message byte is 5
    // bytes long and says 1.
    const std::uint32_t size = std::uint32_t(m_data.size() - 4);
    std::string prefix;
    putLe32(prefix, size);
    std::memcpy(m_data.data(), prefix.data(), 4);
    return m_data;
}

bool Reader::take(std::size_t count, const char*& at)
{
    // m_nAt never passes the size, so the subtraction cannot wrap, while m_nAt + count could.
    if (!m_bOk || m_data.size() - m_nAt < count) {
        m_bOk = false;
        return false;
    }
    at = m_data.data() + m_nAt;
    m_nAt += count;
    return true;
}

Message Reader::message()
{
    return Message(u8());
}

std::uint8_t Reader::u8()
{
    const char* at = nullptr;
    return take(1, at) ? std::uint8_t(*at) : 0;
}

std::uint32_t Reader::u32()
{
    const char* at = nullptr;
    return take(4, at) ? getLe32(at) : 0;
}

std::int32_t Reader::i32()
{
    return std::int32_t(u32());
}

std::optional<std::uint32_t> Reader::length(std::size_t unitSize)
{
    const std::uint32_t count = u32();
    if (!m_bOk || count == kNull)
        return std::nullopt;
    // Divides what is left instead of multiplying the count, so a huge count cannot wrap. With 7
    // bytes left and units of 2, a count of 3 passes and 4 fails, before any text is allocated.
    if ((m_data.size() - m_nAt) / unitSize < count) {
        m_bOk = false;
        return std::nullopt;
    }
    return count;
}

std::optional<std::string> Reader::nullableBytes()
{
    const auto count = length(1);
    const char* at = nullptr;
    if (!count || !take(*count, at))
        return std::nullopt;
    return std::string(at, *count);
}

std::string Reader::bytes()
{
    const auto text = nullableBytes();
    if (!text)
        m_bOk = false;
    return text.value_or(std::string());
}

std::optional<std::u16string> Reader::nullableUnits()
{
    const auto count = length(sizeof(char16_t));
    const char* at = nullptr;
    if (!count || !take(std::size_t(*count) * sizeof(char16_t), at))
        return std::nullopt;
    std::u16string text(*count, u'\0');
    // Copied bytewise, as the text may start at an odd address in the payload.
    std::memcpy(text.data(), at, std::size_t(*count) * sizeof(char16_t));
    return text;
}

std::u16string Reader::units()
{
    auto text = nullableUnits();
    if (!text)
        m_bOk = false;
    return text ? std::move(*text) : std::u16string();
}

std::optional<std::string_view> FrameBuffer::next()
{
    // What was handed out before is done with: keep the front from growing.
    if (m_nAt > 65536 && m_nAt * 2 > m_data.size()) {
        m_data.erase(0, m_nAt);
        m_nAt = 0;
    }
    if (m_bBroken || m_data.size() - m_nAt < 4)
        return std::nullopt;
    const std::uint32_t size = getLe32(m_data.data() + m_nAt);
    if (size == 0 || size > kMaxFrame) {
        m_bBroken = true;
        return std::nullopt;
    }
    // m_nAt still points at the length, so a later call starts over with this frame once more
    // bytes were appended.
    if (m_data.size() - m_nAt - 4 < size)
        return std::nullopt;
    const std::string_view payload(m_data.data() + m_nAt + 4, size);
    m_nAt += 4 + size;
    return payload;
}

} // namespace HostProtocol
