// The real program watched from outside, as a person sees it: its process
// started from the build folder, its frame found on the screen, and the
// frame's pixels copied from the screen and compared.
#pragma once

#include "bench/BenchMeasures.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace bench_screen {

struct Found {
    DWORD processId;
    HWND hWnd;
};

inline BOOL CALLBACK FindMainWindow(HWND hWnd, LPARAM lParam)
{
    auto* found = reinterpret_cast<Found*>(lParam);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == found->processId && ::GetParent(hWnd) == nullptr && ::IsWindowVisible(hWnd) &&
        ::FindWindowExA(hWnd, nullptr, "CDocTabCtrl", nullptr) != nullptr) {
        found->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

// The program's frame of that process, or null while it has none shown.
inline HWND MainWindowOf(DWORD processId)
{
    Found found{processId, nullptr};
    ::EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&found));
    return found.hWnd;
}

// Quillmere.exe beside the bench folder.
inline std::string ProgramPath()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    std::string program(path);
    program = program.substr(0, program.rfind('\\'));
    return program.substr(0, program.rfind('\\')) + "\\Quillmere.exe";
}

// What the screen shows inside a window's rectangle: a copy of its pixels,
// the part that changed since the last copy, and whether the central topic
// is drawn (the middle shows something other than the map's white
// background).
class ScreenPoll {
public:
    ScreenPoll() = default;
    ScreenPoll(const ScreenPoll&) = delete;
    ScreenPoll& operator=(const ScreenPoll&) = delete;
    ~ScreenPoll()
    {
        if (m_hBitmap != nullptr)
            ::DeleteObject(m_hBitmap);
    }

    // True when the pixels differ from the last call's.
    bool Changed(HWND hWnd)
    {
        RECT rc;
        ::GetWindowRect(hWnd, &rc);
        const int cx = rc.right - rc.left, cy = rc.bottom - rc.top;
        if (cx <= 0 || cy <= 0)
            return false;
        if (cx != m_cx || cy != m_cy) {
            if (m_hBitmap != nullptr)
                ::DeleteObject(m_hBitmap);
            BITMAPINFO bi = {};
            bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
            bi.bmiHeader.biWidth = cx;
            bi.bmiHeader.biHeight = -cy;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            m_hBitmap = ::CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
            m_pBits = static_cast<DWORD*>(bits);
            m_cx = cx;
            m_cy = cy;
            m_last.clear();
        }
        m_origin = {rc.left, rc.top};
        HDC hScreen = ::GetDC(nullptr);
        HDC hMem = ::CreateCompatibleDC(hScreen);
        HGDIOBJ hOld = ::SelectObject(hMem, m_hBitmap);
        // in strips: Wine copies one large rectangle of the screen about fifty
        // times more slowly than the same pixels a hundred rows at a time
        m_stripsRead.clear();
        for (int y = 0; y < cy; y += STRIP_ROWS) {
            ::BitBlt(hMem, 0, y, cx, std::min(STRIP_ROWS, cy - y), hScreen, rc.left, rc.top + y, SRCCOPY);
            m_stripsRead.push_back(Seconds());
        }
        ::SelectObject(hMem, hOld);
        ::DeleteDC(hMem);
        ::ReleaseDC(nullptr, hScreen);
        ::GdiFlush();
        const size_t n = static_cast<size_t>(cx) * static_cast<size_t>(cy);
        m_changed = {};
        if (m_last.size() != n) {
            m_changed = {0, 0, cx, cy};
        } else {
            for (int y = 0; y < cy; ++y) {
                const DWORD* now = m_pBits + static_cast<size_t>(y) * static_cast<size_t>(cx);
                const DWORD* old = m_last.data() + static_cast<size_t>(y) * static_cast<size_t>(cx);
                if (std::memcmp(now, old, static_cast<size_t>(cx) * sizeof(DWORD)) == 0)
                    continue;
                int left = 0, right = cx;
                while (now[left] == old[left])
                    ++left;
                while (now[right - 1] == old[right - 1])
                    --right;
                Grow(m_changed, RECT{left, y, right, y + 1});
            }
        }
        const bool changed = !::IsRectEmpty(&m_changed);
        if (changed) {
            m_prior.swap(m_last);
            m_last.assign(m_pBits, m_pBits + n);
        }
        return changed;
    }

    // Whether any pixel inside the rectangle (screen coordinates) changed
    // in the last call.
    bool ChangedIn(const RECT& screen) const
    {
        if (::IsRectEmpty(&m_changed))
            return false;
        RECT part = screen;
        ::OffsetRect(&part, -m_origin.x, -m_origin.y);
        RECT both;
        if (!::IntersectRect(&both, &part, &m_changed))
            return false;
        for (int y = both.top; y < both.bottom; ++y)
            for (int x = both.left; x < both.right; ++x)
                if (m_prior.empty() || m_last[Index(x, y)] != m_prior[Index(x, y)])
                    return true;
        return false;
    }

    // The bounds of the last call's change, in window coordinates.
    const RECT& ChangedBounds() const { return m_changed; }

    // By when (Seconds()) the last call's change had reached the screen:
    // when the strip holding its top row was read. The strips are read top
    // to bottom, so a change that lands while a copy runs shows only in the
    // strips below the place it landed, the rest in the next copy; a change
    // seen whole landed before its first strip was read.
    double ShownBy() const
    {
        const size_t strip = static_cast<size_t>(std::max<LONG>(m_changed.top, 0)) / STRIP_ROWS;
        return m_stripsRead.empty() ? Seconds() : m_stripsRead[std::min(strip, m_stripsRead.size() - 1)];
    }

    bool HasInk() const
    {
        if (m_last.empty())
            return false;
        int ink = 0;
        const size_t y = static_cast<size_t>(m_cy / 2 + 10);
        for (int x = m_cx / 2 - 60; x < m_cx / 2 + 60; x += 2) {
            const DWORD c = m_last[y * static_cast<size_t>(m_cx) + static_cast<size_t>(x)] & 0xFFFFFF;
            ink += c != 0xFFFFFF && c != 0;
        }
        return ink > 10;
    }

private:
    static const int STRIP_ROWS = 100;

    static void Grow(RECT& into, const RECT& part)
    {
        if (::IsRectEmpty(&into))
            into = part;
        else
            ::UnionRect(&into, &into, &part);
    }

    size_t Index(int x, int y) const { return static_cast<size_t>(y) * static_cast<size_t>(m_cx) + x; }

    HBITMAP m_hBitmap = nullptr;
    DWORD* m_pBits = nullptr;
    int m_cx = 0, m_cy = 0;
    POINT m_origin{};
    RECT m_changed{}; // window coordinates
    std::vector<DWORD> m_last;
    std::vector<DWORD> m_prior;       // the copy before the last change
    std::vector<double> m_stripsRead; // when each strip of the last copy was read
};

} // namespace bench_screen
