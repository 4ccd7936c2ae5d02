/*
 * Maps whole pages plus one inaccessible page and hands out the bytes directly before that page. A
 * request that fits reuses the mapping with a shifted start; a larger one replaces it, which
 * invalidates pointers given out earlier.
 */
#include "GuardedBuffer.h"

#include <sys/mman.h>
#include <unistd.h>

CGuardedBuffer::~CGuardedBuffer()
{
    release();
}

void CGuardedBuffer::release()
{
    if (m_pMapping)
        ::munmap(m_pMapping, m_nMappingBytes);
    m_pMapping = nullptr;
    m_nMappingBytes = 0;
    m_nUsableBytes = 0;
}

char16_t* CGuardedBuffer::reserve(std::size_t units)
{
    const std::size_t bytes = units * sizeof(char16_t);
    if (bytes > m_nUsableBytes) {
        release();
        const std::size_t page = std::size_t(::sysconf(_SC_PAGESIZE));
        // Page protection works on whole pages. With 4096-byte pages, 5000 units take 10000 bytes,
        // usable becomes 12288, and the returned start lies 2288 bytes in.
        const std::size_t usable = (bytes + page - 1) / page * page;
        void* mapping = ::mmap(nullptr, usable + page, PROT_READ | PROT_WRITE,
                               MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapping == MAP_FAILED)
            return nullptr;
        if (::mprotect(static_cast<char*>(mapping) + usable, page, PROT_NONE) != 0) {
            ::munmap(mapping, usable + page);
            return nullptr;
        }
        m_pMapping = mapping;
        m_nMappingBytes = usable + page;
        m_nUsableBytes = usable;
    }
    return reinterpret_cast<char16_t*>(static_cast<char*>(m_pMapping) + m_nUsableBytes - bytes);
}
