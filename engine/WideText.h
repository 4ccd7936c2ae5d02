#pragma once
// Owner of a UTF-16 text and of the narrow text last produced from it; every
// crossing between a code page and UTF-16 goes through here.
// Short-lived: create on the stack, fill, read the converted form, let go.

#include <QtGlobal>
#include <memory>

class CWideText
{
public:
    CWideText();
    ~CWideText();
    CWideText(const CWideText&) = delete;
    CWideText& operator=(const CWideText&) = delete;

    // Converts the NUL-terminated narrow text from codePage to UTF-16.
    void SetNarrow(const char* text, int codePage);
    // The same for exactly length bytes (no terminator needed).
    void SetNarrow(const char* text, int length, int codePage);
    // Keeps a copy of the NUL-terminated text.
    void SetWide(const char16_t* text);
    // Keeps a copy of exactly count units (units after a NUL become NUL).
    void SetWide(const char16_t* text, int count);

    // The UTF-16 text, or null when nothing was set.
    const char16_t* GetWide() const;
    // Its length in units without the terminator (0 when absent).
    int WideLength() const;

    // Converts the UTF-16 text to codePage. The buffer stays valid until the
    // next ToNarrow, set or destruction; "" (never null) when nothing was set.
    const char* ToNarrow(int codePage);
    // Length in bytes of the last ToNarrow result without its terminator.
    int NarrowLength() const;
    // Bytes of the last SetNarrow that were not valid in its code page (each
    // became U+FFFD).
    qsizetype InvalidBytes() const { return m_nInvalidBytes; }

    void Clear();

private:
    std::unique_ptr<char16_t[]> m_wide;
    int m_wideLength = 0;
    std::unique_ptr<char[]> m_narrow;
    int m_narrowLength = 0;
    qsizetype m_nInvalidBytes = 0;
};
