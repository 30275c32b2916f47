/*
 * Runs a Win32 window that shows a note document and edits it. WndProc finds the view through the
 * window's user data and hands messages to OnMessage. m_layout turns the document into pieces. The
 * selection lives in the document as node positions and is turned into layout stops (GetStops,
 * SetStops) for caret moves, hit tests and painting. The editing commands change the node tree,
 * set the caret, then call Edited, which lays the note out again, scrolls to the caret and records
 * an undo step before calling the edit handler. Scroll offsets are layout pixels, subtracted when
 * painting and placing the caret.
 */
#include "notes/CNoteView.h"

#include "notes/CNoteAutoLink.h"
#include "notes/CNoteClipboard.h"
#include "notes/CNoteEditing.h"
#include "notes/CNotePictures.h"
#include "notes/CNoteWords.h"

#include <algorithm>

namespace {

const wchar_t kClassName[] = L"QuillmereNoteView";

} // namespace

// Registers the class once per process, and a class that is already registered counts as success.
// CS_DBLCLKS is needed for WM_LBUTTONDBLCLK to arrive.
bool CNoteView::RegisterViewClass()
{
    static bool registered = false;
    if (registered)
        return true;
    WNDCLASSW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = &CNoteView::WndProc;
    wc.hInstance = ::GetModuleHandleW(nullptr);
    wc.hCursor = ::LoadCursor(nullptr, IDC_IBEAM);
    wc.lpszClassName = kClassName;
    registered = ::RegisterClassW(&wc) != 0 || ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
    return registered;
}

namespace {

CNoteNode* BlockOf(CNoteNode* n)
{
    return CNoteEditing::BlockOf(n);
}

bool IsContainerBlock(const CNoteNode* n)
{
    return CNoteEditing::IsContainerBlock(n);
}

// Text nodes and every element not in the block list count as inline. Nodes that are neither text
// nor element do not.
bool IsInlineNode(const CNoteNode* n)
{
    if (n->IsText())
        return true;
    if (!n->IsElement())
        return false;
    static const wchar_t* const kBlocks[] = {
        L"DIV", L"P",     L"H1", L"H2",  L"H3", L"H4",     L"H5",         L"H6",      L"UL",  L"OL",
        L"LI",  L"TABLE", L"HR", L"PRE", L"DL", L"CENTER", L"BLOCKQUOTE", L"ADDRESS", L"FORM"};
    for (const wchar_t* t : kBlocks)
        if (n->GetTag() == t)
            return false;
    return true;
}

// Puts a copy of the bytes on the open clipboard in the format.
bool PutClipboardBytes(UINT format, const void* data, size_t bytes)
{
    // The clipboard owns the memory once SetClipboardData succeeds; on every failure it is freed
    // here.
    HGLOBAL mem = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (mem == nullptr)
        return false;
    void* p = ::GlobalLock(mem);
    if (p == nullptr) {
        ::GlobalFree(mem);
        return false;
    }
    memcpy(p, data, bytes);
    ::GlobalUnlock(mem);
    if (::SetClipboardData(format, mem) != nullptr)
        return true;
    ::GlobalFree(mem);
    return false;
}

// Turns plain text into HTML: &, < and > are escaped, CR is dropped so that CRLF gives one <BR>,
// and NUL characters are dropped.
std::wstring EscapeText(const std::wstring& text)
{
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i) {
        wchar_t c = text[i];
        if (c == L'&')
            out += L"&amp;";
        else if (c == L'<')
            out += L"&lt;";
        else if (c == L'>')
            out += L"&gt;";
        else if (c == L'\r')
            continue;
        else if (c == L'\n')
            out += L"<BR>";
        else if (c != 0)
            out += c;
    }
    return out;
}

} // namespace

CNoteView::~CNoteView()
{
    // Destroys the window so that WndProc can no longer reach a view that is gone.
    Destroy();
}

BOOL CNoteView::Create(HWND parent, const RECT& rect, UINT id, DWORD style)
{
    if (m_hWnd != nullptr || !RegisterViewClass())
        return FALSE;
    // this is the create parameter, so WndProc links the window to the view at WM_NCCREATE, before
    // the messages of creation that follow.
    HWND hWnd = ::CreateWindowExW(
        0, kClassName, L"", style, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
        parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), ::GetModuleHandleW(nullptr), this);
    if (hWnd == nullptr)
        return FALSE;
    if (!m_document)
        m_document = std::make_shared<CNoteDocument>();
    // Views share one picture cache, set as the layout's picture source before the first layout.
    m_pictures = CNotePictures::Shared();
    m_layout.SetPictureSource(m_pictures.get(), m_pictureFolder);
    Relayout();
    return TRUE;
}

void CNoteView::Destroy()
{
    if (m_hWnd != nullptr) {
        HWND hWnd = m_hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        m_hWnd = nullptr;
        if (::IsWindow(hWnd))
            ::DestroyWindow(hWnd);
    }
}

