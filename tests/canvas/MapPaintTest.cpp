// Painting a map into an off-screen bitmap, as the paint handler and the
// image exports do: the pixels of the central topic, branches, knobs, text,
// relationship lines and the objects around the trees.
#include "MapViewFixture.h"

namespace {

const int kPaintCx = 900;
const int kPaintCy = 600;

// The central topic's tint is yellow: blue well below red and green.
bool IsTinted(COLORREF c)
{
    return GetRValue(c) > 240 && GetGValue(c) > 240 && GetBValue(c) + 30 < GetRValue(c);
}

// Pixels of the column x, from y0 to y1, that are not white.
std::vector<bool> InkColumn(const RenderedMap& image, int x, int y0, int y1)
{
    std::vector<bool> ink;
    for (int y = y0; y < y1; ++y)
        ink.push_back(!image.IsWhite(x, y));
    return ink;
}

} // namespace

TEST(MapPaintTest, SampleMapShowsEveryKindOfObject)
{
    TestView view;
    SampleMap sample(view);
    view.m_pSelectedPicture = sample.picture;
    RenderedMap image(view, kPaintCx, kPaintCy);
    image.Save("map-sample");

    // every tree topic, the picture and the floating topic got their boxes
    for (CMapTreeNode* t : {sample.plan, sample.goals, sample.budget, sample.notes, sample.archive})
        EXPECT_FALSE(Box(view, t).IsRectEmpty());
    EXPECT_EQ(sample.floating->m_x, view.GetLeftRoot()->m_x - 250);
    EXPECT_GT(sample.floating->m_nWidth, 0);
    EXPECT_EQ(sample.picture->m_nWidth, 120);
    EXPECT_GT(sample.curve->m_nLabelWidth, 0);
    EXPECT_GT(view.GetCurves()[0].m_nLabelHeight, 0);
}

// The topics' fonts stay selected from one topic's text to the next while
// a paint draws; the DC gets its own font back at the paint's end.
TEST(MapPaintTest, APaintPutsTheDCsOwnFontBack)
{
    TestView view;
    SampleMap sample(view);
    CSectionBitmap section(nullptr, kPaintCx, kPaintCy);
    const HGDIOBJ own = ::GetStockObject(ANSI_FIXED_FONT);
    ::SelectObject(section.GetDC()->m_hDC, own);
    for (int paint = 0; paint < 2; ++paint) {
        view.DrawMap(section.GetDC(), section.GetBits(), kPaintCx, kPaintCy);
        EXPECT_EQ(::GetCurrentObject(section.GetDC()->m_hDC, OBJ_FONT), own) << "paint " << paint;
    }
}

TEST(MapPaintTest, CentralTopicIsShadedTowardsTheSelectionSide)
{
    TestView view;
    CMapTreeNode* const sides[] = {Child(view, view.GetLeftRoot(), "left"),
                                   Child(view, view.GetRightRoot(), "right")};
    const CPoint c(kPaintCx / 2, kPaintCy / 2);
    for (int state : {1, 0}) {
        view.SetState(state);
        view.SelectTopic(sides[state]);
        RenderedMap image(view, kPaintCx, kPaintCy);
        const CRect box = Box(view, view.GetRightRoot());
        const COLORREF left = image.Pixel(box.left + 6, c.y);
        const COLORREF right = image.Pixel(box.right - 6, c.y);
        SCOPED_TRACE(state);
        EXPECT_EQ(IsTinted(right), state == 1);
        EXPECT_EQ(IsTinted(left), state == 0);
    }
    view.SelectLink(&view.GetLinks()[0]);
    RenderedMap plain(view, kPaintCx, kPaintCy);
    const CRect box = Box(view, view.GetRightRoot());
    EXPECT_FALSE(IsTinted(plain.Pixel(box.right - 6, c.y)));
    EXPECT_FALSE(IsTinted(plain.Pixel(box.left + 6, c.y)));
}

