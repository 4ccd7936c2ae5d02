#pragma once
// An output buffer for an engine that ends right where an inaccessible page
// begins, so an engine writing past its capacity faults at once instead of
// quietly corrupting the heap.

#include <cstddef>

class CGuardedBuffer
{
public:
    CGuardedBuffer() = default;
    ~CGuardedBuffer();
    CGuardedBuffer(const CGuardedBuffer&) = delete;
    CGuardedBuffer& operator=(const CGuardedBuffer&) = delete;

    // Room for units char16_t ending at the guard page; null when mapping fails.
    char16_t* reserve(std::size_t units);

private:
    void* m_pMapping = nullptr;
    std::size_t m_nMappingBytes = 0;
    std::size_t m_nUsableBytes = 0;

    void release();
};