LRESULT CALLBACK CNoteView::WndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* cs = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* created = static_cast<CNoteView*>(cs->lpCreateParams);
        created->m_hWnd = hWnd;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(created));
    }
    // Messages before WM_NCCREATE find no view and get default handling.
    auto* view = reinterpret_cast<CNoteView*>(::GetWindowLongPtrW(hWnd, GWLP_USERDATA));
    // A window the view has let go of (m_hWnd no longer matching) gets default handling too.
    if (view == nullptr || view->m_hWnd != hWnd)
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    // WM_NCDESTROY is the last message a window gets, so the link between view and window is cut
    // here.
    if (message == WM_NCDESTROY) {
        view->m_hWnd = nullptr;
        ::SetWindowLongPtrW(hWnd, GWLP_USERDATA, 0);
        return ::DefWindowProcW(hWnd, message, wParam, lParam);
    }
    return view->OnMessage(message, wParam, lParam);
}

void CNoteView::SetDocument(std::shared_ptr<CNoteDocument> document, const std::wstring& pictureFolder)
{
    // The folder and picture source are set before the document so that its layout reads pictures
    // relative to the new folder.
    m_pictureFolder = pictureFolder;
    m_layout.SetPictureSource(m_pictures.get(), m_pictureFolder);
    SetDocument(std::move(document));
}

void CNoteView::SetDocument(std::shared_ptr<CNoteDocument> document)
{
    // A null document becomes an empty one. Scrolling goes back to the top left, and the undo
    // history starts again from this document.
    m_document = document ? std::move(document) : std::make_shared<CNoteDocument>();
    m_scrollY = 0;
    m_scrollX = 0;
    m_undo.Reset(*m_document);
    Relayout();
}

void CNoteView::SetPictureFolder(const std::wstring& folder)
{
    if (folder == m_pictureFolder)
        return;
    m_pictureFolder = folder;
    m_layout.SetPictureSource(m_pictures.get(), m_pictureFolder);
    Relayout();
}

void CNoteView::DocumentChanged()
{
    // Only lays out again; a change made outside the view records no undo step.
    Relayout();
}

// ---- window messages

