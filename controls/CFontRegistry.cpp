/*
 * Holds every installed font face, enumerated from the screen's device context, plus the
 * recently-used lists that font boxes attach to. Each face is owned by m_byName, and m_entries
 * keeps raw pointers to the same entries in sorted order for index access. AttachBox maps each box
 * to a global, named or private list. It reuses a named list by its name, while each private list
 * belongs to one box and is destroyed on detach. When enabled, a hidden listener window calls
 * Rebuild on WM_FONTCHANGE. Rebuild re-enumerates, refills each list with the new entries by name
 * and posts a refill message to that list's boxes.
 */
#include "controls/CFontRegistry.h"

#include <algorithm>

namespace {

bool g_bListenerEnabled = false;

// The hidden window that hears about font changes.
class CFontListener : public CWnd {
public:
    explicit CFontListener(CFontRegistry* pRegistry) : m_pRegistry(pRegistry) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != WM_FONTCHANGE)
            return CWnd::WindowProc(message, wParam, lParam);
        // The default handling runs first, and the registry is rebuilt after it.
        LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        m_pRegistry->Rebuild();
        return lResult;
    }

private:
    CFontRegistry* m_pRegistry; // owns this window
};

} // namespace

CFontRegistry& GetFontRegistry()
{
    // A function-local static, so it is constructed once on first call, and that first call pays
    // for the enumeration.
    static CFontRegistry s_registry;
    return s_registry;
}

CFontRegistry::CFontRegistry() : m_global(CFontMruList::KIND_GLOBAL, "$$GLOBALMRULIST$$")
{
    EnumFonts();
    GetGlyphBitmap();
}

CFontRegistry::~CFontRegistry()
{
    if (m_pListener && m_pListener->m_hWnd != nullptr)
        m_pListener->DestroyWindow();
}

HBITMAP CFontRegistry::GetGlyphBitmap()
{
    // Loaded once per process; if the library or image fails to load, the null result is kept and
    // returned from then on.
    static HBITMAP s_hGlyphs = [] {
        // Only the library's resources are wanted: it is loaded as data.
        HMODULE hLib = ::LoadLibraryExA("COMDLG32.DLL", nullptr, LOAD_LIBRARY_AS_DATAFILE);
        if (hLib == nullptr)
            return static_cast<HBITMAP>(nullptr);
        auto hBitmap = static_cast<HBITMAP>(
            ::LoadImageA(hLib, MAKEINTRESOURCEA(38), IMAGE_BITMAP, GLYPH_STRIP_WIDTH, GLYPH_STRIP_HEIGHT, 0));
        ::FreeLibrary(hLib);
        return hBitmap;
    }();
    return s_hGlyphs;
}

int CALLBACK CFontRegistry::EnumProc(const LOGFONTA* plf, const TEXTMETRICA* ptm, DWORD nFontType,
                                     LPARAM lParam)
{
    auto* pThis = reinterpret_cast<CFontRegistry*>(lParam);
    // For TrueType faces the metrics are the extended ones, with the face's flags.
    DWORD nFlags =
        (nFontType & TRUETYPE_FONTTYPE) ? reinterpret_cast<const NEWTEXTMETRICA*>(ptm)->ntmFlags : 0;
    pThis->AddFace(plf->lfFaceName, nFontType, nFlags);
    // A non-zero return lets the enumeration continue through every face.
    return 1;
}

void CFontRegistry::AddFace(LPCSTR lpszFace, DWORD nFontType, DWORD nMetricFlags)
{
    // A face comes once per character set: the first one stays.
    if (m_byName.count(lpszFace) != 0)
        return;
    // The entry is sized with the current default height, which EnumFonts sets only after the
    // enumeration.
    auto pEntry = std::make_unique<CFontEntry>(lpszFace, nFontType, nMetricFlags, m_nDefaultHeight);
    // The raw pointer stays valid while m_byName owns the entry. It goes dangling once
    // ClearEntries runs.
    m_entries.push_back(pEntry.get());
    m_byName.emplace(lpszFace, std::move(pEntry));
}

void CFontRegistry::SortEntries()
{
    std::sort(m_entries.begin(), m_entries.end(), FaceNameLess);
}

void CFontRegistry::EnumFonts()
{
    // With no screen context, nothing is enumerated; the list stays empty but is still sorted.
    HDC hdc = ::GetDC(nullptr);
    if (hdc != nullptr) {
        LOGFONTA lf = {};
        // DEFAULT_CHARSET asks for every character set, which is why AddFace sees a face more than
        // once.
        lf.lfCharSet = DEFAULT_CHARSET;
        ::EnumFontFamiliesExA(hdc, &lf, &CFontRegistry::EnumProc, reinterpret_cast<LPARAM>(this), 0);
        ::ReleaseDC(nullptr, hdc);
    }
    SortEntries();
    m_nDefaultHeight = 16;
}

void CFontRegistry::ClearEntries()
{
    m_entries.clear();
    m_byName.clear();
}

CFontEntry* CFontRegistry::FindEntry(LPCSTR lpszFace) const
{
    // A null face is looked up as an empty name rather than being dereferenced.
    auto it = m_byName.find(lpszFace != nullptr ? lpszFace : "");
    return it != m_byName.end() ? it->second.get() : nullptr;
}

