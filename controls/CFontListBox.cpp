/*
 * An owner-drawn list box of the faces in the shared font registry. Fill adds a row for each
 * registry entry that passes IncludeFace. RebuildMruSection keeps a block of recently used faces,
 * tagged ITEM_MRU, at the top, so every other row index is offset by that block's size. A style
 * change recreates the window and carries rows, selection, caret and scroll position over to it. A
 * preview window to the right shows the hovered or selected face and hides whenever the list loses
 * focus, the mouse, visibility or activation. The registry talks back through the WM_FONTLIST_
 * messages handled in WindowProc.
 */
#include "controls/CFontListBox.h"

#include "canvas/COffscreenDC.h"
#include "controls/CFontRegistry.h"
#include "framework/CPen.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CFontListBox, CListBox)
ON_WM_CREATE()
ON_WM_DESTROY()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSELEAVE()
ON_WM_SHOWWINDOW()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
END_MESSAGE_MAP()

namespace {
// The style is kept owner-drawn with fixed row heights and strings; sorting is removed, since a
// sort would move the recent rows out of the top block that GetMruRowCount counts.
const DWORD kForcedOn = WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_HASSTRINGS | LBS_OWNERDRAWFIXED;
const DWORD kForcedOff = LBS_SORT | LBS_NODATA | LBS_OWNERDRAWVARIABLE | LBS_MULTICOLUMN;
// This reserves room for 300 rows, assuming 32 bytes of string each, before the bulk insert.
const int kInitialRows = 300;
} // namespace

CFontListBox::~CFontListBox()
{
    // The registry keeps a pointer to each attached box, so the box must leave before it goes
    // away.
    if (m_pMruList != nullptr)
        GetFontRegistry().DetachBox(this);
    if (m_wndPreview.m_hWnd != nullptr)
        m_wndPreview.DestroyWindow();
    // The snapshot DC gets its original bitmap back, so the snapshot bitmap is not destroyed while
    // still selected.
    if (m_pOldSnapshot != nullptr)
        m_dcSnapshot.SelectObject(m_pOldSnapshot);
}

DWORD CFontListBox::ForcedStyle(DWORD dwStyle)
{
    // For example, LBS_SORT | WS_BORDER becomes WS_BORDER plus the forced bits.
    return (dwStyle & ~kForcedOff) | kForcedOn;
}

BOOL CFontListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CreateEx(0, dwStyle, rect, pParentWnd, nID);
}

BOOL CFontListBox::CreateEx(DWORD dwExStyle, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    return CWnd::CreateEx(dwExStyle, "LISTBOX", nullptr, ForcedStyle(dwStyle), rect, pParentWnd, nID);
}

void CFontListBox::PreSubclassWindow()
{
    CListBox::PreSubclassWindow();
}

int CFontListBox::OnCreate(LPCREATESTRUCTA)
{
    // Default lets the list box create itself first; a failure there fails the creation.
    if (Default() == -1)
        return -1;
    // The parent's font, or the GUI font where the parent has none: rows are
    // measured and drawn in the box's own font, never the system font.
    CWnd* pParent = GetParent();
    CFont* pFont = pParent != nullptr ? pParent->GetFont() : nullptr;
    if (pFont == nullptr)
        pFont = CFont::FromHandle(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)));
    SetFont(pFont, FALSE);
    GetFontRegistry().EnsureListener();
    return 0;
}

void CFontListBox::OnDestroy()
{
    if (m_pMruList != nullptr) {
        GetFontRegistry().DetachBox(this);
        m_pMruList = nullptr;
    }
    HidePreview();
    Default();
}

void CFontListBox::Init()
{
    // The glyph strip and its cell size must be set before Fill, because ApplyRowHeight uses the
    // glyph height as the floor for each row.
    m_hGlyphs = CFontRegistry::GetGlyphBitmap();
    m_nGlyphWidth = CFontRegistry::GLYPH_WIDTH;
    m_nGlyphHeight = CFontRegistry::GLYPH_HEIGHT;
    Fill();
    RebuildMruSection();
    m_wndPreview.SetMaxLines(10);
}