LRESULT CNoteView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SIZE:
        // Only the width lays the note out; a new height (the horizontal
        // scroll bar coming or going) only moves the scroll bars.
        if (LOWORD(lParam) != m_layoutWidth) {
            Relayout();
        } else {
            UpdateScrollBar();
            ::InvalidateRect(m_hWnd, nullptr, FALSE);
            UpdateCaret();
        }
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS;
    case WM_SETFOCUS:
        if (!m_bReadOnly) {
            RECT rc = GetCaretRect();
            // Read-only views get no caret. m_bHasCaret records whether CreateCaret worked, so
            // that UpdateCaret and WM_KILLFOCUS touch only a caret that exists.
            m_bHasCaret = ::CreateCaret(m_hWnd, nullptr, 1, rc.bottom - rc.top) != FALSE;
            UpdateCaret();
            ::ShowCaret(m_hWnd);
        }
        return 0;
    case WM_KILLFOCUS:
        if (m_bHasCaret)
            ::DestroyCaret();
        m_bHasCaret = false;
        return 0;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam));
        return 0;
    case WM_CHAR:
    case WM_IME_CHAR: {
        wchar_t ch = static_cast<wchar_t>(wParam);
        // Only printable characters typed without Ctrl are inserted; Backspace, Enter and the Ctrl
        // shortcuts come through WM_KEYDOWN.
        if (ch >= 0x20 && ch != 0x7F && !m_bReadOnly && ::GetKeyState(VK_CONTROL) >= 0) {
            // While m_bTyping is set, Edited records Edit::Typing, so consecutive characters join
            // one undo step.
            m_bTyping = true;
            InsertText(std::wstring(1, ch));
            m_bTyping = false;
            // A character that cannot belong to an address ends one, so the text ending just
            // before it, at offset - 1, may become a link.
            if (m_document && !CNoteAutoLink::IsAddressCharacter(ch)) {
                const CNotePosition caret = m_document->Selection().end;
                if (caret.offset > 0)
                    LinkTypedAddress(caret.node.get(), caret.offset - 1);
            }
        }
        return 0;
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == ID_PASTE) {
            Paste();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
        ::SetFocus(m_hWnd);
        // The client coordinates are signed 16-bit values; adding the scroll offsets gives layout
        // coordinates.
        POINT pt = {static_cast<short>(LOWORD(lParam)) + m_scrollX,
                    static_cast<short>(HIWORD(lParam)) + m_scrollY};
        NoteStop hit = m_layout.HitTest(pt);
        NoteStop anchor, caret;
        bool have = GetStops(anchor, caret);
        if (message == WM_RBUTTONDOWN) {
            // a right click inside the selection keeps it for the menu's commands
            NoteStop a = std::min(anchor, caret), b = std::max(anchor, caret);
            if (!have || hit < a || b < hit)
                MoveCaret(hit, false);
            return 0;
        }
        // Shift extends the selection from its anchor.
        MoveCaret(hit, (wParam & MK_SHIFT) != 0);
        // Capture keeps the drag extending the selection when the mouse leaves the window.
        m_bDragging = true;
        ::SetCapture(m_hWnd);
        return 0;
    }
    case WM_LBUTTONDBLCLK:
        ::SetFocus(m_hWnd);
        // Client coordinates are passed here, because SelectWordAt adds the scroll offsets itself.
        SelectWordAt(POINT{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
        return 0;
    case WM_MOUSEMOVE:
        if (m_bDragging) {
            POINT pt = {static_cast<short>(LOWORD(lParam)) + m_scrollX,
                        static_cast<short>(HIWORD(lParam)) + m_scrollY};
            MoveCaret(m_layout.HitTest(pt), true);
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_bDragging) {
            m_bDragging = false;
            ::ReleaseCapture();
            NoteStop anchor, caret;
            // A link is followed only in a read-only view that has a handler, and only on a click
            // that selected nothing (anchor equals caret).
            if (m_bReadOnly && m_onLink && GetStops(anchor, caret) && anchor == caret &&
                caret.piece < m_layout.GetPieces().size()) {
                const CNoteLayout::Piece& p = m_layout.GetPieces()[caret.piece];
                if (p.href != nullptr && !p.href->empty()) {
                    std::wstring href = *p.href; // the handler may replace the document
                    m_onLink(href);
                }
            }
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Losing the capture to another window ends the drag.
        m_bDragging = false;
        return 0;
    case WM_MOUSEWHEEL:
        // with Shift the wheel scrolls across
        if ((GET_KEYSTATE_WPARAM(wParam) & MK_SHIFT) != 0)
            ScrollToX(m_scrollX - GET_WHEEL_DELTA_WPARAM(wParam) * 48 / WHEEL_DELTA);
        else
            ScrollTo(m_scrollY - GET_WHEEL_DELTA_WPARAM(wParam) * 48 / WHEEL_DELTA);
        return 0;
    case WM_MOUSEHWHEEL:
        // On the horizontal wheel a positive delta scrolls right.
        ScrollToX(m_scrollX + GET_WHEEL_DELTA_WPARAM(wParam) * 48 / WHEEL_DELTA);
        return 0;
    case WM_VSCROLL:
        OnScroll(SB_VERT, LOWORD(wParam));
        return 0;
    case WM_HSCROLL:
        OnScroll(SB_HORZ, LOWORD(wParam));
        return 0;
    default:
        break;
    }
    return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
}

void CNoteView::OnKeyDown(UINT key)
{
    bool ctrl = ::GetKeyState(VK_CONTROL) < 0;
    bool shift = ::GetKeyState(VK_SHIFT) < 0;
    bool alt = ::GetKeyState(VK_MENU) < 0;
    NoteStop anchor, caret;
    if (!GetStops(anchor, caret))
        return;
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    // m_caretX holds the column of the first of a run of up and down moves, so passing a short
    // line does not lose the column. The other moves reset it to -1.
    int x = m_caretX >= 0 ? m_caretX : m_layout.StopX(caret);
    switch (key) {
    case VK_LEFT:
        // With a selection and no Shift, Left and Right collapse the selection to its start or end
        // instead of moving a character.
        MoveCaret(!shift && !(anchor == caret) ? std::min(anchor, caret) : m_layout.Prev(caret), shift);
        return;
    case VK_RIGHT:
        MoveCaret(!shift && !(anchor == caret) ? std::max(anchor, caret) : m_layout.Next(caret), shift);
        return;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT: {
        // A page key moves the client height divided by 20 lines, at least one: a view 400 pixels
        // high moves 20 lines.
        int lines = key == VK_UP || key == VK_DOWN ? 1 : std::max(1L, client.bottom / 20);
        int delta = key == VK_UP || key == VK_PRIOR ? -lines : lines;
        MoveCaret(m_layout.LineMove(caret, x, delta), shift);
        m_caretX = x;
        return;
    }
    case VK_HOME:
        MoveCaret(ctrl ? m_layout.First() : m_layout.LineStart(caret), shift);
        return;
    case VK_END:
        MoveCaret(ctrl ? m_layout.Last() : m_layout.LineEnd(caret), shift);
        return;
    case VK_BACK:
        DeleteBackward();
        return;
    case VK_DELETE:
        DeleteForward();
        return;
    case VK_RETURN:
        InsertParagraph();
        return;
    default:
        break;
    }
    // The letter shortcuts work only with Ctrl alone.
    if (!ctrl || alt || shift)
        return;
    switch (key) {
    case 'A':
        SelectAll();
        break;
    case 'C':
        Copy();
        break;
    case 'X':
        Cut();
        break;
    case 'V':
        ::SendMessageW(m_hWnd, WM_COMMAND, ID_PASTE, 0);
        break;
    case 'Z':
        Undo();
        break;
    case 'Y':
        Redo();
        break;
    case 'B':
        ToggleFormat(L"B", L"STRONG");
        break;
    case 'I':
        ToggleFormat(L"I", L"EM");
        break;
    default:
        break;
    }
}

void CNoteView::OnPaint()
{
    PAINTSTRUCT ps;
    // Everything is painted into a memory bitmap and then copied in one step; with WM_ERASEBKGND
    // returning 1, the view does not flicker.
    HDC dc = ::BeginPaint(m_hWnd, &ps);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    if (rc.right > 0 && rc.bottom > 0) {
        HDC mem = ::CreateCompatibleDC(dc);
        HBITMAP bmp = ::CreateCompatibleBitmap(dc, rc.right, rc.bottom);
        HGDIOBJ old = ::SelectObject(mem, bmp);
        NoteStop anchor, caret;
        // With no stops (an empty layout) the view paints with default stops.
        if (!GetStops(anchor, caret))
            anchor = caret = NoteStop();
        // Painted in layout coordinates moved left by the scroll across.
        ::SetWindowOrgEx(mem, m_scrollX, 0, nullptr);
        // The clip is in layout x coordinates, matching the shifted window origin.
        RECT clip = {m_scrollX, 0, m_scrollX + rc.right, rc.bottom};
        m_layout.Paint(mem, clip, m_scrollY, anchor, caret);
        ::SetWindowOrgEx(mem, 0, 0, nullptr);
        ::BitBlt(dc, 0, 0, rc.right, rc.bottom, mem, 0, 0, SRCCOPY);
        ::SelectObject(mem, old);
        ::DeleteObject(bmp);
        ::DeleteDC(mem);
    }
    ::EndPaint(m_hWnd, &ps);
}

// ---- layout, scrolling, caret

void CNoteView::Relayout()
{
    // Does nothing before the window exists or without a document.
    if (m_hWnd == nullptr || !m_document)
        return;
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    HDC dc = ::GetDC(m_hWnd);
    // The client width is the layout width. m_layoutWidth lets WM_SIZE skip a layout when only the
    // height changed.
    m_layout.Layout(dc, *m_document, rc.right);
    m_layoutWidth = rc.right;
    ::ReleaseDC(m_hWnd, dc);
    UpdateScrollBar();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateCaret();
}

void CNoteView::UpdateScrollBar()
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Across first: the bar shows only while the content is wider than the
    // view, and the height left for the content depends on it.
    const int width = m_layout.GetWidth();
    // Clamps the offset to 0..(content width - client width): content 900 wide in a view of 600
    // scrolls at most 300.
    m_scrollX = std::max(0, std::min(m_scrollX, std::max(0, width - static_cast<int>(rc.right))));
    // With the page set to the client width and no SIF_DISABLENOSCROLL, the bar hides whenever the
    // content fits.
    SCROLLINFO across{sizeof(across), SIF_ALL, 0, std::max(0, width - 1), static_cast<UINT>(rc.right),
                      m_scrollX,      0};
    ::SetScrollInfo(m_hWnd, SB_HORZ, &across, TRUE);
    ::GetClientRect(m_hWnd, &rc);
    int maxScroll = std::max(0L, m_layout.GetHeight() - rc.bottom);
    m_scrollY = std::max(0, std::min(m_scrollY, maxScroll));
    // SIF_DISABLENOSCROLL keeps the vertical bar, disabled, when the whole note fits.
    SCROLLINFO si{sizeof(si),
                  SIF_ALL | SIF_DISABLENOSCROLL,
                  0,
                  std::max(0, m_layout.GetHeight() - 1),
                  static_cast<UINT>(rc.bottom),
                  m_scrollY,
                  0};
    ::SetScrollInfo(m_hWnd, SB_VERT, &si, TRUE);
}

