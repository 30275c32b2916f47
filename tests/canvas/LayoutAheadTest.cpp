// A map read on a thread of its own (a FreeMind map filled apart, a native
// file's branches) is laid out there, and the view that takes the map over
// takes that layout as its own. What the view then shows must be what it
// shows when it lays the same map out itself: every topic's size and box
// and every pixel, at the view's own client size (the layout ahead knew
// none), and again after edits that start from the kept places (a leaf's
// text, folded branches opened, the central topic's text, a topic added
// under the centre).
#include "LaidOutMap.h"
#include "MapViewFixture.h"

#include "canvas/CLayoutAhead.h"
#include "canvas/CMapLayout.h"
#include "document/CMapFileRead.h"
#include "document/formats/CFreeMindFormat.h"

#include <memory>
#include <string>
#include <vector>

namespace layout_ahead {

const int CX = 1100;
const int CY = 800;

// A FreeMind 1.0 map large enough for the first layout's threads: texts of
// one and two lines, Chinese and Latin, rich text, folded branches, the
// user's gaps and shifts, topics on both sides and arrows between them.
std::string FreeMindMap()
{
    const char* const texts[] = {"&#x4e3b;&#x9898;", "topic &#x0A;second line", "WWW mmm",
                                 "&#x6807;&#x70b9;&#xff0c;&#x3002;", "x"};
    std::string map = "<map version=\"1.0.1\">\n<node ID=\"ID_0\" TEXT=\"&#x4e2d;&#x5fc3;\">\n";
    int id = 1;
    for (int b = 0; b < 30; ++b) {
        map += "<node ID=\"ID_" + std::to_string(id++) + "\" POSITION=\"" + (b % 3 == 0 ? "left" : "right") +
               "\" TEXT=\"" + texts[b % 5] + "\"";
        if (b % 7 == 3)
            map += " FOLDED=\"true\"";
        if (b % 4 == 1)
            map += " VSHIFT=\"" + std::string(b % 8 == 1 ? "30" : "-25") + "\"";
        if (b % 5 == 2)
            map += " HGAP=\"45\"";
        map += ">\n";
        if (b % 6 == 0)
            map += "<arrowlink DESTINATION=\"ID_" + std::to_string(id + 3) + "\"/>\n";
        for (int s = 0; s < 6; ++s) {
            map += "<node ID=\"ID_" + std::to_string(id++) + "\" TEXT=\"" + texts[(b + s) % 5] + "\"";
            map += s == 2 && b % 2 == 0 ? " VSHIFT=\"12\">\n" : ">\n";
            if (s == 4 && b % 9 == 0)
                map += "<richcontent TYPE=\"NODE\"><html><head></head><body><p>rich <b>text</b></p>"
                       "<p>&#x7b2c;&#x4e8c;&#x884c;</p></body></html></richcontent>\n";
            for (int l = 0; l < 30; ++l)
                map += "<node ID=\"ID_" + std::to_string(id++) + "\" TEXT=\"" + texts[(b + s + l) % 5] +
                       "\"/>\n";
            map += "</node>\n";
        }
        map += "</node>\n";
    }
    return map + "</node>\n</map>\n";
}

// The same kind of map as a native file: memos, marker icons, fonts and
// sizes, framed topics and boundaries besides the texts, folds, gaps and
// shifts.
void SaveNativeMap(const std::string& path)
{
    const char* const texts[] = {"主题", "topic\nsecond line", "WWW mmm", "标点，。", "x"};
    TestView view;
    view.SetTopicText(view.GetRightRoot(), "中心", CMapBase::EncodeTopicText("中心", 0));
    for (int b = 0; b < 30; ++b) {
        CMapTreeNode* branch =
            Child(view, b % 3 == 0 ? view.GetLeftRoot() : view.GetRightRoot(), texts[b % 5]);
        branch->m_nVshift = b % 4 == 1 ? (b % 8 == 1 ? 30 : -25) : 0;
        branch->m_nHgap = b % 5 == 2 ? 45 : 0;
        branch->m_nBoundary = b % 10 == 4 ? 1 : 0;
        for (int s = 0; s < 6; ++s) {
            CMapTreeNode* sub = Child(view, branch, texts[(b + s) % 5]);
            if (s == 2 && b % 2 == 0)
                sub->m_nVshift = 12;
            if (s == 4 && b % 9 == 0)
                sub->m_pMemo.reset(new CTopicMemo("备注\n第二行"));
            if (s == 1) {
                sub->m_icon.m_nFlag = 1;
                sub->m_icon.m_nValue = 3;
            }
            if (s == 3) {
                sub->m_nBranchStyle = 2;
                sub->m_nSize = 150;
                sub->m_strFont = "黑体";
            }
            for (int l = 0; l < 30; ++l)
                Child(view, sub, texts[(b + s + l) % 5]);
        }
        if (b % 7 == 3)
            branch->m_bExpanded = 0;
    }
    EXPECT_TRUE(view.SaveMapFile(path.c_str()));
}

std::unique_ptr<CMapFormat> FreeMindReaderOf(MapFileKind kind)
{
    return kind == MapFileKind::FreeMind ? std::make_unique<CFreeMindFormat>() : nullptr;
}

// The file read into a view as the program's read of the file named on its
// command line does it: read, and filled or built apart, on a thread of its
// own, with or without the layout ahead there, then taken over by the view.
class ReadMap {
public:
    ReadMap(const std::string& path, bool bAhead) : m_section(nullptr, CX, CY)
    {
        CMapFileRead read(path.c_str(), &FreeMindReaderOf);
        if (bAhead)
            read.SetFilledWork(std::make_unique<CLayoutAhead>());
        read.Start();
        read.Finish();
        EXPECT_EQ(read.GetStatus(), FileStatus::Ok);
        if (CMapFormat* reader = read.GetImportReader()) {
            reader->SetMap(m_view);
            m_view.BuildImport(*reader);
        } else if (read.GetMapElement() != nullptr) {
            m_view.BuildMapFrom(read.GetMapElement(), read.GetBranches());
        }
        CMapLayout* ahead = CLayoutAhead::MadeIn(read);
        EXPECT_EQ(ahead != nullptr, bAhead);
        if (ahead != nullptr)
            m_view.TakeLayoutAhead(*ahead);
    }