bool CFontListBox::IsMultiSelect() const
{
    return (GetStyle() & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
}

bool CFontListBox::IsNoSelect() const
{
    return (GetStyle() & LBS_NOSEL) != 0;
}

bool CFontListBox::IsTransparent() const
{
    return (GetExStyle() & WS_EX_TRANSPARENT) != 0;
}

int CFontListBox::GetRowHeight() const
{
    HDC hdc = ::GetDC(nullptr);
    CFont* pFont = GetFont();
    HGDIOBJ hOld =
        ::SelectObject(hdc, pFont != nullptr ? pFont->GetSafeHandle() : ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(nullptr, hdc);
    // The full font height, internal leading included, is used when rows show faces in their own
    // font or the box has recent faces; otherwise the leading is trimmed off.
    bool bFull = (m_nFlags & (FL_OWN_FONT | FL_MRU_BITS | 0x8000)) != 0;
    return bFull ? tm.tmHeight : tm.tmHeight - tm.tmInternalLeading;
}

void CFontListBox::ApplyRowHeight()
{
    // A row is never shorter than a glyph cell.
    if (m_hWnd != nullptr)
        SetItemHeight(0, static_cast<UINT>(std::max(GetRowHeight(), m_nGlyphHeight)));
}

void CFontListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    lpMIS->itemHeight = static_cast<UINT>(std::max(GetRowHeight(), m_nGlyphHeight));
}

DWORD CFontListBox::ItemDataOf(const CFontEntry* pEntry) const
{
    // Item data packs the glyph cell into the ITEM_GLYPH bits plus the kind-2 flag; ITEM_MRU is
    // added only for section rows.
    return (static_cast<DWORD>(pEntry->m_nGlyph) & ITEM_GLYPH) |
           (pEntry->m_nKind == 2 ? static_cast<DWORD>(ITEM_KIND2) : 0u);
}

void CFontListBox::Fill()
{
    // A box with FL_NO_FACES holds only rows that were given to it, never the whole registry.
    if (m_hWnd == nullptr || (m_nFlags & FL_NO_FACES))
        return;
    SetRedraw(FALSE);
    SendMessage(LB_INITSTORAGE, kInitialRows, kInitialRows * 32);
    CFontRegistry& registry = GetFontRegistry();
    // Rows are added in registry order, as the box does not sort.
    for (int i = 0; i < registry.GetEntryCount(); ++i) {
        CFontEntry* pEntry = registry.GetEntry(i);
        if (!IncludeFace(pEntry))
            continue;
        int nRow = AddString(pEntry->m_strFace);
        SetItemData(nRow, ItemDataOf(pEntry));
    }
    ApplyRowHeight();
    SetRedraw(TRUE);
}

int CFontListBox::GetMruRowCount() const
{
    int nCount = GetCount(), nRows = 0;
    // The section is counted from the top down to the first row without the MRU tag.
    while (nRows < nCount && (GetItemData(nRows) & ITEM_MRU))
        ++nRows;
    return nRows;
}

void CFontListBox::Refill()
{
    HCURSOR hOldCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    SetRedraw(FALSE);
    int nTop = GetTopIndex();
    // Only rows whose faces have left the registry are removed; the walk goes backwards so each
    // deletion does not shift rows that are still to be checked.
    if (m_nFlags & FL_NO_FACES) {
        for (int i = GetCount() - 1; i >= 0; --i) {
            CString strFace;
            GetText(i, strFace);
            if (GetFontRegistry().FindEntry(strFace) == nullptr)
                DeleteString(static_cast<UINT>(i));
        }
        RebuildMruSection();
    } else {
        // Selections are saved by face name, since the rows are rebuilt and their indexes change.
        std::vector<CString> faces, mruFaces;
        GetSelectedFaces(faces);
        GetSelectedMruFaces(mruFaces);
        ResetContent();
        Fill();
        RebuildMruSection();
        SelectFaces(faces);
        SelectMruFaces(mruFaces);
    }
    HidePreview();
    UpdatePreview(true);
    // After a refill that shrank the list, the old top index is clamped to the last row.
    SetTopIndex(std::min(nTop, std::max(GetCount() - 1, 0)));
    SetRedraw(TRUE);
    Invalidate(TRUE);
    ::SetCursor(hOldCursor);
}

BOOL CFontListBox::ModifyStyle(DWORD dwRemove, DWORD dwAdd)
{
    if (m_hWnd == nullptr)
        return FALSE;
    DWORD dwStyle = GetStyle();
    DWORD dwNew = ForcedStyle((dwStyle & ~dwRemove) | dwAdd);
    // When the forced style comes out unchanged, nothing is recreated and the call returns FALSE.
    if (dwNew == dwStyle)
        return FALSE;
    RecreateWindow(dwNew);
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UpdatePreview(true);
    return TRUE;
}

// The box is rebuilt under a new style: rows, item data, selections, row height, caret and top
// index are copied from the old window into a new one, which then takes the old one's place.
void CFontListBox::RecreateWindow(DWORD dwStyle)
{
    HCURSOR hOldCursor = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    struct Row {
        CString text;
        DWORD_PTR data;
        bool selected;
    };
    std::vector<Row> rows;
    const bool bMulti = IsMultiSelect();
    for (int i = 0; i < GetCount(); ++i) {
        Row row;
        GetText(i, row.text);
        row.data = GetItemData(i);
        // Selection is read the way the old style keeps it: per row in a multi-select box, or as
        // the single current row.
        row.selected = bMulti ? SendMessage(LB_GETSEL, static_cast<WPARAM>(i)) > 0 : GetCurSel() == i;
        rows.push_back(row);
    }
    const int nItemHeight = GetItemHeight(0), nCaret = static_cast<int>(SendMessage(LB_GETCARETINDEX));
    const int nTop = GetTopIndex(), nID = GetDlgCtrlID();
    const DWORD dwExStyle = GetExStyle();
    CFont* pFont = GetFont();
    HFONT hFont = pFont != nullptr ? static_cast<HFONT>(pFont->GetSafeHandle()) : nullptr;
    CWnd* pParent = GetParent();
    CRect rc;
    GetWindowRect(&rc);
    if (pParent != nullptr)
        pParent->ScreenToClient(&rc);

    // The old window leaves the object, the new one takes its place.
    HWND hOld = UnsubclassWindow();
    if (!CWnd::CreateEx(dwExStyle, "LISTBOX", nullptr, dwStyle, rc, pParent, static_cast<UINT>(nID))) {
        // If the new window cannot be made, the old one is subclassed back, so the object keeps
        // working as before.
        SubclassWindow(hOld);
        ::SetCursor(hOldCursor);
        return;
    }
    // The old font is passed on without a redraw, since the rows are about to be refilled.
    if (hFont != nullptr)
        SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), FALSE);
    SetRedraw(FALSE);
    const bool bNewMulti = IsMultiSelect();
    for (const Row& row : rows) {
        int n = AddString(row.text);
        SetItemData(n, row.data);
        // Selections carry over as the new style allows: every row in a multi-select box, only the
        // last selected row in a single-select box, and none with LBS_NOSEL.
        if (row.selected && bNewMulti)
            SendMessage(LB_SETSEL, TRUE, n);
        else if (row.selected && !IsNoSelect())
            SetCurSel(n);
    }
    SetItemHeight(0, static_cast<UINT>(nItemHeight));
    SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(nCaret), FALSE);
    SetTopIndex(nTop);
    SetRedraw(TRUE);
    ::SetWindowPos(m_hWnd, hOld, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ::DestroyWindow(hOld);
    ::SetCursor(hOldCursor);
}

