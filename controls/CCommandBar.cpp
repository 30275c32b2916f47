/*
 * Drives the command toolbar. Static tables describe each page's buttons: kind, caption, icons,
 * item number, rectangle slot in m_rcButtons, an optional arrow item and slot, and an action
 * number. HitTest maps a point to an item on the current page, and the mouse handlers track hover
 * and press and pass the released item to Dispatch. Dispatch chooses by the button's kind between
 * a drop-down menu, a colour or font popup, a format message and a WM_BAR_COMMAND carrying the
 * item and m_nPage. Menu choices come back through OnMenuCommand, which turns menu ids into marker
 * categories or item codes.
 */
#include "controls/CCommandBar.h"

#include "controls/BarPaint.h"
#include "controls/ControlMessages.h"
#include "framework/AfxInstance.h"
#include "framework/CMenu.h"

// Menu picks from the drop-downs arrive through the MENU_FIRST to MENU_LAST range and go to
// OnMenuCommand.
BEGIN_MESSAGE_MAP(CCommandBar, CToolBar)
ON_WM_ERASEBKGND()
ON_WM_SIZE()
ON_WM_NCPAINT()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_COMMAND_RANGE(CCommandBar::MENU_FIRST, CCommandBar::MENU_LAST, OnMenuCommand)
END_MESSAGE_MAP()

