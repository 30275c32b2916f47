// CUxTheme: the system's visual styles, reached without linking to them.
// "UxTheme.dll" is loaded by name at run time and each function is looked up
// when it is called. Call order: Open (window, class list), then the Get...
// queries, then Close (the destructor closes too).
//
// Every query returns TRUE only when the theme is open, the function exists
// and the call itself succeeded; on FALSE the output is not to be read and
// the caller draws its own look.
#pragma once

#include "framework/CString.h"

#include <uxtheme.h>

class CUxTheme {
public:
    CUxTheme();
    virtual ~CUxTheme();
    CUxTheme(const CUxTheme&) = delete;
    CUxTheme& operator=(const CUxTheme&) = delete;

    // Visual styles exist from Windows XP (5.1) on.
    static BOOL IsSupported();

    BOOL Open(HWND hWnd, LPCWSTR pszClassList);
    void Close();
    BOOL IsOpen() const { return m_hTheme != nullptr; }
    HTHEME GetTheme() const { return m_hTheme; }

    BOOL GetThemeColor(int nPart, int nState, int nProp, COLORREF* pColor);
    BOOL GetThemeEnumValue(int nPart, int nState, int nProp, int* pValue);
    BOOL GetThemeInt(int nPart, int nState, int nProp, int* pValue);
    BOOL GetThemeMargins(int nPart, int nState, int nProp, MARGINS* pMargins);
    BOOL GetThemeFilename(int nPart, int nState, int nProp, LPWSTR pszFile, int cchFile);
    // Needs only the style library, not an open theme.
    BOOL GetCurrentThemeName(LPWSTR pszFile, int cchFile, LPWSTR pszColor, int cchColor, LPWSTR pszSize,
                             int cchSize);

    // A bitmap of the current theme file, named as a theme property names an
    // image file (e.g. Blue\Scroll.bmp); null when there is none.
    HBITMAP LoadThemeBitmap(LPCSTR pszName);
    // The resource name a theme file gives such a path: every '\' and '.'
    // becomes '_' (Blue\Scroll.bmp -> Blue_Scroll_bmp).
    static CString ResourceNameOf(LPCSTR pszName);

protected:
    // Loads another library in place of "UxTheme.dll" (null: none at all), so
    // that tests can see the wrapper on a system without visual styles.
    explicit CUxTheme(LPCSTR pszLibrary);

private:
    void Load(LPCSTR pszLibrary);

    HMODULE m_hStyleLib = nullptr;    // owned
    HMODULE m_hThemeModule = nullptr; // owned: the theme file, loaded for its resources only
    HTHEME m_hTheme = nullptr;        // owned: closed by Close
};