DWORD CFontListBox::SetFlags(DWORD nFlags)
{
    // A window created with an unforced style is recreated first, so the flags always apply to a
    // box with the forced style.
    if (m_hWnd != nullptr && GetStyle() != ForcedStyle(GetStyle()))
        RecreateWindow(ForcedStyle(GetStyle()));
    DWORD nOld = m_nFlags;
    m_nFlags = nFlags;
    m_wndPreview.SetFlags(nFlags);
    ShowPreviewState(false);

    CFontRegistry& registry = GetFontRegistry();
    bool bNamed = (nFlags & FL_MRU_NAMED) == FL_MRU_NAMED;
    // A box with all the global bits joins the global list, one with all the named bits joins the
    // list named m_strMruName, and any other MRU bits give it a private list.
    if ((nOld & FL_MRU_BITS) != (nFlags & FL_MRU_BITS)) {
        if ((nFlags & FL_MRU_BITS) == 0) {
            registry.DetachBox(this);
            m_pMruList = nullptr;
        } else {
            int nKind = (nFlags & FL_MRU_GLOBAL) == FL_MRU_GLOBAL ? CFontRegistry::ATTACH_GLOBAL
                        : bNamed                                  ? CFontRegistry::ATTACH_NAMED
                                                                  : CFontRegistry::ATTACH_PRIVATE;
            m_pMruList = registry.AttachBox(this, nKind, m_strMruName);
        }
        RebuildMruSection();
    } else if (bNamed && (m_pMruList == nullptr || m_pMruList->m_strName != m_strMruName)) {
        m_pMruList = registry.AttachBox(this, CFontRegistry::ATTACH_NAMED, m_strMruName);
        RebuildMruSection();
    }
    ApplyRowHeight();
    // Turning FL_NO_FACES on empties the box; turning it off fills it from the registry.
    if ((nOld ^ nFlags) & FL_NO_FACES) {
        if (nFlags & FL_NO_FACES) {
            ResetContent();
        } else {
            Fill();
            RebuildMruSection();
        }
    }
    if (m_hWnd != nullptr)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    UpdatePreview(false);
    return nOld;
}