namespace {

using B = CCommandBar::Button;
using K = CCommandBar::Kind;

// Pages in screen order: kind, caption, icon, icon while on, item, rect, arrow item, arrow rect, action.
const B kFile[] = {
    {K::BUTTON, "新建", 132, 0, 0, 0, -1, -1, 0},    {K::BUTTON, "打开", 134, 0, 1, 1, -1, -1, 0},
    {K::BUTTON, "关闭", 137, 0, 2, 2, -1, -1, 0},    {K::SPLIT_WIDE, "保存", 136, 0, 3, 3, 4, 4, 1},
    {K::DROP_DOWN, "导入", 147, 0, 5, 5, -1, -1, 7}, {K::DROP_DOWN, "导出", 146, 0, 6, 6, -1, -1, 8},
    {K::BUTTON, "打印", 135, 0, 7, 7, -1, -1, 0},
};
// Item numbers are per page and are what WM_BAR_COMMAND carries; slots index m_rcButtons. For
// example, 剪切 is item 2 in slot 14, and its arrow is item 3 in slot 12 with action 2, which opens
// kMenus[1].
const B kEdit[] = {
    {K::BUTTON, "撤销", 152, 0, 0, 8, -1, -1, 0},     {K::BUTTON, "重复", 151, 0, 1, 9, -1, -1, 0},
    {K::SPLIT_WIDE, "剪切", 154, 0, 2, 14, 3, 12, 2}, {K::SPLIT_WIDE, "拷贝", 153, 0, 4, 10, 5, 11, 3},
    {K::SPLIT_WIDE, "粘贴", 155, 0, 6, 15, 7, 13, 4}, {K::SPLIT_NARROW, "删除", 140, 0, 8, 16, 9, 17, 5},
    {K::BUTTON, "清空", 156, 0, 12, 18, -1, -1, 0},
};
// Item numbers do not follow the screen order: 链接 is item 11 yet comes before item 7.
const B kInsert[] = {
    {K::BUTTON, "向前", 144, 0, 0, 19, -1, -1, 0}, {K::BUTTON, "向后", 139, 0, 1, 20, -1, -1, 0},
    {K::BUTTON, "上方", 138, 0, 2, 21, -1, -1, 0}, {K::BUTTON, "下方", 141, 0, 3, 22, -1, -1, 0},
    {K::BUTTON, "浮动", 142, 0, 4, 23, -1, -1, 0}, {K::BUTTON, "备注", 161, 0, 5, 24, -1, -1, 0},
    {K::BUTTON, "边界", 157, 0, 6, 27, -1, -1, 0}, {K::BUTTON, "链接", 490, 0, 11, 29, -1, -1, 0},
    {K::BUTTON, "关联", 487, 0, 7, 28, -1, -1, 0}, {K::BUTTON, "关联", 158, 0, 8, 30, -1, -1, 0},
    {K::BUTTON, "图像", 178, 0, 9, 25, -1, -1, 0}, {K::BUTTON, "修饰", 486, 0, 10, 26, -1, -1, 0},
};
// The font box's body (item 13) applies the current face and its arrow (item 14) opens the font
// picker. The colour splits' actions 1 to 3 are targets that choose one of the three colour
// popups.
const B kFormat[] = {
    {K::FONT_BOX, nullptr, 489, 0, 13, 32, 14, 33, 0},   {K::COLOR_SPLIT, "文字", 175, 0, 0, 31, 1, 34, 1},
    {K::COLOR_SPLIT, "关联线", 176, 0, 2, 35, 3, 36, 2}, {K::COLOR_SPLIT, "思考线", 176, 0, 4, 37, 5, 38, 3},
    {K::BUTTON, "增大文字", 174, 0, 6, 39, -1, -1, 0},   {K::BUTTON, "缩小文字", 171, 0, 7, 40, -1, -1, 0},
    {K::BUTTON, "圆角矩形", 173, 0, 8, 41, -1, -1, 0},   {K::BUTTON, "下划线", 177, 0, 9, 42, -1, -1, 0},
    {K::TOGGLE, "传播", 421, 488, 11, 43, -1, -1, 0},    {K::BUTTON, "闪烁", 423, 0, 10, 44, -1, -1, 0},
    {K::BUTTON, "密码", 422, 0, 12, 45, -1, -1, 0},
};
// The category button (action 6) opens the marker-category menu; cells 1 to 10 show the current
// category's markers.
const B kSymbol[] = {
    {K::CATEGORY, nullptr, 159, 0, 0, 46, -1, -1, 6},   {K::MARKER_CELL, nullptr, 0, 0, 1, 47, -1, -1, 0},
    {K::MARKER_CELL, nullptr, 0, 0, 2, 48, -1, -1, 0},  {K::MARKER_CELL, nullptr, 0, 0, 3, 49, -1, -1, 0},
    {K::MARKER_CELL, nullptr, 0, 0, 4, 50, -1, -1, 0},  {K::MARKER_CELL, nullptr, 0, 0, 5, 51, -1, -1, 0},
    {K::MARKER_CELL, nullptr, 0, 0, 6, 52, -1, -1, 0},  {K::MARKER_CELL, nullptr, 0, 0, 7, 53, -1, -1, 0},
    {K::MARKER_CELL, nullptr, 0, 0, 8, 54, -1, -1, 0},  {K::MARKER_CELL, nullptr, 0, 0, 9, 55, -1, -1, 0},
    {K::MARKER_CELL, nullptr, 0, 0, 10, 56, -1, -1, 0},
};
// The blink toggle of the view page shows its second icon while the state is 0.
const B kView[] = {
    {K::BUTTON, "透明", 415, 0, 0, 64, -1, -1, 0},    {K::BUTTON, "全屏", 167, 0, 1, 63, -1, -1, 0},
    {K::BUTTON, "摘录", 163, 0, 6, 69, -1, -1, 0},    {K::BUTTON, "放大", 169, 0, 2, 65, -1, -1, 0},
    {K::BUTTON, "还原", 170, 0, 3, 66, -1, -1, 0},    {K::BUTTON, "缩小", 168, 0, 4, 67, -1, -1, 0},
    {K::BUTTON, "伸展", 165, 0, 5, 68, -1, -1, 0},    {K::BUTTON, "注释", 143, 0, 7, 70, -1, -1, 0},
    {K::TOGGLE, "闪烁", 485, 162, 13, 74, -1, -1, 0}, {K::BUTTON, "重排", 402, 0, 8, 71, -1, -1, 0},
    {K::BUTTON, "刷新", 164, 0, 9, 72, -1, -1, 0},    {K::DROP_DOWN, "工具", 420, 0, 10, 73, -1, -1, 9},
};
const B kHelp[] = {{K::BUTTON, "手册", 150, 0, 0, 75, -1, -1, 0}};

// The insert page's two 关联 buttons start a relationship line each, one
// curved and one with corners: their tips say which.
const struct {
    // The page and the m_rcButtons slot a tip covers; PlaceTips uses the slot plus one as the tool
    // id.
    int page;
    int rect;
    const char* text;
} kTips[] = {{2, 28, "曲线关联线"}, {2, 30, "折线关联线"}};

struct MenuEntry {
    UINT id;
    const char* text;
};
const MenuEntry kMenu1[] = {{1622, "另存为..."}};
const MenuEntry kMenu2[] = {{1623, "剪切节点"}};
const MenuEntry kMenu3[] = {{1624, "拷贝节点"}, {2624, "拷贝格式"}};
const MenuEntry kMenu4[] = {{1625, "粘贴文本"}, {2625, "粘贴格式"}};
const MenuEntry kMenu5[] = {{1626, "删除链接"}, {1627, "删除符号"}, {1628, "删除备注"}, {1641, "删除修饰"}};
const MenuEntry kMenu6[] = {{2633, "数字..."}, {2632, "记号..."}, {2631, "状态..."},
                            {2634, "表情..."}, {2630, "颜色..."}, {1629, "自定义..."}};
const MenuEntry kMenu7[] = {
    {2629, "导入 tab TXT..."}, {1631, "导入 mm XML..."}, {1632, "导入 mmap XML..."}, {1633, "导入 MPX..."}};
const MenuEntry kMenu8[] = {{1634, "导出为文本..."},   {1635, "导出为PDF..."},      {1636, "导出为图像..."},
                            {1637, "导出为MPX..."},    {1638, "导出为mmap XML..."}, {1639, "导出为mm XML..."},
                            {1640, "导出为剪贴板图像"}};
const MenuEntry kMenu9[] = {{1642, "笔记本"}, {1643, "浏览器"}};
struct Menu {
    const MenuEntry* entries;
    int count;
};
#define QM_MENU(m)                                                                                           \
    {                                                                                                        \
        m, static_cast<int>(sizeof(m) / sizeof(m[0]))                                                        \
    }
// Indexed by a button's action minus one, so actions 1 to 9 reach kMenu1 to kMenu9.
const Menu kMenus[] = {QM_MENU(kMenu1), QM_MENU(kMenu2), QM_MENU(kMenu3), QM_MENU(kMenu4), QM_MENU(kMenu5),
                       QM_MENU(kMenu6), QM_MENU(kMenu7), QM_MENU(kMenu8), QM_MENU(kMenu9)};
#undef QM_MENU

// The marker-category entries: id and category.
const struct {
    // The category becomes m_nMarkerCategory, which Dispatch uses to offset marker cells by ten
    // per category.
    UINT id;
    int category;
} kCategories[] = {{2630, 5}, {2631, 4}, {2632, 2}, {2633, 1}, {2634, 3}};

// Drop-down entries that stand for an item code.
const struct {
    // Codes repeat across menus (1626 on the edit page and 1632 on the file page both give 9), so
    // only the page number sent along tells them apart.
    UINT id;
    int code;
} kMenuCodes[] = {{1622, 4},  {1623, 3},  {1624, 5},  {1625, 7},  {1626, 9},  {1632, 9},
                  {1627, 10}, {1633, 10}, {1628, 11}, {1629, 0},  {1631, 8},  {1634, 11},
                  {1642, 11}, {1635, 12}, {1643, 12}, {1636, 13}, {1641, 13}, {1637, 14},
                  {1638, 15}, {1639, 16}, {1640, 17}, {2629, 18}, {2624, 25}, {2625, 27}};

} // namespace

