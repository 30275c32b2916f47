#include "canvas/CPagesAhead.h"

#include <windows.h>

#include <system_error>

namespace {

// Every page of the block written once, with its own first byte.
void TouchPages(volatile unsigned char* pBlock, std::size_t nBytes, std::size_t nPage)
{
    for (std::size_t i = 0; i < nBytes; i += nPage)
        pBlock[i] = pBlock[i];
}

std::size_t PageSize()
{
    SYSTEM_INFO info = {};
    ::GetSystemInfo(&info);
    return info.dwPageSize != 0 ? info.dwPageSize : 4096;
}

} // namespace

void CPagesAhead::Start(void* pBlock, std::size_t nBytes)
{
    Wait();
    if (pBlock == nullptr || nBytes == 0)
        return;
    auto* pBytes = static_cast<volatile unsigned char*>(pBlock);
    const std::size_t nPage = PageSize();
    try {
        m_thread = std::thread([pBytes, nBytes, nPage] { TouchPages(pBytes, nBytes, nPage); });
    } catch (const std::system_error&) {
        // no thread: the first paint brings the pages in itself
    }
}

void CPagesAhead::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