void CFontListBox::RebuildMruSection()
{
    if (m_hWnd == nullptr)
        return;
    SetRedraw(FALSE);
    int nSection = GetMruRowCount();
    // A box that has left its list keeps none of the list's rows.
    if (m_pMruList == nullptr || (m_nFlags & FL_MRU_BITS) == 0 || m_pMruList->GetCount() == 0) {
        for (int i = nSection - 1; i >= 0; --i)
            DeleteString(static_cast<UINT>(i));
        SetRedraw(TRUE);
        Invalidate(TRUE);
        return;
    }
    std::vector<CString> selected;
    GetSelectedMruFaces(selected);
    // The top row is kept relative to the full list: with 3 section rows and top 5, nTop is 2, and
    // after 4 rows are inserted the top becomes 6, the same row of the full list.
    int nTop = GetTopIndex() - nSection;
    for (int i = nSection - 1; i >= 0; --i)
        DeleteString(static_cast<UINT>(i));

    int nInserted = 0;
    for (CFontEntry* pEntry : m_pMruList->m_entries) {
        // A recent face gets a section row only if it still has a row in the full list, which is
        // all that remains after the old section was deleted, and IncludeMruFace accepts it.
        if (FindStringExact(-1, pEntry->m_strFace) < 0 || !IncludeMruFace(pEntry))
            continue;
        int nRow = InsertString(nInserted, pEntry->m_strFace);
        SetItemData(nRow, ItemDataOf(pEntry) | ITEM_MRU);
        ++nInserted;
    }
    // The same row of the full list stays first.
    SetTopIndex(std::max(nTop + nInserted, 0));
    SelectMruFaces(selected);
    SetRedraw(TRUE);
    Invalidate(TRUE);
}

// Collects the selected faces of one part only, the recent section or the full list, so a face can
// appear once from each part.
int CFontListBox::CollectSelected(std::vector<CString>& names, bool bMru) const
{
    names.clear();
    if (m_hWnd == nullptr || IsNoSelect())
        return 0;
    std::vector<int> rows;
    if (IsMultiSelect()) {
        int nCount = static_cast<int>(SendMessage(LB_GETSELCOUNT));
        if (nCount > 0) {
            rows.resize(static_cast<size_t>(nCount));
            SendMessage(LB_GETSELITEMS, static_cast<WPARAM>(nCount), reinterpret_cast<LPARAM>(rows.data()));
        }
    } else if (GetCurSel() >= 0) {
        rows.push_back(GetCurSel());
    }
    for (int nRow : rows) {
        bool bInSection = (GetItemData(nRow) & ITEM_MRU) != 0;
        if (bInSection != bMru)
            continue;
        CString strFace;
        GetText(nRow, strFace);
        names.push_back(strFace);
    }
    return static_cast<int>(names.size());
}

int CFontListBox::GetSelectedFonts(std::vector<CString>& names) const
{
    std::vector<CString> mru;
    CollectSelected(names, false);
    CollectSelected(mru, true);
    names.insert(names.end(), mru.begin(), mru.end());
    // After the sort, unique removes a face that is selected both in the recent section and in the
    // full list.
    std::sort(names.begin(), names.end(),
              [](const CString& a, const CString& b) { return a.Compare(b) < 0; });
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return static_cast<int>(names.size());
}

