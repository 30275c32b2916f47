/*
 * Helpers that the test programs share: GDI canvases read pixel by pixel and compared, synthetic
 * key presses, temporary folders, path conversion between the Linux host and Wine, whole-file
 * reads and writes, memory counters, message pumps, and a message-box hook. A PixelCanvas owns its
 * memory DC and DIB section and gives them back in its destructor. InstallTestHooks installs a
 * hook that appends to the list kept by Shown() and answers with g_answer. TakeMessageBoxes drains
 * that list, and SetMessageBoxAnswer changes the answer for the boxes that follow.
 */
#include "support/TestSupport.h"

#include "framework/AfxMessageBox.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <psapi.h>

namespace testing_support {

// The negative height makes the DIB top-down, so row 0 is the top and Pixel can index it as y *
// width + x.
PixelCanvas::PixelCanvas(int width, int height, COLORREF background) : m_width(width), m_height(height)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = width;
    bi.bmiHeader.biHeight = -height;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    m_bits = static_cast<const DWORD*>(bits);
    m_old = SelectObject(m_dc, m_bitmap);
    RECT rc = {0, 0, width, height};
    HBRUSH brush = CreateSolidBrush(background);
    FillRect(m_dc, &rc, brush);
    DeleteObject(brush);
}

PixelCanvas::~PixelCanvas()
{
    // The old object goes back into the DC first, so the bitmap is no longer selected when it is
    // deleted.
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
}

COLORREF PixelCanvas::Pixel(int x, int y) const
{
    // An outside point gives CLR_INVALID, which equals no real colour, so CountNot counts it as
    // differing.
    if (x < 0 || y < 0 || x >= m_width || y >= m_height || m_bits == nullptr)
        return CLR_INVALID;
    // Flushing GDI's queued drawing makes the bits current before they are read.
    GdiFlush();
    DWORD v = m_bits[static_cast<size_t>(y) * static_cast<size_t>(m_width) + static_cast<size_t>(x)];
    // DIB pixels are 0x00RRGGBB but COLORREF is 0x00BBGGRR: v = 0x00102030 becomes RGB(0x10, 0x20,
    // 0x30).
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The rectangle is half-open: right and bottom are not counted.
int PixelCanvas::CountNot(COLORREF colour, const RECT& rc) const
{
    int n = 0;
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x)
            if (Pixel(x, y) != colour)
                ++n;
    return n;
}

int PixelCanvas::CountNot(COLORREF colour) const
{
    RECT all = {0, 0, m_width, m_height};
    return CountNot(colour, all);
}

std::string PixelComparison::Describe() const
{
    if (bSizesDiffer)
        return "sizes differ";
    if (differing == 0)
        return "";
    return std::to_string(differing) + " pixels differ, first at (" + std::to_string(firstX) + ", " +
           std::to_string(firstY) + ")";
}

PixelComparison ComparePixels(const PixelCanvas& expected, const PixelCanvas& actual, const RECT& rc)
{
    PixelComparison result;
    // On a size mismatch the rectangle is still compared, and points outside the smaller canvas
    // read as CLR_INVALID.
    if (expected.width() != actual.width() || expected.height() != actual.height()) {
        result.bSizesDiffer = true;
        result.differing += 1;
    }
    for (int y = rc.top; y < rc.bottom; ++y)
        for (int x = rc.left; x < rc.right; ++x) {
            const COLORREF colour = expected.Pixel(x, y);
            result.ink += colour != RGB(255, 255, 255) ? 1 : 0;
            // The position is recorded only when differing was still 0 before this pixel.
            if (colour != actual.Pixel(x, y) && result.differing++ == 0) {
                result.firstX = x;
                result.firstY = y;
            }
        }
    return result;
}

void SetModifiers(bool ctrl, bool shift)
{
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The high bit 0x80 is what GetKeyState reads as down; every other key keeps its current
    // state.
    keys[VK_CONTROL] = ctrl ? 0x80 : 0;
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    ::SetKeyboardState(keys);
}

