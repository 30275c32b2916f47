/*
 * Wraps the visual-styles library behind a module handle: each call looks up its function by name
 * with AfxGetProc at the moment of the call, so a missing export gives a FALSE result rather than
 * a load failure. Three handles are owned. The style library lives from construction to
 * destruction, while the theme handle and the theme file module are both set by Open and released
 * by Close. Open succeeds only when it gets all of them, so after a TRUE Open, LoadThemeBitmap has
 * a module to read from.
 */
#include "controls/CUxTheme.h"

#include "framework/AfxProc.h"

namespace {

using PFN_IsThemeActive = BOOL(WINAPI*)();
using PFN_OpenThemeData = HTHEME(WINAPI*)(HWND, LPCWSTR);
using PFN_CloseThemeData = HRESULT(WINAPI*)(HTHEME);
using PFN_GetThemeColor = HRESULT(WINAPI*)(HTHEME, int, int, int, COLORREF*);
using PFN_GetThemeInt = HRESULT(WINAPI*)(HTHEME, int, int, int, int*);
using PFN_GetThemeMargins = HRESULT(WINAPI*)(HTHEME, HDC, int, int, int, LPCRECT, MARGINS*);
using PFN_GetThemeFilename = HRESULT(WINAPI*)(HTHEME, int, int, int, LPWSTR, int);
using PFN_GetCurrentThemeName = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);

// The buffer size in WCHARs for each of the three names that GetCurrentThemeName returns.
const int kNameChars = MAX_PATH;

} // namespace

CUxTheme::CUxTheme()
{
    // Before version 5.1 the library is not loaded at all, so Open fails at once.
    if (IsSupported())
        Load("UxTheme.dll");
}

CUxTheme::CUxTheme(LPCSTR pszLibrary)
{
    // A null name leaves m_hStyleLib null, so Open returns FALSE at once.
    if (pszLibrary != nullptr)
        Load(pszLibrary);
}

CUxTheme::~CUxTheme()
{
    Close();
    // Close runs first because it looks up CloseThemeData in this library.
    if (m_hStyleLib != nullptr)
        ::FreeLibrary(m_hStyleLib);
}

void CUxTheme::Load(LPCSTR pszLibrary)
{
    m_hStyleLib = ::LoadLibraryA(pszLibrary);
}

BOOL CUxTheme::IsSupported()
{
    OSVERSIONINFOA vi = {};
    vi.dwOSVersionInfoSize = sizeof(vi);
    if (!::GetVersionExA(&vi))
        return FALSE;
    // For example, 5.0 fails, 5.1 and 5.2 pass, and any 6.x or later passes whatever its minor
    // number.
    return vi.dwMajorVersion > 5 || (vi.dwMajorVersion == 5 && vi.dwMinorVersion >= 1);
}