int CFontListBox::GetSelectedEntries(std::vector<CFontEntry*>& entries) const
{
    entries.clear();
    std::vector<CString> names;
    GetSelectedFonts(names);
    for (const CString& name : names)
        if (CFontEntry* pEntry = GetFontRegistry().FindEntry(name))
            entries.push_back(pEntry);
    // Two names can lead to the same entry, so the entries are sorted and made unique once more.
    std::sort(entries.begin(), entries.end(), FaceNameLess);
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    return static_cast<int>(entries.size());
}

void CFontListBox::SelectNames(const std::vector<CString>& names, bool bMru)
{
    int nSection = GetMruRowCount();
    // The recent section covers rows 0 to nSection - 1; the full list covers the rest.
    int nFirst = bMru ? 0 : nSection, nLast = bMru ? nSection : GetCount();
    for (const CString& name : names) {
        for (int i = nFirst; i < nLast; ++i) {
            CString strFace;
            GetText(i, strFace);
            if (strFace != name)
                continue;
            if (IsMultiSelect())
                SendMessage(LB_SETSEL, TRUE, i);
            else
                SetCurSel(i);
            // Only the first matching row in the range is selected for each name.
            break;
        }
    }
}

int CFontListBox::ClearSelection()
{
    int nCleared = 0;
    if (IsMultiSelect()) {
        nCleared = static_cast<int>(SendMessage(LB_GETSELCOUNT));
        // LB_SETSEL with index -1 clears every row at once.
        SendMessage(LB_SETSEL, FALSE, -1);
    } else if (GetCurSel() >= 0) {
        nCleared = 1;
        SetCurSel(-1);
    }
    UpdatePreview(true);
    return nCleared;
}

void CFontListBox::DrawFaceName(CDC* pDC, const CString& strText, CRect rc)
{
    UINT nFlags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
    if (GetStyle() & LBS_USETABSTOPS)
        nFlags |= DT_EXPANDTABS | DT_NOCLIP;
    CRect rcCalc(rc);
    pDC->DrawText(strText, &rcCalc, nFlags | DT_CALCRECT);
    pDC->DrawText(strText, &rc, nFlags);
}

