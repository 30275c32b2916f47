// Helpers shared by the test programs.
#pragma once

#include "framework/AfxTypes.h"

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