void CNoteView::OnScroll(int bar, UINT code)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    const bool down = bar == SB_VERT;
    int pos = down ? m_scrollY : m_scrollX;
    // A page keeps 16 pixels of the last page in view and is at least 16.
    const int page = std::max(16, static_cast<int>(down ? rc.bottom : rc.right) - 16);
    switch (code) {
    case SB_LINEUP: // and SB_LINELEFT
        pos -= 16;
        break;
    case SB_LINEDOWN:
        pos += 16;
        break;
    case SB_PAGEUP:
        pos -= page;
        break;
    case SB_PAGEDOWN:
        pos += page;
        break;
    case SB_TOP:
        pos = 0;
        break;
    case SB_BOTTOM:
        // The whole height or width is asked for; ScrollTo or ScrollToX clamps it to the last
        // page.
        pos = down ? m_layout.GetHeight() : m_layout.GetWidth();
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        SCROLLINFO si{};
        si.cbSize = sizeof(si);
        si.fMask = SIF_TRACKPOS;
        ::GetScrollInfo(m_hWnd, bar, &si);
        // nTrackPos holds the full 32-bit position, where the message's HIWORD holds only 16 bits.
        pos = si.nTrackPos;
        break;
    }
    default:
        return;
    }
    if (down)
        ScrollTo(pos);
    else
        ScrollToX(pos);
}

void CNoteView::ScrollToX(int x)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // When the content is narrower than the view the upper bound is negative, and the offset
    // becomes 0.
    x = std::max(0, std::min(x, m_layout.GetWidth() - static_cast<int>(rc.right)));
    if (x == m_scrollX)
        return;
    m_scrollX = x;
    ::SetScrollPos(m_hWnd, SB_HORZ, x, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateCaret();
}

