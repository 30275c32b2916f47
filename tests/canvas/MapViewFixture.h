// Map views for the tests: a view rendered headless into an off-screen
// section as a paint would, its pixels read back, and a sample map that
// holds every kind of object the view draws.
#pragma once

#include "canvas/CMapView.h"
#include "canvas/CSectionBitmap.h"
#include "controls/CViewServices.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The program's services, installed for the whole test program.
inline CViewServices& TestServices()
{
    static CViewServices services;
    CMapViewServices::Install(&services);
    return services;
}

// One shown window for the whole test program (showing one costs seconds
// under Xvfb); window tests make their views in it.
inline CWnd& SharedFrameWindow()
{
    static CWnd* host = [] {
        auto* wnd = new CWnd;
        wnd->CreateEx(0, AfxRegisterWndClass(0), "maps", WS_POPUP | WS_VISIBLE, 20, 20, 900, 640, nullptr,
                      nullptr);
        return wnd;
    }();
    return *host;
}

// A view without a window; its origin stays at (0, 0).
class TestView : public CMapView {
public:
    TestView() { TestServices(); }
    using CMapBase::WriteSnapshot;
};

// The view's map drawn into a client area of cx x cy.
class RenderedMap {
public:
    RenderedMap(CMapView& view, int cx, int cy) : m_section(nullptr, cx, cy)
    {
        view.DrawMap(m_section.GetDC(), m_section.GetBits(), cx, cy);
    }

    CDC* dc() { return m_section.GetDC(); }
    int width() const { return m_section.GetWidth(); }
    int height() const { return m_section.GetHeight(); }

    // The pixel as a COLORREF (red in the low byte); y from the top.
    COLORREF Pixel(int x, int y) const
    {
        const DWORD* bits = static_cast<const DWORD*>(m_section.GetBits());
        const DWORD bgr = bits[static_cast<size_t>(height() - 1 - y) * width() + x];
        return RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
    }
    bool IsWhite(int x, int y) const { return Pixel(x, y) == RGB(255, 255, 255); }
    // Pixels of the rectangle [left, right) x [top, bottom) that are not white.
    int CountInk(int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += IsWhite(x, y) ? 0 : 1;
        return n;
    }
    // Pixels of the rectangle of exactly the colour.
    int Count(COLORREF color, int left, int top, int right, int bottom) const
    {
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                n += Pixel(x, y) == color ? 1 : 0;
        return n;
    }

    // Writes <name>.bmp into the test output folder, to look at.
    void Save(const char* name) const
    {
        testing_support::SaveOpaqueBmp(testing_support::OutputPath((std::string(name) + ".bmp").c_str()),
                                       static_cast<const DWORD*>(m_section.GetBits()), width(), height(),
                                       false);
    }

private:
    CSectionBitmap m_section;
};

// Text extents in the topics' font at zoom 100 (11 points) of the face,
// measured independently of the view.
class TopicFontMeasure {
public:
    explicit TopicFontMeasure(LPCSTR face = "新宋体", int tenths = 110) : m_dc(nullptr, 1, 1)
    {
        m_font.CreatePointFont(tenths, face);
        m_old = m_dc.GetDC()->SelectObject(&m_font);
    }
    ~TopicFontMeasure() { m_dc.GetDC()->SelectObject(m_old); }
    CSize Extent(LPCSTR text) { return m_dc.GetDC()->GetTextExtent(text, static_cast<int>(strlen(text))); }

private:
    CSectionBitmap m_dc;
    CFont m_font;
    CFont* m_old;
};

inline CMapTreeNode* Child(CMapView& view, CMapTreeNode* parent, const char* text)
{
    return view.AppendChild(parent, text, 0x000000, FALSE);
}

// The topic's box as the last layout placed it (a paint leaves the moves of
// what it did not draw pending).
inline CRect Box(CMapView& view, const CMapTreeNode* topic)
{
    view.SettlePlaces();
    return view.FindTopicEntry(topic)->GetBox();
}