#define QM_PAGE(p)                                                                                           \
    {                                                                                                        \
        p, static_cast<int>(sizeof(p) / sizeof(p[0]))                                                        \
    }
// The table's index is the page number that m_nPage and every lookup use.
const CCommandBar::Page CCommandBar::s_pages[PAGES] = {QM_PAGE(kFile),   QM_PAGE(kEdit),   QM_PAGE(kInsert),
                                                       QM_PAGE(kFormat), QM_PAGE(kSymbol), QM_PAGE(kView),
                                                       QM_PAGE(kHelp)};
#undef QM_PAGE

CCommandBar::CCommandBar() = default;

// The bar owns the tip window and every non-null icon handle in m_icons.
CCommandBar::~CCommandBar()
{
    if (m_tips.GetSafeHwnd() != nullptr)
        m_tips.DestroyWindow();
    for (auto& kv : m_icons)
        if (kv.second != nullptr)
            ::DestroyIcon(kv.second);
}

BOOL CCommandBar::CreateCommandBar(CWnd* pParent)
{
    // The bar is created at its fixed height, and that height is recorded for OnSize.
    if (!CreateEx(pParent, 0x8000, 0x50002800, CRect(0, 0, 0, BAR_HEIGHT), AFX_IDW_TOOLBAR))
        return FALSE;
    SetBarRect(0, 0, 0, BAR_HEIGHT);
    return TRUE;
}

// On pages other than a tip's own, its tool rectangle is set empty, so the tip cannot show there.
void CCommandBar::PlaceTips()
{
    // Made at the first paint, which lays the first page out; a bar
    // without tips still works.
    if (m_tips.GetSafeHwnd() == nullptr) {
        if (!m_tips.Create(this, TTS_ALWAYSTIP | TTS_NOPREFIX))
            return;
        m_tips.Activate(TRUE);
        // The tools start with empty rectangles; the loop below gives them their real rectangles
        // for the current page.
        const RECT none = {};
        for (const auto& tip : kTips)
            m_tips.AddTool(this, tip.text, &none, static_cast<UINT_PTR>(tip.rect + 1));
    }
    for (const auto& tip : kTips) {
        RECT rc = {};
        if (tip.page == m_nPage)
            rc = m_rcButtons[tip.rect];
        m_tips.SetToolRect(this, static_cast<UINT_PTR>(tip.rect + 1), &rc);
    }
}