void CNoteView::ScrollTo(int y)
{
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    int maxScroll = std::max(0L, m_layout.GetHeight() - rc.bottom);
    y = std::max(0, std::min(y, maxScroll));
    if (y == m_scrollY)
        return;
    m_scrollY = y;
    ::SetScrollPos(m_hWnd, SB_VERT, y, TRUE);
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateCaret();
}

void CNoteView::ScrollToCaret()
{
    NoteStop anchor, caret;
    if (!GetStops(anchor, caret))
        return;
    RECT c = m_layout.CaretRect(caret);
    RECT rc;
    ::GetClientRect(m_hWnd, &rc);
    // Scrolls just far enough to bring the whole caret height into view.
    if (c.top < m_scrollY)
        ScrollTo(c.top);
    else if (c.bottom > m_scrollY + rc.bottom)
        ScrollTo(c.bottom - rc.bottom);
    const int margin = 8; // some of what lies beyond the caret shows too
    if (c.left < m_scrollX)
        ScrollToX(c.left - margin);
    else if (c.right > m_scrollX + rc.right)
        ScrollToX(c.right - rc.right + margin);
}

RECT CNoteView::GetCaretRect() const
{
    NoteStop anchor, caret;
    // CaretRect is in layout coordinates; the offset turns it into client coordinates.
    RECT rc = m_layout.CaretRect(GetStops(anchor, caret) ? caret : NoteStop());
    ::OffsetRect(&rc, -m_scrollX, -m_scrollY);
    return rc;
}

void CNoteView::UpdateCaret()
{
    if (m_bHasCaret) {
        RECT rc = GetCaretRect();
        ::SetCaretPos(rc.left, rc.top);
    }
}

// Repairs the selection after the tree changed. A control selection becomes the caret just before
// the chosen element (its parent and its child index), and positions whose nodes left the tree
// clear the selection. It returns true whenever there is a document.
bool CNoteView::ValidSelection()
{
    if (!m_document)
        return false;
    CNoteSelection& sel = m_document->Selection();
    CNoteNode* root = m_document->GetRoot();
    auto inside = [root](const CNotePosition& p) { return p.node && p.node->IsInside(root); };
    if (sel.IsControl()) {
        if (!sel.control->IsInside(root)) {
            m_document->ClearSelection();
        } else {
            // the view shows a chosen object as the caret before it
            CNoteNode* c = sel.control.get();
            size_t index = 0;
            // Counting previous siblings gives the element's child index in its parent.
            for (CNoteNode* n = c->GetPrev(); n != nullptr; n = n->GetPrev())
                ++index;
            CNotePosition pos{CNoteNodePtr(c->GetParent()), index};
            sel.control.reset();
            sel.start = sel.end = pos;
        }
    }
    if (!inside(sel.start) || !inside(sel.end))
        m_document->ClearSelection();
    return true;
}

bool CNoteView::GetStops(NoteStop& anchor, NoteStop& caret) const
{
    if (!m_document || m_layout.IsEmpty())
        return false;
    // Although GetStops is const, it may rewrite the document's selection through ValidSelection.
    const_cast<CNoteView*>(this)->ValidSelection();
    const CNoteSelection& sel = m_document->Selection();
    if (!m_layout.StopFromPosition(sel.end, caret))
        return false;
    // A start that maps to no stop collapses onto the caret; a caret that maps to none makes the
    // call fail.
    if (!m_layout.StopFromPosition(sel.start, anchor))
        anchor = caret;
    return true;
}

void CNoteView::SetStops(const NoteStop& anchor, const NoteStop& caret)
{
    CNoteSelection& sel = m_document->Selection();
    // Any control selection gives way to the text range.
    sel.control.reset();
    sel.start = m_layout.PositionFromStop(anchor);
    sel.end = m_layout.PositionFromStop(caret);
}

void CNoteView::MoveCaret(const NoteStop& to, bool extend)
{
    // Any caret move ends the run of typing, so the next character starts an undo step of its own.
    m_undo.BreakTyping();
    NoteStop anchor, caret;
    if (!GetStops(anchor, caret))
        return;
    // Extending keeps the anchor; otherwise the selection collapses at the target.
    SetStops(extend ? anchor : to, to);
    // The next up or down move takes its column from the new caret.
    m_caretX = -1;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ScrollToCaret();
    UpdateCaret();
}

void CNoteView::SelectWordAt(POINT pt)
{
    NoteStop anchor, caret;
    if (!GetStops(anchor, caret))
        return;
    const POINT at = {pt.x + m_scrollX, pt.y + m_scrollY};
    NoteStop from, to;
    if (!CNoteWords::WordAt(m_layout, at, from, to))
        from = to = m_layout.HitTest(at);
    m_undo.BreakTyping();
    SetStops(from, to);
    m_caretX = -1;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ScrollToCaret();
    UpdateCaret();
}

void CNoteView::Edited(bool scroll)
{
    m_caretX = -1;
    // The layout is rebuilt before scrolling, because the caret rectangle comes from the new
    // layout.
    Relayout();
    if (scroll)
        ScrollToCaret();
    // Recording comes after the layout, so the snapshot holds the finished edit.
    NoteEdited(m_bTyping ? CNoteUndo::Edit::Typing : CNoteUndo::Edit::Step);
}