void CFontListBox::DrawItemText(CDC* pDC, CRect rc, const CString& strText, DWORD nItemData)
{
    // A row is drawn in its face's font only with FL_OWN_FONT and only for a face the registry
    // knows; otherwise it is drawn in the list's font.
    CFontEntry* pEntry = (m_nFlags & FL_OWN_FONT) ? GetFontRegistry().FindEntry(strText) : nullptr;
    if (pEntry == nullptr) {
        DrawFaceName(pDC, strText, rc);
        return;
    }
    if (nItemData & ITEM_KIND2) {
        // The name in the list's font, then 5 pixels on, the name in the face's font.
        CRect rcName(rc);
        pDC->DrawText(strText, &rcName, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
        DrawFaceName(pDC, strText, rc);
        rc.left += rcName.Width() + 5;
    }
    // The preview font is made at the row height; if it cannot be made, the name stays in the
    // list's font.
    CFont* pFace = pEntry->GetPreviewFont(rc.Height());
    CFont* pOld = pFace != nullptr ? pDC->SelectObject(pFace) : nullptr;
    DrawFaceName(pDC, strText, rc);
    if (pOld != nullptr)
        pDC->SelectObject(pOld);
}

void CFontListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    CDC* pTarget = CDC::FromHandle(lpDIS->hDC);
    CRect rcItem(lpDIS->rcItem);
    int nRow = static_cast<int>(lpDIS->itemID);
    // With no rows the list box asks for item -1, and only the focus rectangle is drawn for it.
    if (nRow < 0 || static_cast<UINT>(nRow) == static_cast<UINT>(-1)) {
        if (m_hWnd != nullptr && ::GetFocus() == m_hWnd)
            pTarget->DrawFocusRect(&rcItem);
        return;
    }
    // The DC is saved and clipped to the row, so the drawing stays inside the row and the DC state
    // is restored afterwards.
    int nSaved = ::SaveDC(lpDIS->hDC);
    ::IntersectClipRect(lpDIS->hDC, rcItem.left, rcItem.top, rcItem.right, rcItem.bottom);
    {
        COffscreenDC dc(pTarget);
        // A transparent box has no background fill; it copies the parent's pixels behind the row
        // from the snapshot instead.
        if (IsTransparent() && m_bmSnapshot.GetSafeHandle() != nullptr)
            dc.BitBlt(rcItem.left, rcItem.top, rcItem.Width(), rcItem.Height(), &m_dcSnapshot, rcItem.left,
                      rcItem.top, SRCCOPY);
        DWORD nData = static_cast<DWORD>(lpDIS->itemData);
        bool bSelected = (lpDIS->itemState & ODS_SELECTED) && !IsNoSelect();
        bool bFocused = (lpDIS->itemState & ODS_FOCUS) && !IsNoSelect();
        CRect rcText(rcItem);
        if (m_hGlyphs != nullptr)
            rcText.left += m_nGlyphWidth;
        if (!IsTransparent())
            dc.FillSolidRect(&rcItem, bSelected ? GetSelectedBackColor() : GetBackColor());
        if (bFocused && (lpDIS->itemAction & ODA_FOCUS))
            dc.DrawFocusRect(&rcText);

        COLORREF crText = bSelected                                ? GetSelectedTextColor()
                          : (lpDIS->itemState & ODS_DISABLED) != 0 ? GetDisabledTextColor()
                                                                   : GetTextColor();
        dc.SetTextColor(crText);
        dc.SetBkMode(TRANSPARENT);

        int nGlyph = static_cast<int>(nData & ITEM_GLYPH);
        if (m_hGlyphs != nullptr && nGlyph != CFontEntry::GLYPH_NONE) {
            CDC glyphs;
            glyphs.CreateCompatibleDC(&dc);
            HGDIOBJ hOld = ::SelectObject(glyphs.m_hDC, m_hGlyphs);
            // The strip has one column per glyph cell and a second row of cells for selected rows;
            // the cell's top-left pixel serves as the transparent colour.
            int xCell = nGlyph * m_nGlyphWidth, yCell = bSelected ? m_nGlyphHeight : 0;
            COLORREF crKey = ::GetPixel(glyphs.m_hDC, xCell, yCell);
            ::TransparentBlt(dc.m_hDC, rcItem.left, rcItem.top + (rcItem.Height() - m_nGlyphHeight) / 2,
                             m_nGlyphWidth, m_nGlyphHeight, glyphs.m_hDC, xCell, yCell, m_nGlyphWidth,
                             m_nGlyphHeight, crKey);
            ::SelectObject(glyphs.m_hDC, hOld);
        }

        CString strText;
        GetText(nRow, strText);
        CFont* pOld = dc.SelectObject(GetFont());
        DrawItemText(&dc, rcText, strText, nData);
        TEXTMETRICA tm = {};
        ::GetTextMetricsA(dc.m_hDC, &tm);
        dc.SelectObject(pOld);

        // The section of recently used faces ends in a double line.
        if ((nData & ITEM_MRU) && nRow == GetMruRowCount() - 1) {
            // The double line sits 2 pixels below the text's ascent area and is clamped inside the
            // row: with tmHeight 16, leading 3 and a row from 0 to 18, y2 = min(15, 17) = 15 and
            // y1 = 13.
            int y2 = std::min<int>(rcItem.top + tm.tmHeight - tm.tmInternalLeading + 2, rcItem.bottom - 1);
            int y1 = y2 - 2;
            CPen pen(PS_SOLID, 1, GetSeparatorColor());
            CPen* pOldPen = dc.SelectObject(&pen);
            for (int y : {y1, y2}) {
                dc.MoveTo(rcItem.left, y);
                dc.LineTo(rcItem.right, y);
            }
            dc.SelectObject(pOldPen);
        }
    }
    ::RestoreDC(lpDIS->hDC, nSaved);
}

BOOL CFontListBox::OnEraseBkgnd(CDC* pDC)
{
    if (IsTransparent())
        return TRUE;
    CRect rc;
    GetClientRect(&rc);
    int nCount = GetCount();
    if (nCount > 0) {
        CRect rcLast;
        GetItemRect(nCount - 1, &rcLast);
        // Only the space below the last row is erased, since each row paints its own background.
        rc.top = std::max<int>(rc.top, rcLast.bottom);
    }
    if (rc.top < rc.bottom)
        pDC->FillSolidRect(&rc, GetBackColor());
    return TRUE;
}