// Selected, the central topic is in the selected topics' colour all over,
// whichever side is selected.
TEST(MapPaintTest, SelectedCentralTopicTakesTheSelectionColour)
{
    TestView view;
    for (CMapTreeNode* root : {view.GetLeftRoot(), view.GetRightRoot()}) {
        view.SelectTopic(root);
        view.SetState(root == view.GetRightRoot() ? 1 : 0);
        RenderedMap image(view, kPaintCx, kPaintCy);
        const CRect box = Box(view, view.GetRightRoot());
        const CPoint c = box.CenterPoint();
        for (const CPoint& pt : {CPoint(box.left + 6, c.y), CPoint(box.right - 6, c.y),
                                 CPoint(c.x, box.top + 6), CPoint(c.x, box.bottom - 6)})
            EXPECT_EQ(image.Pixel(pt.x, pt.y), 0xC8FFFFu) << pt.x << ", " << pt.y;
    }
}

TEST(MapPaintTest, BoxesTakeTheSelectionAndDropTargetColours)
{
    TestView view;
    CMapTreeNode* selected = Child(view, view.GetRightRoot(), "selected");
    CMapTreeNode* target = Child(view, view.GetRightRoot(), "target");
    CMapTreeNode* plain = Child(view, view.GetLeftRoot(), "plain");
    view.SelectTopic(selected);
    view.m_pDropTarget = target;
    RenderedMap image(view, kPaintCx, kPaintCy);
    auto inside = [&](CMapTreeNode* t) { return Box(view, t).TopLeft() + CPoint(3, 3); };
    EXPECT_EQ(image.Pixel(inside(selected).x, inside(selected).y), 0xC8FFFFu);
    EXPECT_EQ(image.Pixel(inside(target).x, inside(target).y), 0xDEFFFFu);
    EXPECT_EQ(image.Pixel(inside(plain).x, inside(plain).y), 0xFFFFFFu);
}

TEST(MapPaintTest, FramedBranchesAndUnderlinesTakeTheBranchColour)
{
    TestView view;
    CMapTreeNode* framed = Child(view, view.GetRightRoot(), "framed");
    framed->m_nBranchStyle = 2;
    framed->m_crBranch = RGB(0, 160, 0);
    CMapTreeNode* underlined = Child(view, view.GetLeftRoot(), "underlined");
    underlined->m_crBranch = RGB(200, 0, 0);
    RenderedMap image(view, kPaintCx, kPaintCy);
    const CRect f = Box(view, framed);
    // 160 is 159 on the canvas
    EXPECT_EQ(image.Pixel(f.left + f.Width() / 2, f.top), RGB(0, 159, 0));
    EXPECT_EQ(image.Pixel(f.left + f.Width() / 2, f.bottom - 1), RGB(0, 159, 0));
    const CRect u = Box(view, underlined);
    EXPECT_EQ(image.Pixel(u.left + u.Width() / 2, u.bottom), RGB(199, 0, 0)); // 200 is 199 on the canvas
    // no frame round an underlined topic
    EXPECT_TRUE(image.IsWhite(u.left + u.Width() / 2, u.top));
}

TEST(MapPaintTest, KnobsShowWhetherABranchIsOpen)
{
    TestView view;
    CMapTreeNode* open = Child(view, view.GetRightRoot(), "open");
    Child(view, open, "child");
    CMapTreeNode* closed = Child(view, view.GetRightRoot(), "closed");
    Child(view, closed, "hidden");
    closed->m_bExpanded = 0;
    open->m_crBranch = closed->m_crBranch = RGB(0, 0, 200);
    RenderedMap image(view, kPaintCx, kPaintCy);
    auto knobCentre = [&](CMapTreeNode* t) {
        const CRect b = Box(view, t);
        return CPoint(b.right + 5, b.bottom); // underlined: the knob sits on the underline's end
    };
    EXPECT_TRUE(image.IsWhite(knobCentre(open).x, knobCentre(open).y - 1));
    EXPECT_EQ(image.Pixel(knobCentre(closed).x, knobCentre(closed).y), RGB(0, 0, 199));
    EXPECT_GT(image.CountInk(knobCentre(open).x - 6, knobCentre(open).y - 6, knobCentre(open).x + 7,
                             knobCentre(open).y + 7),
              10);
}