void CNoteView::NoteEdited(CNoteUndo::Edit edit)
{
    if (m_document)
        m_undo.Edited(*m_document, edit);
    if (m_onEdit)
        m_onEdit();
}

bool CNoteView::Undo()
{
    // Restored runs only when a step was actually applied.
    return !m_bReadOnly && m_document && m_undo.Undo(*m_document) && Restored();
}

bool CNoteView::Redo()
{
    return !m_bReadOnly && m_document && m_undo.Redo(*m_document) && Restored();
}

// After an undo or redo: the view shows the state, and the handler hears of it.
bool CNoteView::Restored()
{
    // Records no undo step, because the history itself changed the document.
    m_caretX = -1;
    Relayout();
    ScrollToCaret();
    if (m_onEdit)
        m_onEdit();
    return true;
}

// ---- editing

CNotePosition CNoteView::TextCaret()
{
    // Any selected range is deleted first, so typing replaces it.
    ValidSelection();
    CNoteSelection& sel = m_document->Selection();
    if (!sel.IsCollapsed())
        CNoteEditing::DeleteSelection(*m_document);
    // Checked again, because the deletion may have removed the nodes the selection named.
    ValidSelection();
    CNotePosition pos = m_document->Selection().end;
    if (pos.node->IsText())
        return pos;
    CNoteNode* parent = pos.node.get();
    size_t index = pos.offset;
    // a leaf element (a picture, a rule, a line break) takes text beside it
    if (parent->IsElement(L"IMG") || parent->IsElement(L"HR") || parent->IsElement(L"BR")) {
        CNoteNode* leaf = parent;
        parent = leaf->GetParent();
        index = 1;
        for (CNoteNode* n = leaf->GetPrev(); n != nullptr; n = n->GetPrev())
            ++index;
    }
    CNoteNode* child = parent->GetFirstChild();
    for (size_t k = 0; child != nullptr && k < index; ++k)
        child = child->GetNext();
    // Prefers text before the caret (typed text goes at its end), then text after it (at offset
    // 0), so that typed text joins a neighbour's formatting. Only between two elements is a new
    // empty text node made.
    CNoteNode* before = child != nullptr ? child->GetPrev() : parent->GetLastChild();
    if (before != nullptr && before->IsText())
        return CNotePosition{CNoteNodePtr(before), before->GetText().size()};
    if (child != nullptr && child->IsText())
        return CNotePosition{CNoteNodePtr(child), 0};
    CNoteNodePtr text = CNoteNode::CreateText(std::wstring());
    parent->InsertBefore(text.get(), child);
    return CNotePosition{text, 0};
}

void CNoteView::InsertText(const std::wstring& text)
{
    if (m_bReadOnly || !m_document || text.empty())
        return;
    CNotePosition pos = TextCaret();
    std::wstring& t = pos.node->Text();
    // Clamped in case the stored offset lies past the text.
    size_t offset = std::min(pos.offset, t.size());
    if (t == L"\xA0") { // the place holder of an empty line gives way to what is typed
        t.clear();
        offset = 0;
    }
    t.insert(offset, text);
    m_document->SetCaret(pos.node.get(), offset + text.size());
    Edited();
}

void CNoteView::InsertParagraph()
{
    if (m_bReadOnly || !m_document)
        return;
    CNotePosition pos = TextCaret();
    CNoteNode* text = pos.node.get();
    CNoteNode* block = BlockOf(text);
    if (block == nullptr)
        return;
    // The block is split only inside the DIV made below, so that the body or cell itself is never
    // split.
    if (IsContainerBlock(block)) {
        // inline content straight in the body or a cell: its run becomes a DIV first
        CNoteNode* top = text;
        // Finds the ancestor of the text that lies directly in the block.
        while (top->GetParent() != block)
            top = top->GetParent();
        CNoteNode* first = top;
        // The run of inline siblings around it, bounded by block elements, moves into the DIV.
        while (first->GetPrev() != nullptr && IsInlineNode(first->GetPrev()))
            first = first->GetPrev();
        CNoteNode* last = top;
        while (last->GetNext() != nullptr && IsInlineNode(last->GetNext()))
            last = last->GetNext();
        CNoteNodePtr div = CNoteNode::CreateElement(L"DIV");
        block->InsertBefore(div.get(), first);
        CNoteNode* stop = last->GetNext();
        // Each pass moves the DIV's next sibling into it, up to the first node after the run.
        while (div->GetNext() != stop)
            div->AppendChild(div->GetNext());
        block = div.get();
    }
    // everything after the caret moves into the new block, inline formats cloned
    std::wstring& t = text->Text();
    size_t offset = std::min(pos.offset, t.size());
    CNoteNodePtr right = CNoteNode::CreateText(t.substr(offset));
    t.erase(offset);
    CNoteNodePtr carried = right;
    CNoteNode* child = text;
    // Each inline ancestor up to the block is cloned with its attributes, and the clone takes the
    // carried part and every later sibling: in <P><B>ab|cd</B>ef</P>, the old P keeps <B>ab</B>
    // and the new one gets <B>cd</B>ef.
    while (child->GetParent() != block) {
        CNoteNode* parent = child->GetParent();
        CNoteNodePtr clone = CNoteNode::CreateElement(parent->GetTag());
        for (const auto& a : parent->GetAttributes())
            clone->SetAttribute(a.first, a.second);
        clone->AppendChild(carried.get());
        while (child->GetNext() != nullptr)
            clone->AppendChild(child->GetNext());
        carried = clone;
        child = parent;
    }
    // The new block is an LI after a list item and a P after anything else, so the text after the
    // caret in a heading becomes a plain paragraph.
    CNoteNodePtr tail = CNoteNode::CreateElement(block->IsElement(L"LI") ? L"LI" : L"P");
    tail->AppendChild(carried.get());
    while (child->GetNext() != nullptr)
        tail->AppendChild(child->GetNext());
    block->GetParent()->InsertBefore(tail.get(), block->GetNext());
    m_document->SetCaret(right.get(), 0);
    Edited();
    // Runs after Edited, so that linking the address before the break is an undo step of its own.
    LinkTypedAddress(text, text->GetText().size());
}