    laid_out::Result Draw() { return laid_out::Draw(m_view, m_section); }

    // Edits that a relayout takes from the kept places, made as the user's
    // commands make them.
    void EditLeaf()
    {
        CMapTreeNode* leaf = m_view.GetRightRoot()->m_pFirstChild->m_pFirstChild->m_pFirstChild;
        m_view.SetTopicText(leaf, "a much longer text than before",
                            CMapBase::EncodeTopicText("a much longer text than before", 0));
    }
    void OpenFolds()
    {
        for (CMapTreeNode* root : {m_view.GetRightRoot(), m_view.GetLeftRoot()})
            for (CMapTreeNode* branch = root->m_pFirstChild; branch != nullptr;
                 branch = branch->m_pNextSibling)
                if (!branch->m_bExpanded) {
                    m_view.SelectTopic(branch);
                    EXPECT_TRUE(m_view.SetExpanded(TRUE));
                }
    }
    void EditCentre()
    {
        m_view.SetTopicText(m_view.GetRightRoot(), "新的中心\n两行",
                            CMapBase::EncodeTopicText("新的中心\n两行", 0));
    }
    void AddUnderCentre() { Child(m_view, m_view.GetLeftRoot(), "新分支\nnew branch"); }

private:
    TestView m_view;
    CSectionBitmap m_section;
};

} // namespace layout_ahead

TEST(LayoutAheadTest, AMapLaidOutWhereItWasFilledShowsAsTheViewsOwnLayout)
{
    testing_support::TempDir dir;
    const std::string freeMind = dir.File("ahead.mm");
    const std::string text = layout_ahead::FreeMindMap();
    ASSERT_TRUE(testing_support::WriteFileBytes(freeMind, text.data(), text.size()));
    const std::string native = dir.File("ahead.qlmr");
    layout_ahead::SaveNativeMap(native);
    // (the view's own layout on one thread and on several; the layout ahead
    // takes threads of its own: the map is large enough for them)
    for (const auto& [path, threads] : {std::make_pair(freeMind, 1u), std::make_pair(freeMind, 4u),
                                        std::make_pair(native, 1u), std::make_pair(native, 4u)}) {
        SCOPED_TRACE(path + ", " + std::to_string(threads) + " threads");
        CMapLayout::SetMeasureThreads(threads);
        layout_ahead::ReadMap own(path, false);
        layout_ahead::ReadMap ahead(path, true);
        laid_out::ExpectSame(ahead.Draw(), own.Draw());
        using Edit = void (layout_ahead::ReadMap::*)();
        for (Edit edit : {&layout_ahead::ReadMap::EditLeaf, &layout_ahead::ReadMap::OpenFolds,
                          &layout_ahead::ReadMap::EditCentre, &layout_ahead::ReadMap::AddUnderCentre}) {
            (own.*edit)();
            (ahead.*edit)();
            laid_out::ExpectSame(ahead.Draw(), own.Draw());
        }
        CMapLayout::SetMeasureThreads(0);
    }
}