TEST(MapPaintTest, TextTakesItsRunColoursAndMasking)
{
    TestView view;
    CMapTreeNode* red = Child(view, view.GetRightRoot(), "MMMM");
    red->m_text.m_strExtra = "000001#FF0000";
    CMapTreeNode* masked = Child(view, view.GetRightRoot(), "MMMM");
    masked->m_nPassword = 1;
    RenderedMap image(view, kPaintCx, kPaintCy);
    TopicFontMeasure font;
    const int half = font.Extent("MM").cx;
    const CRect r = Box(view, red);
    const CRect textArea(r.left + 10, r.top + 6, r.right - 10, r.bottom - 6);
    EXPECT_GT(image.Count(RGB(255, 0, 0), textArea.left, textArea.top, textArea.left + half, textArea.bottom),
              5);
    EXPECT_EQ(
        image.Count(RGB(255, 0, 0), textArea.left + half, textArea.top, textArea.right, textArea.bottom), 0);
    EXPECT_GT(image.Count(RGB(0, 0, 0), textArea.left + half, textArea.top, textArea.right, textArea.bottom),
              5);
    // masked: stars in the upper part of the line, not the letters' full height
    const CRect m = Box(view, masked);
    EXPECT_GT(image.CountInk(m.left + 10, m.top + 6, m.right - 10, m.bottom - 6), 0);
    EXPECT_LT(image.CountInk(m.left + 10, m.top + 6, m.right - 10, m.bottom - 6),
              image.CountInk(textArea.left, textArea.top, textArea.right, textArea.bottom) / 2);
}

TEST(MapPaintTest, ElbowLinesAreDashedAndJoinOneSideOnly)
{
    TestView view;
    CMapTreeNode* a = Child(view, view.GetRightRoot(), "a");
    CMapTreeNode* b = Child(view, view.GetRightRoot(), "b");
    CMapTreeNode* c = Child(view, view.GetRightRoot(), "c");
    CMapTreeNode* left = Child(view, view.GetLeftRoot(), "left");
    CMapLink* elbow = AddTestLink(view, a, c, 1);
    elbow->m_crColor = RGB(0, 0, 255);
    elbow->m_strLabel = "";
    AddTestLink(view, a, left, 1); // across the centre: nothing
    (void)b;
    RenderedMap image(view, kPaintCx, kPaintCy);
    const int x = std::max(Box(view, a).right, Box(view, c).right) + 30;
    const std::vector<bool> column = InkColumn(image, x, Box(view, a).bottom + 2, Box(view, c).bottom - 2);
    int changes = 0;
    for (size_t i = 1; i < column.size(); ++i)
        changes += column[i] != column[i - 1] ? 1 : 0;
    EXPECT_GE(changes, 4) << "a dashed vertical run";
    // nothing left of the left topic, where an elbow across sides would run
    const CRect l = Box(view, left);
    EXPECT_EQ(image.CountInk(l.left - 40, 0, l.left - 12, kPaintCy), 0);
}

TEST(MapPaintTest, PicturesFitTwoHundredPixels)
{
    TestView view;
    struct Case {
        int w, h, fw, fh;
    };
    const Case cases[] = {{400, 100, 200, 50}, {150, 300, 100, 200}, {200, 200, 200, 200}, {60, 30, 60, 30}};
    std::vector<CMapPicture*> pictures;
    int slot = 0;
    for (const Case& c : cases) {
        pictures.push_back(AddTestPicture(view, slot, slot * 10, 0, c.w, c.h, RGB(255, 0, 0)));
        ++slot;
    }
    RenderedMap image(view, kPaintCx, kPaintCy);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i]->m_nWidth, cases[i].fw) << i;
        EXPECT_EQ(pictures[i]->m_nHeight, cases[i].fh) << i;
        EXPECT_EQ(pictures[i]->m_y, view.GetLeftRoot()->m_y);
    }
}