void CCommandBar::SetBarRect(int left, int top, int right, int bottom)
{
    ::SetRect(&m_rcBar, left, top, right, bottom);
    m_nBarHeight = bottom - top;
    InvalidateBarRect(this);
}

int CCommandBar::HitTest(int x, int y) const
{
    // An out-of-range page has no buttons, so nothing is hit.
    if (m_nPage < 0 || m_nPage >= PAGES)
        return -1;
    POINT pt = {x, y};
    const Page& page = s_pages[m_nPage];
    // Each button's body is tested before its arrow, and the first match wins.
    for (int i = 0; i < page.count; ++i) {
        const Button& b = page.buttons[i];
        if (::PtInRect(&m_rcButtons[b.rect], pt))
            return b.item;
        if (b.arrowRect >= 0 && ::PtInRect(&m_rcButtons[b.arrowRect], pt))
            return b.arrowItem;
    }
    return -1;
}

// bArrow is written only when a button is found; it is true when the item is that button's arrow
// item.
const CCommandBar::Button* CCommandBar::FindButton(int nItem, bool& bArrow) const
{
    if (m_nPage < 0 || m_nPage >= PAGES)
        return nullptr;
    const Page& page = s_pages[m_nPage];
    for (int i = 0; i < page.count; ++i) {
        const Button& b = page.buttons[i];
        if (b.item == nItem || b.arrowItem == nItem) {
            bArrow = b.arrowItem == nItem;
            return &b;
        }
    }
    return nullptr;
}

BOOL CCommandBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CCommandBar::OnSize(UINT, int, int)
{
    Default();
    CWnd* pParent = GetParent();
    if (pParent == nullptr)
        return;
    CRect rc;
    pParent->GetClientRect(&rc);
    ::SetRect(&m_rcBar, 0, 0, rc.Width(), m_nBarHeight + 2);
}

void CCommandBar::OnLButtonDown(UINT, CPoint point)
{
    Default();
    // The item under the mouse, or -1 off every button.
    m_nPressed = HitTest(point.x, point.y);
    InvalidateBarRect(this);
}

void CCommandBar::OnMouseMove(UINT, CPoint point)
{
    Default();
    m_nHover = HitTest(point.x, point.y);
    // Moving off the pressed item cancels the press, and it does not come back on return.
    if (m_nHover != m_nPressed)
        m_nPressed = -1;
    InvalidateBarRect(this);
}

void CCommandBar::OnLButtonUp(UINT, CPoint point)
{
    Default();
    // Whatever item lies under the release point is dispatched, even one other than the item
    // pressed.
    m_nPressed = -1;
    m_nClicked = HitTest(point.x, point.y);
    Dispatch(m_nClicked);
    InvalidateBarRect(this);
}

void CCommandBar::Dispatch(int nItem)
{
    if (nItem < 0)
        return;
    bool bArrow = false;
    const Button* b = FindButton(nItem, bArrow);
    if (b == nullptr)
        return;
    // Menus and popups open under the left edge of the button's body, even when its arrow was
    // clicked.
    const RECT& anchor = m_rcButtons[b->rect];
    switch (b->kind) {
    case DROP_DOWN:
    case CATEGORY:
        ShowDropDownMenu(anchor.left, anchor.bottom, b->action);
        return;
    case SPLIT_WIDE:
    case SPLIT_NARROW:
        if (bArrow) {
            ShowDropDownMenu(anchor.left, anchor.bottom, b->action);
            return;
        }
        break;
    case FONT_BOX:
        if (bArrow) {
            ShowFontPicker(anchor.left, anchor.bottom);
        } else {
            CString strFace = GetFontBoxFace();
            SendToMainWindow(WM_BAR_APPLY_FORMAT, 0, reinterpret_cast<LPARAM>(strFace.GetString()));
        }
        return;
    case COLOR_SPLIT:
        if (bArrow)
            ShowColorPicker(GetColorPopup(b->action), static_cast<UINT>(b->action), anchor.left,
                            anchor.bottom);
        else
            SendToMainWindow(WM_BAR_APPLY_FORMAT, static_cast<WPARAM>(b->action),
                             static_cast<LPARAM>(PickerColor(GetColorPopup(b->action))));
        return;
    // On the format page the toggle flips the spread state, and elsewhere the blink state; either
    // way the item is sent below.
    case TOGGLE:
        if (m_nPage == 3)
            m_bSpread = !m_bSpread;
        else
            m_bBlink = !m_bBlink;
        break;
    case MARKER_CELL:
        // The marker number is the cell item plus ten per earlier category. For example, category
        // 2 and item 5 give 15.
        SendToMainWindow(WM_BAR_COMMAND, static_cast<WPARAM>(nItem + 10 * (m_nMarkerCategory - 1)), m_nPage);
        return;
    case BUTTON:
        break;
    }
    // Plain buttons, toggles and split bodies reach here.
    SendToMainWindow(WM_BAR_COMMAND, static_cast<WPARAM>(nItem), m_nPage);
}