BOOL CUxTheme::Open(HWND hWnd, LPCWSTR pszClassList)
{
    // A second Open while a theme is held returns FALSE and keeps the first theme.
    if (m_hStyleLib == nullptr || hWnd == nullptr || m_hTheme != nullptr)
        return FALSE;
    auto pfnActive = AfxGetProc<PFN_IsThemeActive>(m_hStyleLib, "IsThemeActive");
    // When visual styles are switched off, no theme handle is taken.
    if (pfnActive == nullptr || !pfnActive())
        return FALSE;
    auto pfnOpen = AfxGetProc<PFN_OpenThemeData>(m_hStyleLib, "OpenThemeData");
    if (pfnOpen == nullptr)
        return FALSE;
    m_hTheme = pfnOpen(hWnd, pszClassList);
    if (m_hTheme == nullptr)
        return FALSE;

    // The theme file holds the theme's bitmaps as resources; it is loaded as
    // data, since nothing in it is to run.
    WCHAR szFile[kNameChars] = {}, szColor[kNameChars] = {}, szSize[kNameChars] = {};
    if (GetCurrentThemeName(szFile, kNameChars, szColor, kNameChars, szSize, kNameChars)) {
        CString strFile(szFile);
        m_hThemeModule = ::LoadLibraryExA(strFile, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    }
    // Without the theme file, the theme just opened is closed again, so a failed Open leaves
    // nothing held.
    if (m_hThemeModule == nullptr) {
        Close();
        return FALSE;
    }
    return TRUE;
}

void CUxTheme::Close()
{
    if (m_hTheme != nullptr) {
        // Close looks the function up in the style library again, so it relies on that library
        // still being loaded, as the destructor's order ensures.
        auto pfnClose = AfxGetProc<PFN_CloseThemeData>(m_hStyleLib, "CloseThemeData");
        if (pfnClose != nullptr)
            pfnClose(m_hTheme);
        m_hTheme = nullptr;
    }
    if (m_hThemeModule != nullptr) {
        ::FreeLibrary(m_hThemeModule);
        m_hThemeModule = nullptr;
    }
}

BOOL CUxTheme::GetThemeColor(int nPart, int nState, int nProp, COLORREF* pColor)
{
    auto pfn = AfxGetProc<PFN_GetThemeColor>(m_hStyleLib, "GetThemeColor");
    // The && chain stops before the call when no theme is open or the export is missing, and
    // *pColor is left untouched.
    return m_hTheme != nullptr && pfn != nullptr && SUCCEEDED(pfn(m_hTheme, nPart, nState, nProp, pColor));
}

BOOL CUxTheme::GetThemeEnumValue(int nPart, int nState, int nProp, int* pValue)
{
    // GetThemeEnumValue takes the same arguments as GetThemeInt, so one pointer type serves both.
    auto pfn = AfxGetProc<PFN_GetThemeInt>(m_hStyleLib, "GetThemeEnumValue");
    return m_hTheme != nullptr && pfn != nullptr && SUCCEEDED(pfn(m_hTheme, nPart, nState, nProp, pValue));
}

BOOL CUxTheme::GetThemeInt(int nPart, int nState, int nProp, int* pValue)
{
    auto pfn = AfxGetProc<PFN_GetThemeInt>(m_hStyleLib, "GetThemeInt");
    return m_hTheme != nullptr && pfn != nullptr && SUCCEEDED(pfn(m_hTheme, nPart, nState, nProp, pValue));
}

BOOL CUxTheme::GetThemeMargins(int nPart, int nState, int nProp, MARGINS* pMargins)
{
    auto pfn = AfxGetProc<PFN_GetThemeMargins>(m_hStyleLib, "GetThemeMargins");
    // The margins query is given no DC and no bounding rectangle.
    return m_hTheme != nullptr && pfn != nullptr &&
           SUCCEEDED(pfn(m_hTheme, nullptr, nPart, nState, nProp, nullptr, pMargins));
}

BOOL CUxTheme::GetThemeFilename(int nPart, int nState, int nProp, LPWSTR pszFile, int cchFile)
{
    auto pfn = AfxGetProc<PFN_GetThemeFilename>(m_hStyleLib, "GetThemeFilename");
    return m_hTheme != nullptr && pfn != nullptr &&
           SUCCEEDED(pfn(m_hTheme, nPart, nState, nProp, pszFile, cchFile));
}

BOOL CUxTheme::GetCurrentThemeName(LPWSTR pszFile, int cchFile, LPWSTR pszColor, int cchColor, LPWSTR pszSize,
                                   int cchSize)
{
    auto pfn = AfxGetProc<PFN_GetCurrentThemeName>(m_hStyleLib, "GetCurrentThemeName");
    // Unlike the other queries, this one does not test m_hTheme, so it works with only the style
    // library loaded.
    return pfn != nullptr && SUCCEEDED(pfn(pszFile, cchFile, pszColor, cchColor, pszSize, cchSize));
}

CString CUxTheme::ResourceNameOf(LPCSTR pszName)
{
    CString strName(pszName);
    strName.Replace('\\', '_');
    strName.Replace('.', '_');
    return strName;
}

HBITMAP CUxTheme::LoadThemeBitmap(LPCSTR pszName)
{
    // Only a successful Open sets the theme module, so this returns null before Open and after
    // Close.
    if (m_hThemeModule == nullptr || pszName == nullptr)
        return nullptr;
    // The path is turned into its resource name before the bitmap is looked up in the theme file.
    return ::LoadBitmapA(m_hThemeModule, ResourceNameOf(pszName));
}