void CNoteView::LinkTypedAddress(CNoteNode* text, size_t end)
{
    if (m_document->GetAutoLinks() && CNoteAutoLink::LinkAddressEndingAt(*m_document, text, end)) {
        // a step of its own: Ctrl+Z takes the link off and keeps what was typed
        Edited();
    }
}

// The rule or table just before a block (skipping blank text), when there is one.
static CNoteNode* ObjectBefore(CNoteNode* block)
{
    // Climbs from the block while not in a container, looking at the nearest previous sibling that
    // is not blank. The first one found decides: an HR is returned, and anything else gives null.
    for (CNoteNode* n = block; n != nullptr && !IsContainerBlock(n); n = n->GetParent()) {
        CNoteNode* prev = n->GetPrev();
        while (prev != nullptr && prev->IsText() &&
               prev->GetText().find_first_not_of(L" \t\r\n") == std::wstring::npos)
            prev = prev->GetPrev();
        if (prev != nullptr)
            return prev->IsElement(L"HR") ? prev : nullptr;
    }
    return nullptr;
}

// The start both deletes share: true when it is done (read only, a selection
// deleted as a whole, no caret); otherwise caret is where one character goes.
bool CNoteView::DeleteSelectionOrFindCaret(NoteStop& caret)
{
    // Read-only views and views without a document count as done, so nothing is deleted.
    if (m_bReadOnly || !m_document)
        return true;
    ValidSelection();
    if (!m_document->Selection().IsCollapsed()) {
        CNoteEditing::DeleteSelection(*m_document);
        Edited();
        return true;
    }
    NoteStop anchor;
    // No caret stop (for example, an empty layout) also counts as done.
    return !GetStops(anchor, caret);
}

void CNoteView::DeleteBackward()
{
    NoteStop caret;
    if (DeleteSelectionOrFindCaret(caret))
        return;
    const auto& pieces = m_layout.GetPieces();
    const CNoteLayout::Piece& p = pieces[caret.piece];
    // Inside text, Backspace erases the character before the caret; stop offsets index the node's
    // text.
    if (p.kind == CNoteLayout::TextPiece && caret.offset > 0) {
        p.node->Text().erase(caret.offset - 1, 1);
        m_document->SetCaret(p.node, caret.offset - 1);
        Edited();
        return;
    }
    CNoteNode* block = BlockOf(p.node->IsText() ? p.node->GetParent() : p.node);
    // At the start of a piece, a rule before the block is deleted before anything else.
    if (CNoteNode* rule = ObjectBefore(block)) {
        rule->Detach();
        Edited();
        return;
    }
    // Nothing lies before the first piece.
    if (caret.piece == 0)
        return;
    const CNoteLayout::Piece& q = pieces[caret.piece - 1];
    CNoteNode* prevBlock = BlockOf(q.node->IsText() ? q.node->GetParent() : q.node);
    if (prevBlock == block && q.kind != CNoteLayout::TextPiece) {
        // Only a picture or line break before the caret is removed; other pieces are left.
        if (q.kind == CNoteLayout::ImagePiece || q.node->IsElement(L"BR"))
            q.node->Detach(); // the picture or line break before the caret
    } else if (prevBlock == block) {
        // In the same block, the last character of the previous text piece goes, with q.end being
        // its offset in the node.
        if (q.end > q.start) {
            q.node->Text().erase(q.end - 1, 1);
            m_document->SetCaret(q.node, q.end - 1);
        }
    } else {
        // The join point is found before JoinBlocks changes the tree and the old layout no longer
        // fits it.
        CNotePosition join = m_layout.PositionFromStop(NoteStop{caret.piece - 1, q.end});
        if (!CNoteEditing::JoinBlocks(prevBlock, block))
            return;
        m_document->Selection().start = m_document->Selection().end = join;
    }
    Edited();
}

