// The map view as a window: construction, the recovery file's name, the
// window's messages, scrolling, zoom, the requests to the frame and full
// screen. The layout is CMapLayout; painting and the map objects are in
// CMapViewPaint.cpp and CMapViewObjects.cpp.
#include "canvas/CMapView.h"

#include "canvas/CSectionBitmap.h"
#include "canvas/MapMessages.h"
#include "document/ImportLimits.h"
#include "framework/AfxMessageBox.h"
#include "framework/AfxMsgMap.h"
#include "framework/CClientDC.h"
#include "framework/CFrameWnd.h"
#include "framework/CPaintDC.h"
#include "framework/CPhaseClock.h"
#include "framework/CScrollBarShaft.h"
#include "framework/CWinThread.h"
#include "resources/resource.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <string>

namespace {

const char* const FULL_SCREEN_TITLE = "Quillmere 1.0.7.4";
const int ZOOM_STEP = 20;
const int ZOOM_MAX_BEFORE_STEP = 300; // zoom in stops at 320
const int ZOOM_MIN_BEFORE_STEP = 60;  // zoom out stops at 40
// A recovery name is tried this many times before the view settles for one
// it could not create (the folder is then unwritable anyway).
const int RECOVERY_NAME_TRIES = 1000;

// Makes each recovery name of the process differ from the one before.
std::atomic<unsigned> g_recoverySequence{0};

} // namespace

CMapView::CMapView()
{
    m_layout.SetDamage(&m_editRoad);
    m_hEmptyIcon = static_cast<HICON>(::LoadImageA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDI_EMPTY),
                                                   IMAGE_ICON, 16, 16, LR_DEFAULTCOLOR));
    MakeRecoveryName();
}

// The topic indexes and their layout records belong to the map; the view
// frees nothing of them. The window goes first, while the view is whole.
CMapView::~CMapView()
{
    if (m_hWnd != nullptr)
        DestroyWindow();
    if (m_hEmptyIcon != nullptr)
        ::DestroyIcon(m_hEmptyIcon);
}

// "\f", the creation time in seconds, the process id and a sequence number
// of the process, then ".qxx": two maps made in the same second, by one
// process or two, never share a recovery file.
void CMapView::MakeRecoveryName()
{
    const std::string name = "\\f" + std::to_string(static_cast<long long>(std::time(nullptr))) +
                             std::to_string(::GetCurrentProcessId()) + std::to_string(g_recoverySequence++) +
                             ".qxx";
    SetRecoveryName(name.c_str());
}