void PressKey(HWND hWnd, UINT vk, unsigned flags)
{
    // Bits 0-15 hold a repeat count of 1 and bits 16-23 the scan code; the release adds bit 30
    // (key was down) and bit 31 (being released).
    const LPARAM down = 1 | static_cast<LPARAM>(::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC) << 16);
    const LPARAM up = down | static_cast<LPARAM>(0xC0000000u);
    const bool posted = (flags & (KEY_POSTED | KEY_DISPATCHED)) != 0;
    // A posted key is dispatched by a later loop, after the saved state is restored, so modifiers
    // are held only for keys handled within this call.
    const bool held = (flags & (KEY_CTRL | KEY_SHIFT)) != 0 && !(flags & KEY_POSTED);
    BYTE saved[256];
    ::GetKeyboardState(saved);
    if (held)
        SetModifiers((flags & KEY_CTRL) != 0, (flags & KEY_SHIFT) != 0);
    if (posted) {
        ::PostMessageA(hWnd, WM_KEYDOWN, vk, down);
        if (flags & KEY_RELEASED)
            ::PostMessageA(hWnd, WM_KEYUP, vk, up);
        if (flags & KEY_DISPATCHED)
            PumpMessages();
    } else {
        ::SendMessageA(hWnd, WM_KEYDOWN, vk, down);
        if (flags & KEY_RELEASED)
            ::SendMessageA(hWnd, WM_KEYUP, vk, up);
    }
    if (held)
        ::SetKeyboardState(saved);
}

bool PixelCanvas::SaveBmp(const std::string& path) const
{
    GdiFlush();
    return SaveOpaqueBmp(path, m_bits, m_width, m_height, true);
}

bool SaveOpaqueBmp(const std::string& path, const DWORD* bits, int width, int height, bool topDown)
{
    // The pixels are copied, so the canvas is not changed when the alpha byte is set to 0xFF.
    std::vector<DWORD> opaque(bits, bits + static_cast<size_t>(width) * static_cast<size_t>(height));
    for (DWORD& pixel : opaque)
        pixel |= 0xFF000000;
    BITMAPFILEHEADER fh = {};
    BITMAPINFOHEADER ih = {};
    ih.biSize = sizeof(ih);
    ih.biWidth = width;
    ih.biHeight = topDown ? -height : height;
    ih.biPlanes = 1;
    ih.biBitCount = 32;
    ih.biCompression = BI_RGB;
    const DWORD size = static_cast<DWORD>(opaque.size() * sizeof(DWORD));
    // 0x4D42 is "BM" read little-endian; with no palette, the pixels start right after the two
    // headers.
    fh.bfType = 0x4D42;
    fh.bfOffBits = sizeof(fh) + sizeof(ih);
    fh.bfSize = fh.bfOffBits + size;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(&fh), sizeof(fh));
    out.write(reinterpret_cast<const char*>(&ih), sizeof(ih));
    out.write(reinterpret_cast<const char*>(opaque.data()), size);
    // The stream turns false if opening or any write failed.
    return static_cast<bool>(out);
}

TempDir::TempDir()
{
    char base[MAX_PATH];
    GetTempPathA(MAX_PATH, base);
    // The process id plus a counter keeps names apart across processes and within a run, as in
    // quillmere-test-1234-1.
    static unsigned counter = 0;
    char name[MAX_PATH];
    std::snprintf(name, sizeof(name), "%squillmere-test-%lu-%u", base,
                  static_cast<unsigned long>(GetCurrentProcessId()), ++counter);
    m_path = name;
    CreateDirectoryA(m_path.c_str(), nullptr);
}

// The walk goes depth first; attributes are cleared so read-only files delete, and each folder is
// removed after its contents.
static void RemoveTree(const std::string& dir)
{
    WIN32_FIND_DATAA fd;
    HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            if (std::strcmp(fd.cFileName, ".") == 0 || std::strcmp(fd.cFileName, "..") == 0)
                continue;
            std::string p = dir + "\\" + fd.cFileName;
            if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(p);
            else {
                SetFileAttributesA(p.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileA(p.c_str());
            }
        } while (FindNextFileA(h, &fd));
        FindClose(h);
    }
    RemoveDirectoryA(dir.c_str());
}

TempDir::~TempDir()
{
    RemoveTree(m_path);
}

std::string OutputPath(const char* fileName)
{
    const char* dir = std::getenv("QUILLMERE_TEST_OUT");
    std::string base;
    // An empty variable counts as unset.
    if (dir != nullptr && *dir != '\0') {
        base = FromHostPath(dir);
    } else {
        char tmp[MAX_PATH];
        GetTempPathA(MAX_PATH, tmp);
        base = tmp;
    }
    // "/out" becomes "Z:/out" and then "Z:/out\" + fileName; a base that already ends in a
    // separator gets nothing added.
    if (!base.empty() && base.back() != '\\' && base.back() != '/')
        base += '\\';
    return base + fileName;
}