// A picture of w x h in one colour, placed through picture slot n.
inline CMapPicture* AddTestPicture(CMapView& view, int slot, int x, int y, int w, int h, COLORREF color)
{
    CMapPictureSlot& s = view.GetPictureSlots()[slot];
    s.m_bInUse = 1;
    s.m_strType = "BMP";
    CRasterImage image(w, h, 24);
    for (int py = 0; py < h; ++py)
        for (int px = 0; px < w; ++px)
            image.SetPixelColor(px, py, (px / 10 + py / 10) % 2 ? color : RGB(255, 255, 255));
    s.m_image = CPictureImage(std::move(image));
    return view.AddPicture(x, y, slot);
}

inline CMapLink* AddTestLink(CMapView& view, CMapTreeNode* from, CMapTreeNode* to, int style)
{
    for (CMapLink& link : view.GetLinks()) {
        if (!link.m_bInUse) {
            link.m_bInUse = 1;
            link.m_pStart = from;
            link.m_pEnd = to;
            link.m_nStyle = style;
            return &link;
        }
    }
    return nullptr;
}

inline CMapCurve* AddTestDecoration(CMapView& view, CMapTreeNode* topic, const char* text)
{
    for (CMapCurve& curve : view.GetCurves()) {
        if (!curve.m_bInUse) {
            curve.m_bInUse = 1;
            curve.m_pTopic = topic;
            curve.m_strLabel = text;
            topic->m_nDecorated = 1;
            return &curve;
        }
    }
    return nullptr;
}

// Every kind of object the view draws, on both sides of the centre.
struct SampleMap {
    CMapTreeNode *plan, *goals, *steps, *people, *budget, *risks, *notes, *ideas, *later, *archive;
    CMapLink *curve, *elbow;
    CMapPicture* picture;
    CMapFloatNode* floating;

    explicit SampleMap(CMapView& view)
    {
        CMapTreeNode* right = view.GetRightRoot();
        CMapTreeNode* left = view.GetLeftRoot();
        plan = Child(view, right, "计划 Plan");
        goals = Child(view, plan, "目标\n两行文字");
        steps = Child(view, plan, "步骤");
        steps->m_icon.m_nFlag = 1;
        steps->m_icon.m_nValue = 3;
        people = Child(view, right, "人员");
        people->m_nBranchStyle = 2;
        budget = Child(view, people, "预算");
        budget->m_attachment.m_nFlag = 1;
        budget->m_pMemo = std::make_unique<CTopicMemo>("备注：季度预算");
        risks = Child(view, right, "风险");
        risks->m_bExpanded = 0;
        Child(view, risks, "隐藏");
        notes = Child(view, left, "笔记");
        notes->m_nBoundary = 1;
        ideas = Child(view, notes, "想法");
        later = Child(view, notes, "以后");
        archive = Child(view, left, "存档");
        archive->m_text.m_strExtra = "000002#FF0000";
        curve = AddTestLink(view, plan, notes, 0);
        curve->m_nStartGap = 60;
        curve->m_nStartShift = 120;
        curve->m_nEndGap = -60;
        curve->m_nEndShift = 120;
        elbow = AddTestLink(view, goals, steps, 1);
        AddTestDecoration(view, later, "修饰");
        picture = AddTestPicture(view, 0, 40, 150, 120, 60, RGB(0, 128, 255));
        floating = view.AddFloatingTopic(-250, -120, "浮动主题", 0x008000);
    }
};

// Two trees three levels deep, a memo on every seventh topic, one branch
// collapsed.
inline void Populate(CMapBase& view)
{
    int n = 0;
    CString text;
    for (CMapTreeNode* root : {view.GetRightRoot(), view.GetLeftRoot()}) {
        for (int i = 0; i < 4; ++i) {
            text.Format("分支 %d", n++);
            CMapTreeNode* branch = view.AppendChild(root, text, 0, FALSE);
            for (int j = 0; j < 3; ++j) {
                text.Format("主题 %d\n第二行", n++);
                CMapTreeNode* topic = view.AppendChild(branch, text, 0, FALSE);
                for (int k = 0; k < 2; ++k) {
                    text.Format("leaf %d", n++);
                    CMapTreeNode* leaf = view.AppendChild(topic, text, 0, FALSE);
                    if (n % 7 == 0)
                        leaf->m_pMemo.reset(new CTopicMemo("备注\n两行"));
                }
            }
        }
    }
    view.GetRightRoot()->m_pFirstChild->m_pFirstChild->m_bExpanded = FALSE;
}