// Claims a name in the folder by creating its file, failing when it exists,
// so that no other map (of a process whose id came round again) writes there.
void CMapView::SetRecoveryFolder(const CString& strFolder)
{
    CMapBase::SetRecoveryFolder(strFolder);
    for (int i = 0; i < RECOVERY_NAME_TRIES && !GetRecoveryPath().IsEmpty(); ++i) {
        HANDLE hFile = ::CreateFileA(GetRecoveryPath(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
        if (hFile != INVALID_HANDLE_VALUE) {
            ::CloseHandle(hFile);
            return;
        }
        if (::GetLastError() != ERROR_FILE_EXISTS)
            return;
        MakeRecoveryName();
    }
}

BEGIN_MESSAGE_MAP(CMapView, CMapBase)
ON_WM_ERASEBKGND()
ON_WM_PAINT()
ON_WM_SIZE()
ON_WM_HSCROLL()
ON_WM_VSCROLL()
ON_WM_MOUSEWHEEL()
ON_WM_NCDESTROY()
ON_WM_CLOSE()
ON_WM_CHAR()
ON_MESSAGE(WM_IME_CHAR, OnImeChar)
ON_WM_KEYDOWN()
ON_WM_SYSKEYDOWN()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_LBUTTONUP()
ON_WM_RBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_SETCURSOR()
ON_WM_DESTROY()
ON_WM_THEMECHANGED()
ON_MESSAGE(WM_BASICEDIT_END, OnEditEnd)
ON_MESSAGE(WM_MAP_BLINK, OnBlinkTick)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
END_MESSAGE_MAP()

BOOL CMapView::PreCreateWindow(CREATESTRUCTA& cs)
{
    if (!CMapBase::PreCreateWindow(cs))
        return FALSE;
    cs.dwExStyle |= WS_EX_CLIENTEDGE;
    cs.style &= ~WS_BORDER;
    // A map always shows both bars (its content covers the client area, and
    // a bar reaches beyond it): made with them, the view is not resized
    // again when its first layout sets them.
    cs.style |= WS_HSCROLL | WS_VSCROLL;
    cs.lpszClass =
        AfxRegisterWndClass(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, ::LoadCursorA(nullptr, IDC_ARROW),
                            reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    return cs.lpszClass != nullptr;
}

// The paint covers the whole client area.
BOOL CMapView::OnEraseBkgnd(CDC* /*pDC*/)
{
    return FALSE;
}

// Everything is drawn off screen and copied in one transfer. The layout an
// edit has just made is drawn as it is, once; any other paint lays out.
// Only the invalid part is drawn and copied (an edit invalidates what it
// changed, a scroll what came into view). The paint is ended before the
// scroll bars are fitted to the map; bars a key changed are drawn with it.
void CMapView::OnPaint()
{
    QUILLMERE_PHASE("map paint");
    m_bShownMoved = false;
    // A new layout fits the bars to the map, and a bar whose range shrank
    // below its position moves the map under the window: the bars are
    // fitted before the picture is made, with the origin they leave, and
    // such a move has the whole window painted.
    if (!DoesLayoutStand()) {
        const CPoint origin = m_ptOrigin;
        LayOutWindow();
        if (m_ptOrigin != origin)
            Invalidate(FALSE);
    }
    PaintWindow();
    m_layout.SetCurrent(false);
    UpdateScrollBars();
    // The system sends a window's pixels to the screen when its thread
    // waits: the picture and its bars go now, not after the messages that
    // queued while it was drawn (a key's release, its character).
    ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT);
}

void CMapView::PaintWindow()
{
    CPaintDC dc(this);
    UpdateOrigin();
    const int cx = m_rcClient.Width();
    const int cy = m_rcClient.Height();
    CRect whole(0, 0, cx, cy);
    m_backPagesAhead.Wait();
    bool fresh = m_bBackBufferFresh;
    m_bBackBufferFresh = false;
    if (m_pBackBuffer == nullptr || m_pBackBuffer->GetWidth() != cx || m_pBackBuffer->GetHeight() != cy) {
        m_pBackBuffer.reset();
        m_pBackBuffer = std::make_unique<CSectionBitmap>(&dc, cx, cy);
        fresh = true;
    }
    if (m_pBackBuffer->IsValid()) {
        const bool layOut = !IsLayoutCurrent(cx, cy);
        CRect drawn;
        if (fresh || !drawn.IntersectRect(&whole, &dc.m_ps.rcPaint))
            drawn = whole;
        CSectionBitmap& back = *m_pBackBuffer;
        // each paint starts from the DC's first state, as on a new DC
        const int saved = back.GetDC()->SaveDC();
        // a line's pixels must not depend on where the window's edges cut it:
        // a scroll moves what the window shows and paints only the rest
        m_canvas.SetCutMargin(WINDOW_CUT_MARGIN);
        // a scroll back to where the window stood finds its branches and
        // lines made
        m_canvas.KeepPrepared(true);
        RenderMap(back.GetDC(), back.GetBits(), cx, cy, layOut, drawn == whole ? nullptr : &drawn);
        m_canvas.KeepPrepared(false);
        m_canvas.SetCutMargin(0);
        back.GetDC()->RestoreDC(saved);
        // (the bars drawn below reach the screen with this copy)
        m_scrollBars.ReadyHeld();
        dc.BitBlt(drawn.left, drawn.top, drawn.Width(), drawn.Height(), back.GetDC(), drawn.left, drawn.top,
                  SRCCOPY);
    } else {
        m_pBackBuffer.reset();
    }
    // (before the paint ends: the screen takes the bars with the map)
    m_scrollBars.DrawHeld();
}

LRESULT CMapView::OnIdleUpdateCmdUI(WPARAM /*wParam*/, LPARAM /*lParam*/)
{
    QUILLMERE_PHASE("idle: map view");
    FlushRecoveryRecords();
    // (a key that waits stops the walk over a large map's trees)
    const auto userWaits = [] {
        return HIWORD(::GetQueueStatus(QS_INPUT | QS_POSTMESSAGE | QS_SENDMESSAGE | QS_HOTKEY)) != 0;
    };
    PrepareSnapshotIndex(userWaits);
    // An opened map's first undo state stops for a paint too: what the
    // idle updates drew reaches the screen first. The loop comes back here
    // for the rest only after a message that is not a paint, hence the
    // empty one.
    if (!PrepareFirstState([userWaits] { return userWaits() || HIWORD(::GetQueueStatus(QS_PAINT)) != 0; }))
        PostMessage(WM_NULL);
    PrepareRecoveryCheckpoint();
    PrepareEditRoom();
    m_editorHost.PrepareSpareEditor();
    return 0;
}

LRESULT CMapView::OnThemeChanged()
{
    CScrollBarShaft::ForgetTheme();
    return Default();
}

void CMapView::OnSize(UINT /*nType*/, int /*cx*/, int /*cy*/)
{
    UpdateScrollBars();
    Invalidate(FALSE);
}

// A report names no topics: unless the running edit notes its topics, the
// next layout checks every shown one.
void CMapView::OnMapChanged()
{
    if (!m_editRoad.IsEditing())
        m_layout.MarkWholeMapChanged();
    else
        m_editRoad.NoteReported();
    ForgetLayout();
    DropPaintIndex();
    // inside an edit, the edit's end invalidates what changed
    if (!m_editRoad.IsEditing())
        CMapBase::OnMapChanged();
}

void CMapView::OnTopicsRestored(const std::vector<const CMapTreeNode*>& topics)
{
    for (const CMapTreeNode* topic : topics)
        NoteTopicChanged(topic);
    m_editRoad.NoteReported();
    ForgetLayout();
    DropPaintIndex();
    if (!m_editRoad.IsEditing())
        CMapBase::OnMapChanged();
}

void CMapView::PaintAroundMovedPixels()
{
    if (m_bShownMoved && m_hWnd != nullptr)
        UpdateWindow();
    m_bShownMoved = false;
}

void CMapView::TakeLayoutAhead(CMapLayout& ahead)
{
    m_layout.TakeOver(ahead);
    ForgetLayout();
    DropPaintIndex();
}

void CMapView::LayOutWindow()
{
    if (m_hWnd == nullptr)
        return;
    CClientDC dc(this);
    HFONT hWindowFont = reinterpret_cast<HFONT>(::SendMessageA(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ hOldFont = hWindowFont != nullptr ? ::SelectObject(dc.m_hDC, hWindowFont) : nullptr;
    // The scroll bars may take or give back room: then once more for what is left.
    for (int pass = 0; pass < 2; ++pass) {
        UpdateOrigin();
        if (pass > 0 && IsLayoutCurrent(m_rcClient.Width(), m_rcClient.Height()))
            break;
        RelayOutMap(&dc, m_rcClient.Width(), m_rcClient.Height());
        UpdateScrollBars();
    }
    UpdateOrigin();
    if (hOldFont != nullptr)
        ::SelectObject(dc.m_hDC, hOldFont);
}

// Called as the frame is made, before it is shown: the section's pages are
// brought in while the system shows the frame, instead of one by one by the
// first paint's writes.
void CMapView::PrepareBackBuffer()
{
    if (m_hWnd == nullptr || m_pBackBuffer != nullptr)
        return;
    CClientDC dc(this);
    UpdateOrigin();
    m_pBackBuffer = std::make_unique<CSectionBitmap>(&dc, m_rcClient.Width(), m_rcClient.Height());
    if (!m_pBackBuffer->IsValid()) {
        m_pBackBuffer.reset();
        return;
    }
    m_bBackBufferFresh = true;
    // (32 bits a pixel: the rows need no padding)
    const size_t nBytes = static_cast<size_t>(m_pBackBuffer->GetWidth()) *
                          static_cast<size_t>(m_pBackBuffer->GetHeight()) * sizeof(std::uint32_t);
    m_backPagesAhead.Start(m_pBackBuffer->GetBits(), nBytes);
}

bool CMapView::DoesLayoutStand()
{
    if (m_hWnd == nullptr)
        return false;
    UpdateOrigin();
    return m_layout.Stands(CSize(m_rcClient.Width(), m_rcClient.Height())) && IsPaintIndexReady();
}

// The recovery file goes with the window unless the map holds changes
// nobody saved or gave up: then it is what the next start offers back.
// Without a folder there is no file (and a bare name would point at the
// root of the current drive).
void CMapView::OnNcDestroy()
{
    CMapBase::OnNcDestroy();
    if (IsModified() && !m_bChangesDiscarded)
        return;
    CloseRecoveryFile();
    const CString path = GetRecoveryPath();
    if (!path.IsEmpty() && ::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES)
        ::DeleteFileA(path);
}

void CMapView::UpdateOrigin()
{
    if (m_hWnd == nullptr)
        return;
    GetClientRect(&m_rcClient);
    const DWORD style = GetStyle();
    m_ptOrigin.x = (style & WS_HSCROLL) ? -GetScrollPos(SB_HORZ) : m_rcClient.left;
    m_ptOrigin.y = (style & WS_VSCROLL) ? -GetScrollPos(SB_VERT) : m_rcClient.top;
    // what comes into view stands where it is shown before it is painted
    if (m_nLayoutCount != 0)
        SettleShown(m_rcClient - m_ptOrigin);
}

void CMapView::ScrollToCentre()
{
    m_scrollBars.ScrollToCentre();
}

void CMapView::UpdateScrollBars()
{
    m_scrollBars.Update();
}

void CMapView::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    m_scrollBars.OnScroll(SB_HORZ, nSBCode, nPos);
}

void CMapView::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* /*pScrollBar*/)
{
    m_scrollBars.OnScroll(SB_VERT, nSBCode, nPos);
}

// One notch of the wheel (120) scrolls 120 pixels.
// An open editor stays over its topic: the edit ends, stored, before the
// map moves.
BOOL CMapView::OnMouseWheel(UINT /*nFlags*/, short zDelta, CPoint /*pt*/)
{
    EndEdit(TRUE);
    m_scrollBars.Scroll(SB_VERT, SB_THUMBTRACK, static_cast<UINT>(GetScrollPos(SB_VERT) - zDelta));
    return TRUE;
}

void CMapView::EnsureVisible(const CMapTreeNode* pTopic)
{
    m_scrollBars.EnsureVisible(pTopic);
}

void CMapView::Zoom(int nMode)
{
    if (nMode == 1 && GetZoom() <= ZOOM_MAX_BEFORE_STEP)
        SetZoom(GetZoom() + ZOOM_STEP);
    else if (nMode == 0 && GetZoom() >= ZOOM_MIN_BEFORE_STEP)
        SetZoom(GetZoom() - ZOOM_STEP);
    else if (nMode == 2)
        SetZoom(100);
    m_canvas.SetTextScale(GetZoom());
    OnMapChanged();
}

// The frame stores the panel's text into the map before the view reads it.
CString CMapView::GetPaneText(int nKind)
{
    if (m_pFrame != nullptr && m_pFrame->m_hWnd != nullptr)
        m_pFrame->SendMessage(WM_MAP_FRAME_REQUEST, 1, nKind);
    if (nKind == 1)
        return GetNotebookText();
    if (nKind == 2)
        return GetNoteHtml();
    return "CALL FAIL";
}

void CMapView::SetPaneText(int nKind, const CString& strText)
{
    if ((nKind != 1 && nKind != 2) || m_pFrame == nullptr || m_pFrame->m_hWnd == nullptr)
        return;
    m_pFrame->SendMessage(WM_MAP_FRAME_REQUEST, nKind == 1 ? 2 : 3,
                          reinterpret_cast<LPARAM>(static_cast<LPCSTR>(strText)));
}

void CMapView::OnObjectDeleted(const CMapNode* pObject)
{
    DropPaintIndex();
    // An edit of a topic that goes ends first, unstored.
    if (m_editorHost.IsEditing(pObject))
        EndEdit(FALSE);
    if (m_pSelectedFloat == pObject)
        m_pSelectedFloat = nullptr;
    if (m_pSelectedPicture == pObject)
        m_pSelectedPicture = nullptr;
    if (m_pDropTarget == pObject)
        m_pDropTarget = nullptr;
    if (m_pHandleTopic == pObject)
        m_pHandleTopic = nullptr;
    m_layout.ForgetTopic(pObject);
}

void CMapView::NoteTopicChanged(const CMapTreeNode* pTopic)
{
    m_layout.MarkChanged(pTopic);
    if (!m_editMarks.empty())
        m_editMarks.back().bNoted = true;
}

void CMapView::OnTooDeep()
{
    CString text;
    text.Format("主题的层级不能超过 %d 层。", MAX_TOPIC_DEPTH);
    AfxMessageBox(text, MB_OK | MB_ICONWARNING);
}

void CMapView::OnMapReset()
{
    DropPaintIndex();
    m_layout.Reset();
    EndEdit(FALSE);
    m_pSelectedCurve = nullptr;
    ForgetLayout();
    m_pSelectedFloat = nullptr;
    m_pSelectedPicture = nullptr;
    m_pDropTarget = nullptr;
    m_pHandleTopic = nullptr;
    m_bLeftRootKnobHovered = FALSE;
    m_bRightRootKnobHovered = FALSE;
    // a placement waits for a press on the map it was asked for
    m_bPlaceFloating = FALSE;
    m_bPlacePicture = FALSE;
    m_nPlaceLineFlags = 0;
    m_canvas.SetTextScale(GetZoom());
}

void CMapView::EnterFullScreen()
{
    if (m_bFullScreen || m_hWnd == nullptr)
        return;
    ToggleFullScreen();
    CMapViewServices* services = CMapViewServices::Installed();
    if (!m_pFullScreenBar && services != nullptr) {
        m_pFullScreenBar = services->NewFullScreenBar();
        if (m_pFullScreenBar && !m_pFullScreenBar->Create(FULL_SCREEN_TITLE, this))
            m_pFullScreenBar.reset();
    }
    if (m_pFullScreenBar)
        m_pFullScreenBar->ShowBar(TRUE, TRUE);
    // Esc, and every other key, come to the map, whatever had them before.
    SetFocus();
}

// Also without a bar (none installed), the map goes back into its frame.
void CMapView::ExitFullScreen()
{
    if (!m_bFullScreen)
        return;
    if (m_pFullScreenBar) {
        m_pFullScreenBar->HideBar();
        m_pFullScreenBar->ShowBar(FALSE, TRUE);
    }
    ToggleFullScreen();
}

// Full screen makes the desktop the view's parent and puts the view on top
// of everything; back again, the frame lays its children out anew.
// A child window of the desktop could not take the keyboard: in full screen
// the view is a pop-up window, owned by the frame's window so that it comes
// and goes with the program. Its child id would read as a menu there. It
// drops its edge meanwhile: the screen's top row is the bar's hidden row,
// which the pointer touches to bring the bar down.
void CMapView::ToggleFullScreen()
{
    if (m_hWnd == nullptr)
        return;
    if (!m_bFullScreen) {
        m_bFullScreen = TRUE;
        m_pSavedParent = GetParent();
        m_nSavedId = GetDlgCtrlID();
        CWnd* desktop = CWnd::GetDesktopWindow();
        m_dwSavedEdge = GetExStyle() & WS_EX_CLIENTEDGE;
        SetDlgCtrlID(0);
        SetParent(desktop);
        ModifyStyle(WS_CHILD, WS_POPUP);
        ModifyStyleEx(WS_EX_CLIENTEDGE, 0);
        if (m_pSavedParent != nullptr) {
            ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT,
                                reinterpret_cast<LONG_PTR>(::GetAncestor(m_pSavedParent->m_hWnd, GA_ROOT)));
        }
        CRect rect;
        desktop->GetWindowRect(&rect);
        SetWindowPos(&wndTopMost, rect.left, rect.top, rect.Width(), rect.Height(),
                     SWP_SHOWWINDOW | SWP_FRAMECHANGED);
        SetForegroundWindow();
        SetFocus();
        return;
    }
    m_bFullScreen = FALSE;
    ::SetWindowLongPtrA(m_hWnd, GWLP_HWNDPARENT, 0);
    ModifyStyle(WS_POPUP, WS_CHILD);
    ModifyStyleEx(0, m_dwSavedEdge);
    SetParent(m_pSavedParent);
    SetDlgCtrlID(m_nSavedId);
    SetWindowPos(&wndNoTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    CFrameWnd* frame = DYNAMIC_DOWNCAST(CFrameWnd, m_pSavedParent);
    if (frame == nullptr)
        frame = DYNAMIC_DOWNCAST(CFrameWnd, AfxGetMainWnd());
    if (frame != nullptr) {
        frame->RecalcLayout();
        // The keyboard was the pop-up's: the frame takes it back for the map.
        if (frame->IsWindowVisible())
            frame->SetForegroundWindow();
    }
    if (IsWindowVisible())
        SetFocus();
    Invalidate(FALSE);
}

// In full screen the view is a window of the desktop's, so Alt+F4 closes
// it, not the program: it goes back into the frame instead. The frame, not
// a close, ends a view.
void CMapView::OnClose()
{
    ExitFullScreen();
}