int CCommandBar::MenuItemCode(UINT nID)
{
    for (const auto& m : kMenuCodes)
        if (m.id == nID)
            return m.code;
    return -1;
}

void CCommandBar::OnMenuCommand(UINT nID)
{
    // Category ids are checked before item codes. For example, id 2630 sets category 5 and sends
    // 2635.
    for (const auto& c : kCategories) {
        if (c.id == nID) {
            m_nMarkerCategory = c.category;
            SendToMainWindow(WM_BAR_COMMAND, 2630 + static_cast<WPARAM>(c.category), m_nPage);
            return;
        }
    }
    int nCode = MenuItemCode(nID);
    if (nCode >= 0)
        SendToMainWindow(WM_BAR_COMMAND, static_cast<WPARAM>(nCode), m_nPage);
}

void CCommandBar::ShowDropDownMenu(int x, int y, int nKind)
{
    CMenu menu;
    if (!menu.CreatePopupMenu())
        return;
    // A kind outside 1 to 9 still shows a menu, just an empty one.
    if (nKind >= 1 && nKind <= 9) {
        const Menu& m = kMenus[nKind - 1];
        for (int i = 0; i < m.count; ++i)
            menu.AppendMenu(MF_STRING, m.entries[i].id, m.entries[i].text);
    }
    CRect rc;
    GetWindowRect(&rc);
    // Bar-relative coordinates plus the window's screen origin; the menu opens 4 px lower.
    menu.TrackPopupMenu(TPM_RIGHTBUTTON, rc.left + x, rc.top + y + 4, this);
    menu.DestroyMenu();
}

CColorPopup& CCommandBar::GetColorPopup(int nTarget)
{
    // Targets 1 and 2 pick their own popups, and any other value picks the third.
    return nTarget == 1 ? m_wndColorPopup1 : nTarget == 2 ? m_wndColorPopup2 : m_wndColorPopup3;
}

COLORREF CCommandBar::PickerColor(const CColorPopup& popup)
{
    // Before its popup exists, a colour split applies 0.
    return popup.m_hWnd != nullptr ? popup.m_crChosen : 0;
}

CString CCommandBar::GetFontBoxFace() const
{
    // Before the font popup exists, the body applies this default face.
    return m_wndFontPopup.m_hWnd != nullptr ? m_wndFontPopup.m_strFace : CString("新宋体");
}

void CCommandBar::ShowPopup(CWnd& popup, int x, int y, int cy)
{
    CRect rc;
    GetWindowRect(&rc);
    // A popup window owned by the bar (a window cannot be both a popup and a child).
    const DWORD kStyle = WS_POPUP | WS_VISIBLE | WS_DLGFRAME;
    // An existing popup is moved under the new anchor and shown again rather than recreated.
    if (popup.m_hWnd != nullptr) {
        popup.SetWindowPos(nullptr, rc.left + x, rc.top + y + 4, 150, cy, SWP_NOZORDER | SWP_SHOWWINDOW);
        return;
    }
    popup.CreateEx(0, nullptr, "", kStyle, rc.left + x, rc.top + y + 4, 150, cy, m_hWnd, nullptr);
}

void CCommandBar::ShowColorPicker(CColorPopup& popup, UINT nTarget, int x, int y)
{
    bool bNew = popup.m_hWnd == nullptr;
    ShowPopup(popup, x, y, 96);
    // The target is set only when the popup is created, so each popup keeps the target it first
    // had.
    if (bNew)
        popup.m_nTarget = nTarget;
}

void CCommandBar::ShowFontPicker(int x, int y)
{
    ShowPopup(m_wndFontPopup, x, y, 300);
}