std::string FromHostPath(const std::string& path)
{
    // "/tmp/a.mm" becomes "Z:/tmp/a.mm"; relative and Windows paths pass unchanged.
    return !path.empty() && path[0] == '/' ? "Z:" + path : path;
}

std::string UnixPathOf(const std::string& path)
{
    using UnixFileName = char*(LPCWSTR);
    // The function is looked up at run time and is present only under Wine. The path goes from
    // ANSI to UTF-16, then to Wine's UTF-8 Unix name, then through UTF-16 back to ANSI.
    auto* unixFileName = reinterpret_cast<UnixFileName*>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr)
        return std::string();
    wchar_t wide[MAX_PATH] = {};
    ::MultiByteToWideChar(CP_ACP, 0, path.c_str(), -1, wide, MAX_PATH);
    char* utf8 = unixFileName(wide);
    if (utf8 == nullptr)
        return std::string();
    ::MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide, MAX_PATH);
    ::HeapFree(::GetProcessHeap(), 0, utf8);
    char ansi[MAX_PATH] = {};
    ::WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, MAX_PATH, nullptr, nullptr);
    return ansi;
}

std::string FullPath(const std::string& path)
{
    char full[MAX_PATH] = {};
    ::GetFullPathNameA(path.c_str(), sizeof(full), full, nullptr);
    return full;
}

std::string TestsFile(const std::string& relative)
{
    // QUILLMERE_TESTS_DIR comes from the build; the joined path is mapped through drive Z: when it
    // is absolute.
    return FromHostPath(std::string(QUILLMERE_TESTS_DIR) + "/" + relative);
}

std::vector<unsigned char> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

namespace {

PROCESS_MEMORY_COUNTERS ProcessMemory()
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof(counters);
    GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters));
    return counters;
}

} // namespace

size_t CommittedBytes()
{
    return ProcessMemory().PagefileUsage;
}

size_t PeakCommittedBytes()
{
    return ProcessMemory().PeakPagefileUsage;
}

bool WriteFileBytes(const std::string& path, const void* data, size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return static_cast<bool>(out);
}

namespace {
// A function-local static exists before the hook's first call, whatever the order in which globals
// start.
std::vector<ShownMessageBox>& Shown()
{
    static std::vector<ShownMessageBox> shown;
    return shown;
}
int g_answer = IDOK;
} // namespace

std::vector<ShownMessageBox> TakeMessageBoxes()
{
    std::vector<ShownMessageBox> out;
    // Swapping hands over the list and leaves it empty, so the next call returns only later boxes.
    out.swap(Shown());
    return out;
}

void SetMessageBoxAnswer(int answer)
{
    g_answer = answer;
}

std::unique_ptr<PixelCanvas> CaptureWindow(HWND hWnd)
{
    ::UpdateWindow(hWnd);
    RECT rc;
    ::GetClientRect(hWnd, &rc);
    // The client rect starts at 0, 0, so right and bottom are its width and height.
    auto canvas = std::make_unique<PixelCanvas>(rc.right, rc.bottom);
    HDC hdc = ::GetDC(hWnd);
    ::BitBlt(canvas->dc(), 0, 0, rc.right, rc.bottom, hdc, 0, 0, SRCCOPY);
    ::ReleaseDC(hWnd, hdc);
    return canvas;
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void PumpMessagesButTimers()
{
    MSG msg;
    // The two ranges, everything below WM_TIMER and everything above it, leave every WM_TIMER in
    // the queue.
    while (PeekMessageA(&msg, nullptr, 0, WM_TIMER - 1, PM_REMOVE) ||
           PeekMessageA(&msg, nullptr, WM_TIMER + 1, 0xFFFFFFFF, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

void InstallTestHooks()
{
    // Null texts are recorded as empty strings.
    AfxSetMessageBoxHook([](HWND, LPCSTR text, LPCSTR caption, UINT type) {
        Shown().push_back({text ? text : "", caption ? caption : "", type});
        return g_answer;
    });
    // A test that wants a file dialog installs its own answer.
    AfxSetFileDialogHook([](bool, OPENFILENAMEA*) { return FALSE; });
}

} // namespace testing_support
