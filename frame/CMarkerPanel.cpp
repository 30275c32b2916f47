/*
 * Scans the Icons folder beside the program once, reading each ICO file into m_icons under marker
 * ids counted from 1801 and also as a 16 x 16 icon handle. Creation then makes one image button
 * per loaded icon, or a read-only help box when none loaded. Resizing lays out the buttons or
 * stretches the help box. Each button's command id equals its icon's marker id, and a click passes
 * that id to the owner frame.
 */
#include "frame/CMarkerPanel.h"

#include "frame/CMainFrame.h"
#include "frame/ProcessLaunch.h"
#include "framework/AfxMsgMap.h"

#include <algorithm>

BEGIN_MESSAGE_MAP(CMarkerPanel, CStatic)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_CTLCOLOR()
ON_COMMAND_RANGE(CMarkerPanel::ID_MARKER_ICON_FIRST, CMarkerPanel::ID_MARKER_ICON_LAST, OnMarkerButton)
END_MESSAGE_MAP()

namespace {

const COLORREF kPanelBackground = RGB(255, 255, 255);

} // namespace

CMarkerPanel::CMarkerPanel()
{
    m_brBackground.CreateSolidBrush(kPanelBackground);
    CString strProgram(ModulePath().c_str());
    // Everything before the last backslash of the program's path, so the Icons folder is looked
    // for beside the executable.
    m_strProgramDir = strProgram.Left(strProgram.ReverseFind('\\'));
}

CMarkerPanel::~CMarkerPanel()
{
    // Only the icons after the last made button are still the panel's to destroy; the earlier ones
    // went to their buttons.
    for (int i = m_nButtons; i < m_nIconCount; ++i)
        ::DestroyIcon(m_hIcons[i]);
}

int CMarkerPanel::OnCreate(LPCREATESTRUCTA lpCreateStruct)
{
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    LoadIcons();
    CreateButtons();
    if (m_nIconCount == 0)
        CreateHelpBox();
    return 0;
}

// Files only, in the order the file system gives them: a folder named
// like an icon is no icon, and a file that does not load as one is left out.
void CMarkerPanel::LoadIcons()
{
    if (m_bLoaded)
        return;
    // This is set before the search, so a missing or empty Icons folder is not searched again
    // either.
    m_bLoaded = true;
    const CString strFolder = m_strProgramDir + "\\Icons\\";
    WIN32_FIND_DATAA find;
    HANDLE hFind = ::FindFirstFileA(strFolder + "*.ico", &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return;
    do {
        if ((find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            AddIcon(strFolder + find.cFileName);
    } while (m_nIconCount < MAX_ICONS && ::FindNextFileA(hFind, &find));
    ::FindClose(hFind);
}

bool CMarkerPanel::AddIcon(const CString& strPath)
{
    // The id follows the count of icons loaded so far, so ids stay consecutive even when files
    // between them fail.
    const int nId = ID_MARKER_ICON_FIRST + m_nIconCount;
    std::vector<BYTE> icon;
    if (!CMarkerIconSet::ReadIconFile(strPath, icon))
        return false;
    HICON hIcon = static_cast<HICON>(::LoadImageA(nullptr, strPath, IMAGE_ICON, 16, 16, LR_LOADFROMFILE));
    if (hIcon == nullptr)
        return false;
    if (!m_icons.SetMarkerIcon(nId, icon)) {
        ::DestroyIcon(hIcon);
        return false;
    }
    m_hIcons[m_nIconCount++] = hIcon;
    return true;
}

// One button per icon; a button that cannot be made leaves the others in
// their places.
void CMarkerPanel::CreateButtons()
{
    for (; m_nButtons < m_nIconCount; ++m_nButtons) {
        CImageButton& button = m_buttons[m_nButtons];
        const UINT nId = static_cast<UINT>(ID_MARKER_ICON_FIRST + m_nButtons);
        if (!button.Create("", WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), this, nId)) {
            ::DestroyIcon(m_hIcons[m_nButtons]);
            m_hIcons[m_nButtons] = nullptr;
            continue;
        }
        for (int nSlot : {CImageButton::COLOR_BK_OUT, CImageButton::COLOR_FG_OUT,
                          CImageButton::COLOR_BK_FOCUS, CImageButton::COLOR_FG_FOCUS})
            button.SetColor(nSlot, kPanelBackground);
        button.SetIcon(m_hIcons[m_nButtons], nullptr);
    }
}

CString CMarkerPanel::HelpText() const
{
    return "\r\n状态:\r\n\r\n您没有准备自定义图标。\r\n\r\n提示：\r\n\r\n请在“" + m_strProgramDir +
           "”目录下建立名为Icons的子目录，放置你喜欢的ICO文件，它们就会在程序运行时被自动加载！";
}

void CMarkerPanel::CreateHelpBox()
{
    CRect rc;
    GetWindowRect(&rc);
    // The window rect moved to the origin gives the panel's full size in its own coordinates.
    rc.OffsetRect(-rc.left, -rc.top);
    if (!m_wndHelp.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | ES_READONLY, rc, this, ID_HELP_BOX))
        return;
    m_wndHelp.SetWindowText(HelpText());
    if (m_fontHelp.m_hObject == nullptr)
        m_fontHelp.CreatePointFont(110, "宋体");
    m_wndHelp.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_fontHelp.m_hObject), TRUE);
}

void CMarkerPanel::OnSize(UINT nType, int cx, int cy)
{
    CStatic::OnSize(nType, cx, cy);
    if (m_nIconCount > 0)
        LayoutButtons();
    else if (m_wndHelp.m_hWnd != nullptr)
        m_wndHelp.MoveWindow(0, 0, cx, cy);
}

// 30 x 30 buttons on a 32-pixel pitch, 8 pixels from the panel's edges.
void CMarkerPanel::LayoutButtons()
{
    CRect rc;
    GetClientRect(&rc);
    if (rc.Width() < MIN_LAYOUT_WIDTH)
        return;
    // A panel 200 pixels wide gives (200 - 18) / 32 = 5 columns, so icon 7 sits in column 2, row
    // 1, at x = 72 and y = 40.
    const int nColumns = std::max(1, (rc.Width() - 18) / BUTTON_PITCH);
    for (int i = 0; i < m_nIconCount; ++i) {
        m_buttons[i].MoveWindow((i % nColumns) * BUTTON_PITCH + BUTTON_MARGIN,
                                (i / nColumns) * BUTTON_PITCH + BUTTON_MARGIN, BUTTON_SIZE, BUTTON_SIZE,
                                FALSE);
        m_buttons[i].RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
    Invalidate(TRUE);
}

BOOL CMarkerPanel::OnEraseBkgnd(CDC*)
{
    // Returning TRUE reports the background as erased, so nothing is painted behind the children.
    return TRUE;
}

HBRUSH CMarkerPanel::CtlColor(CDC* pDC, UINT)
{
    pDC->SetBkColor(kPanelBackground);
    return static_cast<HBRUSH>(m_brBackground.m_hObject);
}

// The help box is read-only, so it asks for a static's colours: white too.
HBRUSH CMarkerPanel::OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
{
    if (pWnd != nullptr && pWnd->m_hWnd == m_wndHelp.m_hWnd)
        return CtlColor(pDC, nCtlColor);
    return CStatic::OnCtlColor(pDC, pWnd, nCtlColor);
}

void CMarkerPanel::OnMarkerButton(UINT nID)
{
    if (m_pOwner != nullptr)
        m_pOwner->ApplyMarkerIcon(static_cast<int>(nID));
}