void CNoteView::DeleteForward()
{
    NoteStop caret;
    if (DeleteSelectionOrFindCaret(caret))
        return;
    const auto& pieces = m_layout.GetPieces();
    const CNoteLayout::Piece& p = pieces[caret.piece];
    // Inside text, Delete erases the character after the caret.
    if (p.kind == CNoteLayout::TextPiece && caret.offset < p.end) {
        p.node->Text().erase(caret.offset, 1);
        m_document->SetCaret(p.node, caret.offset);
        Edited();
        return;
    }
    // Nothing follows the last piece.
    if (caret.piece + 1 >= pieces.size())
        return;
    const CNoteLayout::Piece& q = pieces[caret.piece + 1];
    CNoteNode* block = BlockOf(p.node->IsText() ? p.node->GetParent() : p.node);
    CNoteNode* nextBlock = BlockOf(q.node->IsText() ? q.node->GetParent() : q.node);
    if (nextBlock == block) {
        // In the same block, the first character of the next text piece goes, or a picture or line
        // break is removed.
        if (q.kind == CNoteLayout::TextPiece && q.end > q.start)
            q.node->Text().erase(q.start, 1);
        else if (q.kind == CNoteLayout::ImagePiece || q.node->IsElement(L"BR"))
            q.node->Detach();
    } else if (CNoteNode* rule = ObjectBefore(nextBlock)) {
        rule->Detach();
    } else {
        // The caret's position is taken before joining, for the same reason as in DeleteBackward.
        CNotePosition keep = m_layout.PositionFromStop(caret);
        if (!CNoteEditing::JoinBlocks(block, nextBlock))
            return;
        m_document->Selection().start = m_document->Selection().end = keep;
    }
    Edited();
}

void CNoteView::SelectAll()
{
    if (m_layout.IsEmpty())
        return;
    // Selects from the first stop to the last.
    SetStops(m_layout.First(), m_layout.Last());
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    UpdateCaret();
}

bool CNoteView::Copy()
{
    NoteStop anchor, caret;
    // An empty selection copies nothing and returns false, and Cut relies on that.
    if (!GetStops(anchor, caret) || anchor == caret)
        return false;
    ValidSelection();
    // The plain text and the HTML both come from the same selection.
    const std::wstring text = m_layout.TextBetween(anchor, caret);
    const std::string html = CNoteClipboard::HtmlFormat(CNoteEditing::SelectedHtml(*m_document));
    if (!::OpenClipboard(m_hWnd))
        return false;
    ::EmptyClipboard();
    // The length includes the terminating NUL. The result reports only this format.
    const bool ok = PutClipboardBytes(CF_UNICODETEXT, text.c_str(), (text.size() + 1) * sizeof(wchar_t));
    // Other programs and this one read the formatting from the HTML format.
    if (!html.empty())
        PutClipboardBytes(CNoteClipboard::HtmlFormatId(), html.c_str(), html.size() + 1);
    ::CloseClipboard();
    return ok;
}

bool CNoteView::Cut()
{
    // Deletes only after a copy succeeded, so a failed copy loses nothing.
    if (m_bReadOnly || !Copy())
        return false;
    CNoteEditing::DeleteSelection(*m_document);
    Edited();
    return true;
}

bool CNoteView::Paste()
{
    if (m_bReadOnly || !m_document || !::OpenClipboard(m_hWnd))
        return false;
    // HTML when the clipboard has it (it goes through the tag filter after
    // the paste); else the text, escaped.
    std::wstring html;
    // HTML is preferred, so formatting survives the paste.
    if (HANDLE mem = ::GetClipboardData(CNoteClipboard::HtmlFormatId())) {
        if (const auto* p = static_cast<const char*>(::GlobalLock(mem))) {
            // The whole memory block is passed, and FragmentOf takes the HTML from it.
            html = CNoteClipboard::FragmentOf(std::string(p, ::GlobalSize(mem)));
            ::GlobalUnlock(mem);
        }
    }
    std::wstring text;
    if (html.empty()) {
        if (HANDLE mem = ::GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* p = static_cast<const wchar_t*>(::GlobalLock(mem))) {
                size_t limit = ::GlobalSize(mem) / sizeof(wchar_t);
                // The text ends at the first NUL or at the block's end, whichever comes first.
                text.assign(p, std::find(p, p + limit, L'\0'));
                ::GlobalUnlock(mem);
            }
        }
    }
    ::CloseClipboard();
    if (html.empty() && text.empty())
        return false;
    ValidSelection();
    // Plain text is escaped, so any tags in it show as text and its line breaks become <BR>.
    bool ok = CNoteEditing::InsertHtml(*m_document, html.empty() ? EscapeText(text) : html);
    Edited();
    return ok;
}

void CNoteView::ToggleFormat(const wchar_t* tag, const wchar_t* alias)
{
    if (m_bReadOnly || !m_document)
        return;
    ValidSelection();
    // A step is recorded only when the toggle changed something, and Edited(false) leaves the
    // scroll where it is.
    if (CNoteEditing::ToggleInline(*m_document, tag, alias))
        Edited(false);
}
