#pragma once

#include <windows.h>

#include <cstring>
#include <string>

// A text in read-only pages of its own, as a file's view gives it: ending
// where a page that cannot be read begins (a file of whole pages), or
// followed by zeros on its last page. ParseCopy copies the first without the
// hex values and parses the copy; of the second it copies the values alone.
class PlacedText {
public:
    enum Road { PAGE_END, ZERO_AFTER };

    PlacedText(const std::string& text, Road road)
    {
        SYSTEM_INFO system;
        GetSystemInfo(&system);
        const size_t page = system.dwPageSize;
        const size_t room = (text.size() / page + 1) * page;
        m_pPages =
            static_cast<char*>(VirtualAlloc(nullptr, room + page, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        const size_t start = road == PAGE_END ? room - text.size() : 0;
        memcpy(m_pPages + start, text.data(), text.size());
        DWORD old = 0;
        VirtualProtect(m_pPages, room, PAGE_READONLY, &old);
        VirtualProtect(m_pPages + room, page, PAGE_NOACCESS, &old);
        m_pText = m_pPages + start;
    }
    ~PlacedText() { VirtualFree(m_pPages, 0, MEM_RELEASE); }
    PlacedText(const PlacedText&) = delete;
    PlacedText& operator=(const PlacedText&) = delete;

    const char* Data() const { return m_pText; }

private:
    char* m_pPages = nullptr;
    const char* m_pText = nullptr;
};