void CFontListBox::TakeSnapshot(HDC hdcParent, bool bForce)
{
    // The parent's picture is retaken only when it is marked dirty, unless the caller forces it.
    if (hdcParent == nullptr || (!bForce && !m_bSnapshotDirty))
        return;
    CRect rc;
    GetClientRect(&rc);
    if (m_dcSnapshot.m_hDC == nullptr)
        m_dcSnapshot.CreateCompatibleDC(nullptr);
    // The previous snapshot bitmap is selected out before it is deleted and a new one the size of
    // the client area is made.
    if (m_pOldSnapshot != nullptr)
        m_dcSnapshot.SelectObject(m_pOldSnapshot);
    m_bmSnapshot.DeleteObject();
    CDC* pParentDC = CDC::FromHandle(hdcParent);
    m_bmSnapshot.CreateCompatibleBitmap(pParentDC, rc.Width(), rc.Height());
    m_pOldSnapshot = m_dcSnapshot.SelectObject(&m_bmSnapshot);
    // The parent's pixels behind the box.
    CRect rcInParent(rc);
    MapWindowPoints(GetParent(), &rcInParent);
    m_dcSnapshot.BitBlt(0, 0, rc.Width(), rc.Height(), pParentDC, rcInParent.left, rcInParent.top, SRCCOPY);
    m_bSnapshotDirty = FALSE;
}

LRESULT CFontListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_FONTLIST_REFILL:
        // Refill codes 1 to 4 all rebuild the list; any other code is ignored.
        if (wParam >= 1 && wParam <= 4)
            Refill();
        return 0;
    case WM_FONTLIST_MRU:
        // Code 2 carries an entry in lParam, and the section is rebuilt only if that face would
        // show in it.
        if (wParam == 1 || wParam == 3 || wParam == 4 ||
            (wParam == 2 && IncludeMruFace(reinterpret_cast<const CFontEntry*>(lParam))))
            RebuildMruSection();
        return 0;
    case WM_FONTLIST_SNAPSHOT:
        TakeSnapshot(reinterpret_cast<HDC>(wParam), lParam != 0);
        return 0;
    case WM_MOUSEWHEEL:
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_CHAR:
    case WM_KEYDOWN:
        if (IsTransparent()) {
            // Drawn over the parent's picture: repaint all at once, not row by row.
            SetRedraw(FALSE);
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            SetRedraw(TRUE);
            RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
            // Keys change the selection, which the selection-change notification already previews.
            if (message != WM_CHAR && message != WM_KEYDOWN)
                UpdatePreview(false);
            return lResult;
        }
        if (message == WM_MOUSEWHEEL || message == WM_VSCROLL || message == WM_HSCROLL) {
            LRESULT lResult = CListBox::WindowProc(message, wParam, lParam);
            UpdatePreview(false);
            return lResult;
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}

BOOL CFontListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    if (message == WM_COMMAND && HIWORD(wParam) == LBN_SELCHANGE) {
        m_bSelChanged = TRUE;
        // A box with LBS_NOSEL undoes the selection at once instead of previewing it.
        if (IsNoSelect())
            SetCurSel(-1);
        else
            UpdatePreview(true);
        // The parent sees the notification too.
        return FALSE;
    }
    return CListBox::OnChildNotify(message, wParam, lParam, pResult);
}

void CFontListBox::OnMouseMove(UINT, CPoint point)
{
    Default();
    if (!m_bTracking) {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
        // Mouse leave tracking is set up once; OnMouseLeave clears the flag so the next move arms
        // it again.
        m_bTracking = ::TrackMouseEvent(&tme);
    }
    UpdatePreview(false, &point);
}

void CFontListBox::OnLButtonDown(UINT, CPoint)
{
    // The row selected before the click is remembered, so the release can tell whether the click
    // changed anything.
    m_nClickRow = GetCurSel();
    m_bSelChanged = FALSE;
    Default();
}

void CFontListBox::OnLButtonUp(UINT, CPoint point)
{
    Default();
    // Only a single-select box, whose selection did not change during the click, reports a click
    // on the row that was already selected.
    if (IsMultiSelect() || IsNoSelect() || m_bSelChanged || m_nClickRow < 0)
        return;
    BOOL bOutside = TRUE;
    int nRow = static_cast<int>(ItemFromPoint(point, bOutside));
    // The release must land inside a row, on the row that was clicked, while that row is still
    // selected.
    if (bOutside || nRow != m_nClickRow || GetCurSel() != m_nClickRow)
        return;
    // A click on the row that is selected already changes nothing, yet it is
    // a choice: it is reported as the selection again, so that a popup
    // applies the face again.
    CWnd* pParent = GetParent();
    if (pParent != nullptr)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), LBN_SELCHANGE),
                             reinterpret_cast<LPARAM>(m_hWnd));
}

