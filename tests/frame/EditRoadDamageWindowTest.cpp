// One edit typed into the map: the topic's text replaced through the
// in-place editor, so that the topic takes less or more room and its
// branch moves. The window paints where the topic and its branch stood and
// where they stand now: every pixel of the window is what a repaint of the
// whole window shows. Where the edit moves no row and not the map, nothing
// far from the topic is painted: a mark drawn on the screen there stays.
#include "MapRepaintFixture.h"
#include "RealInput.h"

#include <string>
#include <vector>

using namespace frame_test;

namespace {

const COLORREF MARK = RGB(255, 0, 255);
const int MARK_SIZE = 6;

class EditRoadDamageTest : public MapEditRepaintTest {
protected:
    // A small block drawn straight onto the screen inside the client area's
    // corner; the map never draws that colour.
    CRect DrawMark(bool bLeft)
    {
        CRect client;
        View().GetClientRect(&client);
        const int x = bLeft ? client.left + 2 : client.right - 2 - MARK_SIZE;
        const CRect mark(x, client.bottom - 2 - MARK_SIZE, x + MARK_SIZE, client.bottom - 2);
        HDC hdc = ::GetDC(View().m_hWnd);
        HBRUSH brush = ::CreateSolidBrush(MARK);
        ::FillRect(hdc, &mark, brush);
        ::DeleteObject(brush);
        ::ReleaseDC(View().m_hWnd, hdc);
        return mark;
    }
    // Pixels of the mark's colour in the rectangle of the window's client area.
    int MarkPixels(const CRect& rect)
    {
        const auto shot = testing_support::CaptureWindow(View().m_hWnd);
        int n = 0;
        for (int y = rect.top; y < rect.bottom; ++y)
            for (int x = rect.left; x < rect.right; ++x)
                n += shot->Pixel(x, y) == MARK ? 1 : 0;
        return n;
    }
};

CMapTreeNode* NthChild(CMapTreeNode* pParent, int n)
{
    CMapTreeNode* child = pParent->m_pFirstChild;
    while (n-- > 0 && child != nullptr)
        child = child->m_pNextSibling;
    return child;
}

} // namespace

TEST_F(EditRoadDamageTest, ATypedEditPaintsWhereItsBranchStoodAndStandsAndNothingFarOff)
{
    frame->SetForegroundWindow();
    PumpAsTheProgram();
    CMapTreeNode* right = View().GetRightRoot();
    CMapTreeNode* left = View().GetLeftRoot();
    const struct {
        const char* what;
        CMapTreeNode* topic;
        std::vector<UINT> keys; // typed over the selected text, then Enter
        bool markLeft;
        // The map stays under the window and no row moves: the window's
        // corner away from the topic is not painted.
        bool bLocal;
    } edits[] = {
        {"a branch on the right typed longer", NthChild(right, 2), std::vector<UINT>(24, 'L'), true, false},
        {"the same branch typed short again", NthChild(right, 2), {'S'}, true, true},
        {"a branch on the left typed longer", NthChild(left, 3), std::vector<UINT>(24, 'W'), false, false},
        {"a topic below it typed short", NthChild(NthChild(left, 3), 2), {'X'}, false, false},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.what);
        ASSERT_NE(edit.topic, nullptr);
        View().EnsureVisible(edit.topic);
        WholeWindowRepaint();
        // (a second click on the selected topic could make a double click)
        if (View().GetSelectedTopic() != edit.topic) {
            CPoint at = BoxOf(edit.topic).CenterPoint();
            View().ClientToScreen(&at);
            ClickAt(at);
        }
        ASSERT_EQ(View().GetSelectedTopic(), edit.topic) << "the click selected the topic";
        const CMapTreeNode* parent = edit.topic->m_pParent;
        const CRect before = BoxOf(edit.topic);
        const CRect mark = DrawMark(edit.markLeft);
        for (UINT vk : edit.keys)
            TypeKey(vk);
        ASSERT_NE(View().GetEditor(), nullptr) << "typing opened the editor";
        TypeKey(VK_RETURN);
        ASSERT_EQ(View().GetEditor(), nullptr) << "Enter stored the text";
        ASSERT_EQ(edit.topic->m_pParent, parent);
        EXPECT_NE(BoxOf(edit.topic).Size(), before.Size()) << "the topic took other room";
        const int kept = MarkPixels(mark);
        if (edit.bLocal) {
            EXPECT_EQ(kept, MARK_SIZE * MARK_SIZE) << "the edit painted far from its places";
        }
        // the mark, where it was kept, and nothing else differs from the
        // whole window painted
        EXPECT_EQ(DifferencesFromAWholeRepaint("typed-edit"), kept);
        if (HasFailure())
            return;
    }
}