TEST(MapPaintTest, MemoBubbleStaysOverARightTopic)
{
    TestView view;
    CMapTreeNode* right = Child(view, view.GetRightRoot(), "r");
    right->m_pMemo = std::make_unique<CTopicMemo>("a memo much wider than its topic");
    CMapTreeNode* left = Child(view, view.GetLeftRoot(), "l");
    left->m_pMemo = std::make_unique<CTopicMemo>("a memo much wider than its topic");
    RenderedMap image(view, kPaintCx, kPaintCy);
    const CRect r = Box(view, right);
    EXPECT_EQ(right->m_pMemo->m_nBubbleX, r.left);
    EXPECT_EQ(right->m_pMemo->m_nBubbleY + right->m_pMemo->m_nBubbleHeight + 10, r.top);
    const CRect l = Box(view, left);
    EXPECT_EQ(left->m_pMemo->m_nBubbleX, l.left + l.Width() / 2 - left->m_pMemo->m_nBubbleWidth / 2);
    // the memo text is red
    const CTopicMemo& m = *right->m_pMemo;
    EXPECT_GT(image.Count(RGB(255, 0, 0), m.m_nBubbleX, m.m_nBubbleY, m.m_nBubbleX + m.m_nBubbleWidth,
                          m.m_nBubbleY + m.m_nBubbleHeight),
              20);
}

TEST(MapPaintTest, BoundaryFramesItsBranch)
{
    TestView view;
    CMapTreeNode* branch = Child(view, view.GetRightRoot(), "branch");
    CMapTreeNode* wide = Child(view, branch, "a rather wide child");
    Child(view, branch, "second");
    branch->m_nBoundary = 1;
    RenderedMap image(view, kPaintCx, kPaintCy);
    const int right = Box(view, wide).right + 5;
    const int top = Box(view, wide).top - 5;
    // the dashed frame runs down the right side, half transparent grey
    int grey = 0;
    for (int y = top + 10; y < Box(view, branch).bottom; ++y) {
        const COLORREF c = image.Pixel(right, y);
        grey += c != 0xFFFFFF && GetRValue(c) > 200 && GetRValue(c) == GetBValue(c) ? 1 : 0;
    }
    EXPECT_GT(grey, 5);
}

// A relationship line of the curve style joins topics on both sides of the
// centre: dashed, with the arrowhead's tip on the end topic's anchor (the
// bottom-left corner of a left-side topic) and its base 10 pixels back.
TEST(MapPaintTest, CurvedLinesCrossTheCentreWithAnArrowhead)
{
    TestView view;
    CMapTreeNode* right = Child(view, view.GetRightRoot(), "right");
    CMapTreeNode* left = Child(view, view.GetLeftRoot(), "left");
    CMapLink* curve = AddTestLink(view, right, left, 0);
    curve->m_crColor = RGB(0, 0, 255);
    curve->m_strLabel = "";
    curve->m_nStartShift = curve->m_nEndShift = 100;
    RenderedMap image(view, kPaintCx, kPaintCy);
    image.Save("map-curve-across");
    const CPoint end(Box(view, left).left, Box(view, left).bottom);
    EXPECT_EQ(image.Pixel(end.x, end.y + 6), RGB(0, 0, 255));
    EXPECT_TRUE(image.IsWhite(end.x, end.y + 14));
    // the lowest stretch of the curve, in the middle between the two sides
    const int bottom = Box(view, right).bottom + 75;
    std::vector<bool> ink;
    for (int x = kPaintCx / 2 - 40; x < kPaintCx / 2 + 40; ++x)
        ink.push_back(image.CountInk(x, bottom - 2, x + 1, bottom + 3) > 0);
    int changes = 0;
    for (size_t i = 1; i < ink.size(); ++i)
        changes += ink[i] != ink[i - 1] ? 1 : 0;
    EXPECT_GE(changes, 8) << "a dashed curve";
}