void CFontListBox::OnMouseLeave()
{
    HidePreview();
    m_bTracking = FALSE;
    Default();
}

void CFontListBox::OnShowWindow(BOOL bShow, UINT)
{
    Default();
    if (!bShow)
        HidePreview();
}

void CFontListBox::OnSetFocus(CWnd*)
{
    Default();
    ShowPreviewState(false);
}

void CFontListBox::OnKillFocus(CWnd*)
{
    Default();
    HidePreview();
}

void CFontListBox::HidePreview()
{
    if (m_wndPreview.m_hWnd != nullptr && m_wndPreview.IsWindowVisible())
        m_wndPreview.ShowWindow(SW_HIDE);
}

void CFontListBox::CollectPreviewSelection()
{
    // The preview shows every selected face, with section and full-list duplicates already merged.
    GetSelectedEntries(m_wndPreview.m_Selected);
}

void CFontListBox::ShowPreviewState(bool bReselect)
{
    if (m_hWnd == nullptr)
        return;
    if (bReselect)
        CollectPreviewSelection();
    m_wndPreview.SetFlags(m_nFlags);
    // Focus decides whether the preview shows at once; a box without focus only creates the
    // window.
    if ((m_nFlags & FL_PREVIEW) && IsWindowVisible()) {
        if (m_wndPreview.m_hWnd == nullptr)
            m_wndPreview.Create(this);
        if (::GetFocus() == m_hWnd && !IsNoSelect())
            UpdatePreview(false);
        return;
    }
    HidePreview();
}

void CFontListBox::UpdatePreview(bool bReselect, const CPoint* pPoint)
{
    if (m_hWnd == nullptr)
        return;
    if (bReselect)
        CollectPreviewSelection();
    m_wndPreview.SetFlags(m_nFlags);
    if (!(m_nFlags & FL_PREVIEW) || !IsWindowVisible()) {
        HidePreview();
        return;
    }
    if (m_wndPreview.m_hWnd == nullptr && !m_wndPreview.Create(this))
        return;
    // Only while the list is in use: its window is the active one, whether
    // that is the frame it lies in or a popup of its own (which takes the
    // activation from the window that owns it).
    const HWND hActive = ::GetActiveWindow();
    if (hActive == nullptr ||
        (hActive != ::GetAncestor(m_hWnd, GA_ROOT) && hActive != ::GetAncestor(m_hWnd, GA_ROOTOWNER))) {
        HidePreview();
        return;
    }
    CPoint point;
    if (pPoint != nullptr) {
        point = *pPoint;
    } else {
        ::GetCursorPos(&point);
        ScreenToClient(&point);
    }
    CRect rcClient;
    GetClientRect(&rcClient);
    int nRow = -1;
    // In hover mode the row under the pointer is previewed; otherwise the selected row is, but
    // only while the pointer is inside the box.
    if (m_nFlags & FL_PREVIEW_HOVER) {
        BOOL bOutside = TRUE;
        UINT nItem = ItemFromPoint(point, bOutside);
        if (!bOutside && rcClient.PtInRect(point))
            nRow = static_cast<int>(nItem);
    } else if (!IsNoSelect() && rcClient.PtInRect(point)) {
        nRow = GetCurSel();
    }
    int nTop = GetTopIndex();
    int nItemHeight = std::max(GetItemHeight(0), 1);
    // The last fully visible row: with top 10, a client height of 100 and rows of 16, it is 10 + 6
    // - 1 = 15.
    int nLastVisible = nTop + rcClient.Height() / nItemHeight - 1;
    if (nRow < 0 || nRow < nTop || nRow > nLastVisible) {
        HidePreview();
        return;
    }
    CRect rcRow;
    GetItemRect(nRow, &rcRow);
    CRect rcWindow;
    GetWindowRect(&rcWindow);
    CPoint ptBottom(0, rcRow.bottom);
    ClientToScreen(&ptBottom);
    CString strFace;
    GetText(nRow, strFace);
    // The preview appears 5 pixels to the right of the box, level with the bottom of the row on
    // screen.
    m_wndPreview.ShowAt(rcWindow.right + 5, ptBottom.y, strFace, bReselect);
}