CFontMruList* CFontRegistry::FindBoxList(CWnd* pBox) const
{
    auto it = m_boxLists.find(pBox);
    return it != m_boxLists.end() ? it->second : nullptr;
}

CFontMruList* CFontRegistry::AttachBox(CWnd* pBox, int nKind, LPCSTR lpszName)
{
    // Only a named attach keeps the name; for other kinds it is built from null.
    CString strName(nKind == ATTACH_NAMED ? lpszName : nullptr);
    int nListKind = nKind == ATTACH_GLOBAL  ? CFontMruList::KIND_GLOBAL
                    : nKind == ATTACH_NAMED ? CFontMruList::KIND_NAMED
                                            : CFontMruList::KIND_PRIVATE;
    // When a box is attached again with the same kind (and the same name for named lists), its
    // current list is returned unchanged. A different kind or name first detaches it.
    if (CFontMruList* pOld = FindBoxList(pBox)) {
        if (pOld->m_nKind != nListKind ||
            (nListKind == CFontMruList::KIND_NAMED && pOld->m_strName != strName))
            DetachBox(pBox);
        else if (nListKind != CFontMruList::KIND_PRIVATE)
            return pOld;
    }
    // Catches the private-to-private case, which the branch above neither detaches nor returns;
    // the box keeps its own list.
    if (CFontMruList* pOld = FindBoxList(pBox))
        return pOld;

    CFontMruList* pList = nullptr;
    if (nListKind == CFontMruList::KIND_GLOBAL) {
        pList = &m_global;
    } else if (nListKind == CFontMruList::KIND_NAMED) {
        // Named lists are shared: the first box using a name creates the list, and later boxes
        // with that name join it.
        auto it = m_named.find(strName.str());
        if (it != m_named.end()) {
            pList = it->second;
        } else {
            m_lists.push_back(std::make_unique<CFontMruList>(CFontMruList::KIND_NAMED, strName));
            pList = m_lists.back().get();
            m_named.emplace(strName.str(), pList);
        }
    } else {
        m_lists.push_back(std::make_unique<CFontMruList>(CFontMruList::KIND_PRIVATE, ""));
        pList = m_lists.back().get();
    }
    // The list records its boxes so that PostToBoxes can reach them, and m_boxLists maps each box
    // back to its list.
    pList->m_boxes.push_back(pBox);
    m_boxLists[pBox] = pList;
    return pList;
}

void CFontRegistry::DetachBox(CWnd* pBox)
{
    CFontMruList* pList = FindBoxList(pBox);
    if (pList == nullptr)
        return;
    m_boxLists.erase(pBox);
    // A private list serves only this box, so it is destroyed with the detach. Global and named
    // lists stay even when they have no boxes left.
    if (pList->m_nKind == CFontMruList::KIND_PRIVATE) {
        m_lists.erase(
            std::remove_if(m_lists.begin(), m_lists.end(),
                           [pList](const std::unique_ptr<CFontMruList>& p) { return p.get() == pList; }),
            m_lists.end());
        return;
    }
    auto& boxes = pList->m_boxes;
    boxes.erase(std::remove(boxes.begin(), boxes.end(), pBox), boxes.end());
}

void CFontRegistry::EnableListener(bool bEnable)
{
    g_bListenerEnabled = bEnable;
}

void CFontRegistry::EnsureListener()
{
    // Only acts while the process-wide switch is on, and builds one listener at most.
    if (!g_bListenerEnabled || m_pListener)
        return;
    m_pListener = std::make_unique<CFontListener>(this);
    // If the window cannot be created the listener is dropped, so a later call tries again.
    if (!m_pListener->CreateEx(WS_EX_TOOLWINDOW, AfxRegisterWndClass(0), "", 0, 0, 0, 0, 0, nullptr, nullptr))
        m_pListener.reset();
}

void CFontRegistry::Rebuild()
{
    // ClearEntries destroys every entry, so the lists must not use their old entry pointers after
    // this. They are refilled by name from the new enumeration.
    ClearEntries();
    EnumFonts();
    std::vector<CFontMruList*> lists = {&m_global};
    for (auto& p : m_lists)
        lists.push_back(p.get());
    for (CFontMruList* pList : lists) {
        // Faces that are no longer installed leave the list.
        std::vector<std::string> names;
        // The names are copied first because RemoveAll empties the map being read.
        for (const auto& kv : pList->m_byName)
            names.push_back(kv.first);
        pList->RemoveAll();
        for (const std::string& name : names)
            pList->Add(FindEntry(name.c_str()));
        PostToBoxes(pList, nullptr, WM_FONTLIST_REFILL, REFILL_FONTS_CHANGED, 0);
    }
}

void CFontRegistry::PostToBoxes(CFontMruList* pList, CWnd* pExcept, UINT message, WPARAM wParam,
                                LPARAM lParam)
{
    // Skips the excluded box and any box whose window is gone. Messages are posted, so boxes
    // refill later rather than during this call.
    for (CWnd* pBox : pList->m_boxes)
        if (pBox != pExcept && pBox->m_hWnd != nullptr)
            pBox->PostMessage(message, wParam, lParam);
}