// A label of three lines keeps the widths of its first two lines only, on a
// relationship line and on a decoration alike.
TEST(MapPaintTest, CurveLabelsKeepTheMeasuresOfTheirFirstTwoLines)
{
    TestView view;
    CMapTreeNode* a = Child(view, view.GetRightRoot(), "a");
    CMapTreeNode* b = Child(view, a, "b");
    const char* label = "一\n二二\n三三三三";
    CMapLink* link = AddTestLink(view, a, b, 0);
    link->m_strLabel = label;
    CMapCurve* decoration = AddTestDecoration(view, b, label);
    RenderedMap image(view, kPaintCx, kPaintCy);
    TopicFontMeasure font;
    const CSize second = font.Extent("二二");
    EXPECT_EQ(link->m_nLabelWidth, second.cx);
    EXPECT_EQ(link->m_nLabelHeight, 2 * second.cy);
    EXPECT_EQ(decoration->m_nLabelWidth, second.cx);
    EXPECT_EQ(decoration->m_nLabelHeight, 2 * second.cy);
    int width1 = 0, width2 = 0;
    EXPECT_EQ(view.MeasureLabel(image.dc(), label, "新宋体", 100, width1, width2), second.cy);
    EXPECT_EQ(width1, font.Extent("一").cx);
    EXPECT_EQ(width2, second.cx);
}

// An elbow line's label stands beside the middle of its vertical run; when
// that would put the label's top at or above the window's top, the line is
// drawn without it.
TEST(MapPaintTest, ElbowLabelAboveTheWindowIsLeftOut)
{
    TestView view;
    CMapTreeNode* a = Child(view, view.GetRightRoot(), "a");
    CMapTreeNode* b = Child(view, view.GetRightRoot(), "b");
    CMapLink* elbow = AddTestLink(view, a, b, 1);
    elbow->m_crColor = RGB(0, 0, 255);
    RenderedMap centred(view, kPaintCx, kPaintCy);
    const int x = std::max(Box(view, a).right, Box(view, b).right) + 30;
    EXPECT_GT(centred.CountInk(x + 3, 0, kPaintCx, kPaintCy), 20) << "the label";

    // both moved up until the label's top would be at the window's top: a's
    // anchor above it, b's below it
    const int labelHeight = view.MeasureText(centred.dc(), elbow->m_strLabel, elbow->m_strFont, 100).cy;
    const int bottom = (labelHeight + Box(view, b).Height() + 10) / 2;
    b->m_nVshift = bottom - Box(view, b).bottom;
    view.NoteTopicChanged(b);
    RenderedMap high(view, kPaintCx, kPaintCy);
    high.Save("map-elbow-at-top");
    const int labelTop = (Box(view, a).bottom + Box(view, b).bottom) / 2 - labelHeight / 2;
    ASSERT_LE(labelTop, 0);
    ASSERT_GE(labelTop, -1);
    ASSERT_LT(Box(view, a).bottom, 0);
    EXPECT_GT(high.CountInk(x - 1, 0, x + 2, Box(view, b).bottom), 4) << "the vertical run";
    EXPECT_EQ(high.CountInk(x + 3, 0, kPaintCx, kPaintCy), 0) << "the label";
}

// A masked topic shows "**" for a double-byte character and "*" for a single
// byte, each where the real character stands.
TEST(MapPaintTest, MaskedTextKeepsTheRealSpacing)
{
    TestView view;
    CMapTreeNode* masked = Child(view, view.GetRightRoot(), "中a中");
    masked->m_nPassword = 1;
    RenderedMap image(view, kPaintCx, kPaintCy);

    TopicFontMeasure font;
    const int wide = font.Extent("中").cx;
    const int narrow = font.Extent("a").cx;
    const CSize size = font.Extent("中a中");
    CSectionBitmap stars(nullptr, size.cx, size.cy);
    CDC* dc = stars.GetDC();
    dc->FillSolidRect(0, 0, size.cx, size.cy, RGB(255, 255, 255));
    CFont face;
    face.CreatePointFont(110, "新宋体");
    CFont* old = dc->SelectObject(&face);
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(0);
    dc->TextOut(0, 0, "**", 2);
    dc->TextOut(wide, 0, "*", 1);
    dc->TextOut(wide + narrow, 0, "**", 2);
    dc->SelectObject(old);
    ::GdiFlush();

    const CPoint text = Box(view, masked).TopLeft() + CPoint(10, 6);
    const DWORD* bits = static_cast<const DWORD*>(stars.GetBits());
    int ink = 0;
    for (int y = 0; y < size.cy; ++y) {
        for (int x = 0; x < size.cx; ++x) {
            const DWORD bgr = bits[static_cast<size_t>(size.cy - 1 - y) * size.cx + x] & 0xFFFFFF;
            const COLORREF want = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
            ink += want != RGB(255, 255, 255) ? 1 : 0;
            ASSERT_EQ(image.Pixel(text.x + x, text.y + y), want) << x << ", " << y;
        }
    }
    EXPECT_GT(ink, 10);
}

