// CFontRegistry: the one store of installed font faces behind every font
// list box and font preview. It enumerates the faces of the desktop once,
// keeps them sorted by name (case-insensitive, double-byte aware), and keeps
// the recently-used lists the boxes attach to. A hidden listener window,
// when switched on, rebuilds it on a system font change and tells every
// attached box (WM_USER+1, wParam 4) to refill.
#pragma once

#include "controls/CFontMruList.h"
#include "framework/CWnd.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CFontRegistry {
public:
    enum { GLYPH_WIDTH = 20, GLYPH_HEIGHT = 12, GLYPH_STRIP_WIDTH = 100, GLYPH_STRIP_HEIGHT = 24 };
    // Which list AttachBox attaches a box to.
    enum { ATTACH_GLOBAL = -1, ATTACH_PRIVATE = 0, ATTACH_NAMED = 1 };
    // What the registry posts to its boxes when the faces changed.
    enum { WM_FONTLIST_REFILL = WM_USER + 1, REFILL_FONTS_CHANGED = 4 };

    CFontRegistry();
    ~CFontRegistry();
    CFontRegistry(const CFontRegistry&) = delete;
    CFontRegistry& operator=(const CFontRegistry&) = delete;

    // The strip of font-type glyphs (20 x 12 cells, five across; row 0
    // normal, row 1 selected), loaded once and kept for the process.
    static HBITMAP GetGlyphBitmap();

    int GetEntryCount() const { return static_cast<int>(m_entries.size()); }
    CFontEntry* GetEntry(int nIndex) const { return m_entries[static_cast<size_t>(nIndex)]; }
    // Exact, case-sensitive match; null when the face is not installed.
    CFontEntry* FindEntry(LPCSTR lpszFace) const;
    int GetDefaultHeight() const { return m_nDefaultHeight; }

    // nKind: ATTACH_PRIVATE, ATTACH_GLOBAL or ATTACH_NAMED (with its name).
    CFontMruList* AttachBox(CWnd* pBox, int nKind, LPCSTR lpszName = nullptr);
    void DetachBox(CWnd* pBox);
    CFontMruList* FindBoxList(CWnd* pBox) const;
    CFontMruList* GetGlobalList() { return &m_global; }
    int GetListCount() const { return static_cast<int>(m_lists.size()); }

    // The process-wide switch of the font-change listener (off at start).
    static void EnableListener(bool bEnable);
    void EnsureListener();
    CWnd* GetListener() const { return m_pListener.get(); }
    void Rebuild();
    void PostToBoxes(CFontMruList* pList, CWnd* pExcept, UINT message, WPARAM wParam, LPARAM lParam);

    // Adds a face as the enumeration would (the first of a name wins); for tests.
    void AddFace(LPCSTR lpszFace, DWORD nFontType, DWORD nMetricFlags);
    void SortEntries();

private:
    void EnumFonts();
    void ClearEntries();
    static int CALLBACK EnumProc(const LOGFONTA* plf, const TEXTMETRICA* ptm, DWORD nFontType, LPARAM lParam);

    std::map<std::string, std::unique_ptr<CFontEntry>> m_byName;
    std::vector<CFontEntry*> m_entries;
    std::map<CWnd*, CFontMruList*> m_boxLists;
    std::vector<std::unique_ptr<CFontMruList>> m_lists;
    std::map<std::string, CFontMruList*> m_named;
    CFontMruList m_global;
    int m_nDefaultHeight = 16;
    std::unique_ptr<CWnd> m_pListener;
};

// The registry of the process, enumerated on first use.
CFontRegistry& GetFontRegistry();
