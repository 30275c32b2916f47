// Helpers shared by the test programs.
#pragma once

#include "framework/AfxTypes.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// A 32-bit top-down DIB section with a memory DC selected into it, filled
// with one colour; the pixels are readable directly.
class PixelCanvas {
public:
    PixelCanvas(int width, int height, COLORREF background = RGB(255, 255, 255));
    ~PixelCanvas();
    PixelCanvas(const PixelCanvas&) = delete;
    PixelCanvas& operator=(const PixelCanvas&) = delete;

    HDC dc() const { return m_dc; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    COLORREF Pixel(int x, int y) const;
    // How many pixels of the rectangle differ from the colour.
    int CountNot(COLORREF colour, const RECT& rc) const;
    int CountNot(COLORREF colour) const;
    // Writes the pixels as an opaque BMP file (see SaveOpaqueBmp), to look at
    // while working.
    bool SaveBmp(const std::string& path) const;

private:
    int m_width, m_height;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    const DWORD* m_bits = nullptr;
};

// Two pictures compared pixel by pixel.
struct PixelComparison {
    // Pixels that differ; pictures of different sizes count one more.
    int differing = 0;
    // Pixels of the expected picture that are not white, so that an empty
    // picture does not pass for a match.
    int ink = 0;
    bool bSizesDiffer = false;
    // The first pixel that differs, rows counted from the top.
    int firstX = -1, firstY = -1;

    // "" when the pictures are the same, else how many pixels differ and
    // where the first one is.
    std::string Describe() const;
};

enum class PixelRows { TopDown, BottomUp };

// 32-bit pictures (DWORD or uint32_t pixels, white 0xFFFFFFFF) of one
// width; a width of 0 reads them as one row.
template <class Pixel>
PixelComparison ComparePixels(const std::vector<Pixel>& expected, const std::vector<Pixel>& actual,
                              int width = 0, PixelRows rows = PixelRows::TopDown)
{
    static_assert(sizeof(Pixel) == 4, "32-bit pixels");
    PixelComparison result;
    const size_t n = std::min(expected.size(), actual.size());
    const size_t rowLength = width > 0 ? static_cast<size_t>(width) : std::max<size_t>(expected.size(), 1);
    const size_t height = (expected.size() + rowLength - 1) / rowLength;
    for (size_t i = 0; i < n; ++i) {
        result.ink += expected[i] != 0xFFFFFFFFu ? 1 : 0;
        if (expected[i] != actual[i] && result.differing++ == 0) {
            result.firstX = static_cast<int>(i % rowLength);
            const size_t row = i / rowLength;
            result.firstY = static_cast<int>(rows == PixelRows::TopDown ? row : height - 1 - row);
        }
    }
    if (expected.size() != actual.size()) {
        result.bSizesDiffer = true;
        result.differing += 1;
    }
    return result;
}

// The rectangle of two canvases; white is RGB(255, 255, 255) here.
PixelComparison ComparePixels(const PixelCanvas& expected, const PixelCanvas& actual, const RECT& rc);

// The state GetKeyState reports for Ctrl and Shift from now on.
void SetModifiers(bool ctrl, bool shift);

// How PressKey delivers a key; the flags combine.
// Sent to the window: handled when PressKey returns.
constexpr unsigned KEY_SENT = 0;
// Posted, for the loop that runs next (a modal loop the test started) to
// dispatch. Ctrl and Shift are not held for it.
constexpr unsigned KEY_POSTED = 1;
// Posted and dispatched at once with all that follows, as the program's
// loop does (a letter also becomes a character).
constexpr unsigned KEY_DISPATCHED = 2;
// The key's release follows its press.
constexpr unsigned KEY_RELEASED = 4;
// Held, as GetKeyState reports them, while the key is handled; the
// keyboard state is as it was after. Without them the key comes with Ctrl
// and Shift as the keyboard state has them.
constexpr unsigned KEY_CTRL = 8;
constexpr unsigned KEY_SHIFT = 16;

// A key pressed on the window, its messages carrying the key's scan code as
// the keyboard's do.
void PressKey(HWND hWnd, UINT vk, unsigned flags = KEY_SENT);

// What the window's client area shows on the screen now, copied into a
// canvas (the window is painted first). Xvfb has no compositor: the screen
// holds the pixels.
std::unique_ptr<PixelCanvas> CaptureWindow(HWND hWnd);

// Writes 32-bit pixels (0x00RRGGBB, rows from the top when topDown, else
// from the bottom) as a BMP file to look at. GDI leaves the fourth byte of
// what it draws at 0 and AGG sets it, and viewers take that byte for
// transparency: written as it is, a picture would show the canvas's lines
// but none of GDI's texts, fills and images. Every pixel is written opaque.
bool SaveOpaqueBmp(const std::string& path, const DWORD* bits, int width, int height, bool topDown);

// A fresh, empty folder under the temporary folder, removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return m_path; }
    std::string File(const char* name) const { return m_path + "\\" + name; }

private:
    std::string m_path;
};

// Where test output (pictures to look at, files for outside checkers) goes:
// %QUILLMERE_TEST_OUT% or the temp folder.
std::string OutputPath(const char* fileName);

// A path from the Linux side (an environment variable, __FILE__) in a form
// the program opens: an absolute Linux path goes through Wine's drive Z:,
// which is the Linux root. Other paths are returned unchanged.
std::string FromHostPath(const std::string& path);
// The other way: the Linux path of a file as a shell hands it to a program
// under Wine, in the ANSI code page; empty where the system is no Wine.
std::string UnixPathOf(const std::string& path);
// The full path of a file, as the system spells it.
std::string FullPath(const std::string& path);

// A file under tests/ ("document/data/x.mm"), wherever the build runs from:
// __FILE__ is relative when a compiler cache rewrites the paths.
std::string TestsFile(const std::string& relative);

std::vector<unsigned char> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const void* data, size_t size);

// The memory this process has committed, now and at most since it started,
// as the platform counts it.
size_t CommittedBytes();
size_t PeakCommittedBytes();

// Dispatches every message waiting for this thread (sent, posted, paint and
// timer messages that are due), so that posted work has run when it returns.
void PumpMessages();
// The same without timer ticks, which stay waiting: what the test checks
// next does not depend on how fast the machine dispatched the rest.
void PumpMessagesButTimers();

// The message boxes shown since the last call (the test hook records them).
struct ShownMessageBox {
    std::string text, caption;
    UINT type;
};
std::vector<ShownMessageBox> TakeMessageBoxes();
// The answer the test hook gives to the next message boxes (IDOK by default).
void SetMessageBoxAnswer(int answer);

} // namespace testing_support