// Text on screen is each character drawn on its own at the place its own
// extent gives, in its run's colour: compared pixel for pixel with that.
TEST(MapPaintTest, TextMatchesCharactersDrawnOneByOne)
{
    struct Case {
        const char* text;
        const char* runs;
        BOOL masked;
        std::vector<COLORREF> colors; // one per character, lines running on
    };
    const COLORREF red = RGB(255, 0, 0);
    const Case cases[] = {
        {"主题 12", "", FALSE, {0, 0, 0, 0, 0}},
        {"topic 7\nsecond line", "", FALSE, std::vector<COLORREF>(18, 0)},
        {"ab中cd", "000003#FF0000", FALSE, {red, red, red, 0, 0}},
        {"中文\n第二行", "", TRUE, std::vector<COLORREF>(5, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TestView view;
        CMapTreeNode* topic = Child(view, view.GetRightRoot(), c.text);
        topic->m_text.m_strExtra = c.runs;
        topic->m_nPassword = c.masked;
        RenderedMap image(view, kPaintCx, kPaintCy);

        // the box less its insets is the text's place
        const CRect box = Box(view, topic);
        CSectionBitmap chars(nullptr, box.Width() - 20, box.Height() - 12);
        CDC* dc = chars.GetDC();
        dc->FillSolidRect(0, 0, chars.GetWidth(), chars.GetHeight(), RGB(255, 255, 255));
        CFont face;
        face.CreatePointFont(110, "新宋体");
        CFont* old = dc->SelectObject(&face);
        dc->SetBkMode(TRANSPARENT);
        int x = 0;
        int y = 0;
        size_t n = 0;
        for (const char* p = c.text; *p != '\0';) {
            if (*p == '\n') {
                x = 0;
                y += dc->GetTextExtent("A", 1).cy;
                ++p;
                continue;
            }
            const int bytes = static_cast<BYTE>(*p) >= 0x80 ? 2 : 1;
            dc->SetTextColor(c.colors.at(n++));
            dc->TextOut(x, y, c.masked ? "**" : p, bytes);
            x += dc->GetTextExtent(p, bytes).cx;
            p += bytes;
        }
        dc->SelectObject(old);
        ::GdiFlush();

        const CPoint origin = box.TopLeft() + CPoint(10, 6);
        const DWORD* bits = static_cast<const DWORD*>(chars.GetBits());
        int ink = 0;
        for (int py = 0; py < chars.GetHeight(); ++py) {
            for (int px = 0; px < chars.GetWidth(); ++px) {
                const DWORD bgr =
                    bits[static_cast<size_t>(chars.GetHeight() - 1 - py) * chars.GetWidth() + px];
                const COLORREF want = RGB((bgr >> 16) & 0xFF, (bgr >> 8) & 0xFF, bgr & 0xFF);
                ink += want != RGB(255, 255, 255) ? 1 : 0;
                ASSERT_EQ(image.Pixel(origin.x + px, origin.y + py), want) << px << ", " << py;
            }
        }
        EXPECT_GT(ink, 20);
    }
}

// A label along a curve is as high as the map's text at the zoom, not a
// fixed 10 pixels at 100 %. The line runs straight from the right topic's
// anchor to the left one's, and its label stands above it.
TEST(MapPaintTest, CurveLabelsTakeTheMapsTextHeight)
{
    for (int zoom : {100, 200}) {
        SCOPED_TRACE(zoom);
        TestView view;
        CMapTreeNode* right = Child(view, view.GetRightRoot(), "右");
        CMapTreeNode* left = Child(view, view.GetLeftRoot(), "左");
        CMapLink* link = AddTestLink(view, right, left, 0);
        link->m_crColor = RGB(0, 0, 255);
        link->m_strLabel = "关系标签";
        link->m_nStartGap = link->m_nStartShift = link->m_nEndGap = link->m_nEndShift = 0;
        if (zoom == 200)
            view.Zoom(1), view.Zoom(1), view.Zoom(1), view.Zoom(1), view.Zoom(1);
        ASSERT_EQ(view.GetZoom(), zoom);
        RenderedMap image(view, 2 * kPaintCx, kPaintCy);
        image.Save(zoom == 100 ? "map-curve-label" : "map-curve-label-200");
        ASSERT_EQ(Box(view, right).bottom, Box(view, left).bottom);
        const int lineY = Box(view, right).bottom;
        // rows above the line that hold the label's blue ink (the central
        // topic it crosses is grey, yellow and dark red)
        int top = lineY, rows = 0;
        for (int y = lineY - 3 * zoom / 10; y < lineY - 2; ++y) {
            bool blue = false;
            for (int x = Box(view, left).right + 10; x < Box(view, right).left - 10 && !blue; ++x) {
                const COLORREF c = image.Pixel(x, y);
                blue = GetBValue(c) > 160 && GetRValue(c) + 60 < GetBValue(c) &&
                       GetGValue(c) + 60 < GetBValue(c);
            }
            if (blue) {
                top = std::min(top, y);
                ++rows;
            }
        }
        // the topic font's character height: 11 points at 96 dpi, 15 pixels at 100 %
        const int textHeight = MulDiv(110 * zoom / 100, 96, 720);
        EXPECT_GE(rows, textHeight * 3 / 4) << "label rows from " << top;
        EXPECT_LE(lineY - top, textHeight + 6);
    }
}

// A line may end at a floating topic: it meets the corner of the background
// painted round the floating topic's text (not hidden under it), a line
// between two floating topics is drawn too, and a click on either is a hit.
TEST(MapPaintTest, LinesReachFloatingTopics)
{
    TestView view;
    CMapTreeNode* topic = Child(view, view.GetRightRoot(), "topic");
    CMapFloatNode* first = view.AddFloatingTopic(150, 160, "浮动甲", 0);
    CMapFloatNode* second = view.AddFloatingTopic(-260, 200, "浮动乙", 0);
    CMapLink* toFloat = AddTestLink(view, topic, nullptr, 0);
    toFloat->m_pEnd = first;
    toFloat->m_crColor = RGB(0, 0, 255);
    toFloat->m_strLabel = "";
    toFloat->m_nStartGap = 40;
    toFloat->m_nEndGap = toFloat->m_nEndShift = 40;
    CMapLink* between = AddTestLink(view, nullptr, nullptr, 0);
    between->m_pStart = first;
    between->m_pEnd = second;
    between->m_crColor = RGB(255, 0, 0);
    between->m_strLabel = "";
    between->m_nStartShift = between->m_nEndShift = 80;
    RenderedMap image(view, kPaintCx, kPaintCy);
    image.Save("map-lines-to-floating-topics");

    // the arrowhead just outside the bottom right corner of first's background
    const CPoint corner(first->m_x + first->m_nWidth + 20, first->m_y + first->m_nHeight + 10);
    EXPECT_GT(image.Count(RGB(0, 0, 255), corner.x, corner.y, corner.x + 12, corner.y + 12), 5);
    // the line between the floating topics, at its lowest, midway
    const CPoint secondCorner(second->m_x + second->m_nWidth + 20, second->m_y + second->m_nHeight + 10);
    const CPoint middle((corner.x + secondCorner.x) / 2, (corner.y + secondCorner.y) / 2 + 60);
    EXPECT_GT(image.Count(RGB(255, 0, 0), middle.x - 20, middle.y - 6, middle.x + 20, middle.y + 6), 0);

    EXPECT_EQ(view.HitTestRelationLine(middle.x, middle.y), 1);
    // near the end of the first line, on its way into the corner
    EXPECT_EQ(view.HitTestRelationLine(corner.x + 5, corner.y + 5), 0);
    EXPECT_EQ(view.HitTestRelationLine(secondCorner.x, secondCorner.y + 150), -1);
}
