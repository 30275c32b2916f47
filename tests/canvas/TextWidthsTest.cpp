// Lines measured from kept character widths against GetTextExtentPoint32A
// of the same line, headless: GBK and single-byte text in several faces,
// sizes and styles, long lines, broken double-byte pairs, empty lines, and
// DCs that do not measure by plain sums; then topic boxes the layout
// measures against boxes summed from GDI's extents of their lines.
#include "MapViewFixture.h"

#include "canvas/CTextWidths.h"

#include <string>
#include <vector>

namespace {

// Lines of every kind the widths must give exactly as GDI does.
std::vector<std::string> WidthSampleLines()
{
    std::vector<std::string> lines = {
        "",
        "A",
        "topic 12345",
        "主题 678",
        "新的思考分支",
        "中心主题 with Latin and 数字 0123456789",
        "Tabs\tand\tcontrol\x01 bytes",
        "\x80 and \xFF stand alone",
        "全角标点，。！？【】《》",
        "ends in a lead byte \x81",
        "a lead byte \x81\x20 before a blank",
        "a lead byte before a delete \xB0\x7F",
        "iiiiiiiiiiWWWWWWWWWW",
    };
    std::string longLine;
    for (int i = 0; i < 60; ++i)
        longLine += i % 2 != 0 ? "一段很长的文字，" : "a long run of words ";
    lines.push_back(longLine);
    return lines;
}

struct WidthFontCase {
    const char* face;
    int height; // logical units, negative for the character height
    int weight;
    BOOL italic;
};

const WidthFontCase WIDTH_FONTS[] = {
    {"新宋体", -15, FW_NORMAL, FALSE}, {"新宋体", -15, FW_BOLD, FALSE}, {"宋体", -22, FW_NORMAL, TRUE},
    {"Tahoma", -13, FW_NORMAL, FALSE}, {"Tahoma", -31, FW_BOLD, TRUE},  {"Arial", -9, FW_NORMAL, FALSE},
};

class TextWidthsTest : public ::testing::Test {
protected:
    CSectionBitmap section{nullptr, 1, 1};
    HDC dc() { return section.GetDC()->m_hAttribDC; }

    static CSize Gdi(HDC hDC, const std::string& line)
    {
        SIZE size = {};
        ::GetTextExtentPoint32A(hDC, line.data(), static_cast<int>(line.size()), &size);
        return size;
    }

    // Every line twice (measured, then from what was kept), in each font.
    void ExpectGdiExtents(HDC hDC)
    {
        for (const WidthFontCase& f : WIDTH_FONTS) {
            HFONT font = ::CreateFontA(f.height, 0, 0, 0, f.weight, f.italic, FALSE, FALSE, DEFAULT_CHARSET,
                                       0, 0, 0, 0, f.face);
            HGDIOBJ old = ::SelectObject(hDC, font);
            CTextWidths widths;
            for (int pass = 0; pass < 2; ++pass) {
                for (const std::string& line : WidthSampleLines()) {
                    SCOPED_TRACE(std::string(f.face) + " " + std::to_string(f.height) + " pass " +
                                 std::to_string(pass) + ": " + line);
                    EXPECT_EQ(widths.Extent(hDC, line.data(), static_cast<int>(line.size())), Gdi(hDC, line));
                }
            }
            ::SelectObject(hDC, old);
            ::DeleteObject(font);
        }
    }
};

} // namespace

TEST_F(TextWidthsTest, LinesMeasureAsGdiMeasuresThem)
{
    ExpectGdiExtents(dc());
}

// A DC that maps, spaces or transforms its text measures through GDI.
TEST_F(TextWidthsTest, DcsThatDoNotAddWidthsMeasureAsGdiMeasures)
{
    struct State {
        const char* name;
        void (*apply)(HDC);
    };
    const State states[] = {
        {"character extra", [](HDC hDC) { ::SetTextCharacterExtra(hDC, 3); }},
        {"anisotropic mapping",
         [](HDC hDC) {
             ::SetMapMode(hDC, MM_ANISOTROPIC);
             ::SetWindowExtEx(hDC, 3, 3, nullptr);
             ::SetViewportExtEx(hDC, 2, 2, nullptr);
         }},
        {"scaled world",
         [](HDC hDC) {
             ::SetGraphicsMode(hDC, GM_ADVANCED);
             const XFORM scale = {1.37f, 0, 0, 1.37f, 0, 0};
             ::SetWorldTransform(hDC, &scale);
         }},
    };
    for (const State& state : states) {
        SCOPED_TRACE(state.name);
        CSectionBitmap other(nullptr, 1, 1);
        HDC hDC = other.GetDC()->m_hAttribDC;
        state.apply(hDC);
        ExpectGdiExtents(hDC);
    }
}

// The layout's boxes: each line of the topic measured in the topic font,
// as wide as the widest and as tall as the lines, an empty line as "A".
TEST_F(TextWidthsTest, TopicBoxesMeasureAsTheirLinesDo)
{
    struct Case {
        const char* text;
        const char* face;
        int size;
    };
    const Case cases[] = {
        {"新的思考分支", "新宋体", 100},
        {"两行\nsecond line", "新宋体", 100},
        {"a\n\nb", "Tahoma", 150},
        {"ends in a feed\n", "宋体", 80},
        {"一段很长的文字，一段很长的文字，一段很长的文字，a long run of words a long run of words\n第二行",
         "新宋体", 320},
        {"broken \x81", "新宋体", 100},
        {"", "Tahoma", 100},
    };
    TestView view;
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.face) + ": " + c.text + " pass " + std::to_string(pass));
            // the topic font at the map's zoom of 100 %
            CFont font;
            font.CreatePointFont(110 * c.size / 100, c.face);
            CSectionBitmap plain(nullptr, 1, 1);
            HGDIOBJ old = ::SelectObject(plain.GetDC()->m_hAttribDC, font.m_hObject);
            CSize expected(0, 0);
            const std::string text = c.text;
            for (size_t at = 0; at < text.size();) {
                size_t end = text.find('\n', at);
                if (end == std::string::npos)
                    end = text.size();
                const CSize line =
                    Gdi(plain.GetDC()->m_hAttribDC, end == at ? "A" : text.substr(at, end - at));
                expected.cx = std::max(expected.cx, line.cx);
                expected.cy += line.cy;
                at = end + 1;
            }
            ::SelectObject(plain.GetDC()->m_hAttribDC, old);
            EXPECT_EQ(view.MeasureTextRaw(section.GetDC(), c.text, c.face, c.size), expected);
        }
    }
}
