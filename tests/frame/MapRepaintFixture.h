// The fixtures of the tests that read the map from the screen: the frame
// with a map, a small map drawn whole, and a map bigger than the window
// with the keys typed into it and the window read back, bars included.
#pragma once

#include "FrameFixture.h"

#include "canvas/EditTestSupport.h"
#include "framework/CRgn.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace frame_test {

// The frame with its map, read from the screen.
class MapOnScreenTest : public FrameTest {
protected:
    // The pixels of the topic's box as the view shows them now.
    std::vector<COLORREF> TopicPixels(const CMapTreeNode* pTopic)
    {
        const CRect box = View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
        auto shot = testing_support::CaptureWindow(View().m_hWnd);
        std::vector<COLORREF> pixels;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                pixels.push_back(shot->Pixel(x, y));
        return pixels;
    }
};

// A map of three branches, the last with two levels below it (a new child
// comes first: the central topic's children are the last added first),
// drawn whole once, the central topic selected.
class MapRepaintTest : public MapOnScreenTest {
protected:
    void SetUp() override
    {
        MapOnScreenTest::SetUp();
        TypeTopics({"第一层的主题", "第二层", "第三层的长主题"});
        View().SelectTopic(View().GetRightRoot());
        TypeTopics({"另一个分支"});
        View().SelectTopic(View().GetRightRoot());
        TypeTopics({"第三个分支"});
        View().SelectTopic(View().GetRightRoot());
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    }

    CRect BoxOf(const CMapTreeNode* pTopic)
    {
        return View().FindTopicEntry(pTopic)->GetBox() + View().GetOrigin();
    }

    // How many pixels of the rectangle differ between the two pictures.
    static int Differences(const testing_support::PixelCanvas& a, const testing_support::PixelCanvas& b,
                           const CRect& rect)
    {
        return testing_support::ComparePixels(a, b, rect).differing;
    }
    std::unique_ptr<testing_support::PixelCanvas> WholeRepaint()
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return testing_support::CaptureWindow(View().m_hWnd);
    }
    void Save(const testing_support::PixelCanvas& shot, const char* name)
    {
        shot.SaveBmp(testing_support::OutputPath(name));
    }
};

// A map bigger than the window: two levels of branches below the centre,
// so that a new or selected topic far from the centre scrolls the map.
class MapEditRepaintTest : public MapRepaintTest {
protected:
    void SetUp() override
    {
        MapRepaintTest::SetUp();
        frame->MoveWindow(0, 0, 640, 480);
        char text[32];
        int n = 0;
        for (CMapTreeNode* root : {View().GetRightRoot(), View().GetLeftRoot()}) {
            for (int i = 0; i < 6; ++i) {
                std::snprintf(text, sizeof(text), "分支 %d", n++);
                CMapTreeNode* branch = View().AppendChild(root, text, 0x800080, FALSE);
                for (int j = 0; j < 5; ++j) {
                    std::snprintf(text, sizeof(text), j % 2 ? "主题 %d" : "topic %d\nsecond", n++);
                    View().AppendChild(branch, text, 0x008000, FALSE);
                }
            }
        }
        View().Invalidate(FALSE);
        testing_support::PumpMessages();
        WholeRepaint();
    }

    // Topics added under the parent kept as an edit keeps them: one undo
    // step, the window painted.
    void KeepTopicsAddedUnder(CMapTreeNode* pParent)
    {
        View().NoteTopicChanged(pParent);
        View().PushSnapshot();
        View().Invalidate(FALSE);
        testing_support::PumpMessages();
    }
    // The least position of the bar (the map needs the bar).
    int BarMinimum(int nBar)
    {
        SCROLLINFO info = {};
        info.cbSize = sizeof(info);
        info.fMask = SIF_RANGE;
        EXPECT_TRUE(::GetScrollInfo(View().m_hWnd, nBar, &info)) << "the map needs the bar";
        return info.nMin;
    }

    // With the map scrolled to its left end, a topic added that reaches
    // furthest left is selected (by the middle of the left side, in view at
    // the window's height), the window drawn whole.
    void SelectTheOutermostTopicAtTheLeftEnd()
    {
        CMapTreeNode* parent =
            View()
                .GetLeftRoot()
                ->m_pFirstChild->m_pNextSibling->m_pNextSibling->m_pNextSibling->m_pFirstChild;
        CMapTreeNode* outermost = View().AppendChild(parent, "最左", 0x000080, FALSE);
        KeepTopicsAddedUnder(parent);
        const int least = BarMinimum(SB_HORZ);
        ASSERT_FALSE(HasFailure());
        for (int page = 0; page < 20 && View().GetScrollPos(SB_HORZ) > least; ++page)
            View().SendMessage(WM_HSCROLL, SB_PAGELEFT, 0);
        ASSERT_EQ(View().GetScrollPos(SB_HORZ), least);
        View().SelectTopic(outermost);
        WholeWindowRepaint();
    }

    // A keystroke as the keyboard makes it, the messages dispatched as the
    // program's loop does (a letter becomes a character).
    void Press(HWND hWnd, UINT vk, bool bCtrl = false)
    {
        using namespace testing_support;
        PressKey(hWnd, vk, KEY_DISPATCHED | KEY_RELEASED | (bCtrl ? KEY_CTRL : KEY_SENT));
    }
    HWND KeyWindow() { return View().GetEditor() != nullptr ? View().GetEditor()->m_hWnd : View().m_hWnd; }

    // The window as it is, bars and edge included.
    std::unique_ptr<testing_support::PixelCanvas> WindowShot()
    {
        CRect window;
        View().GetWindowRect(&window);
        auto shot = std::make_unique<testing_support::PixelCanvas>(window.Width(), window.Height());
        HDC hdc = ::GetWindowDC(View().m_hWnd);
        ::BitBlt(shot->dc(), 0, 0, window.Width(), window.Height(), hdc, 0, 0, SRCCOPY);
        ::ReleaseDC(View().m_hWnd, hdc);
        return shot;
    }
    std::unique_ptr<testing_support::PixelCanvas> WholeWindowRepaint()
    {
        View().RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        return WindowShot();
    }
    // Whether what waits to be painted is the whole of the window.
    bool TheWholeWindowWaits()
    {
        CRect client;
        View().GetClientRect(&client);
        CRgn waiting;
        waiting.CreateRectRgn(0, 0, 0, 0);
        if (::GetUpdateRgn(View().m_hWnd, waiting, FALSE) == ERROR)
            return true;
        CRgn all;
        all.CreateRectRgnIndirect(&client);
        return ::EqualRgn(waiting, all) != FALSE;
    }
    // How many pixels of the window, bars and edge included, differ from a
    // repaint of the whole window; when any do, both pictures are saved as
    // NAME.bmp and NAME-whole.bmp.
    int DifferencesFromAWholeRepaint(const std::string& name)
    {
        const auto shot = WindowShot();
        return WindowDifferences(*shot, *WholeWindowRepaint(), name, "-whole");
    }
    // How many pixels of two pictures of the whole window differ; when any
    // do, both are saved as NAME.bmp and NAME<SUFFIX>.bmp.
    int WindowDifferences(const testing_support::PixelCanvas& shot, const testing_support::PixelCanvas& other,
                          const std::string& name, const char* otherSuffix)
    {
        CRect window;
        View().GetWindowRect(&window);
        const int differences = Differences(shot, other, CRect(0, 0, window.Width(), window.Height()));
        if (differences != 0) {
            Save(shot, (name + ".bmp").c_str());
            Save(other, (name + otherSuffix + ".bmp").c_str());
        }
        return differences;
    }
};

} // namespace frame_test
