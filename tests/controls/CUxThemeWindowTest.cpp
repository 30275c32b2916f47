// The visual-style wrapper over Wine's UxTheme, and its fall-back when the
// style library is missing.
#include "controls/CUxTheme.h"

#include "framework/CWnd.h"

#include <gtest/gtest.h>
#include <vssym32.h>

namespace {

// The wrapper as it behaves with another library (or none) in place of UxTheme.
class CLibraryTheme : public CUxTheme {
public:
    explicit CLibraryTheme(LPCSTR pszLibrary) : CUxTheme(pszLibrary) {}
};

class CUxThemeWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wnd.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 100, 40, nullptr, nullptr));
    }
    void TearDown() override { AfxDeleteTempMaps(); }
    CWnd m_wnd;
};

TEST_F(CUxThemeWindowTest, OpensTheSpinThemeOnceAndLoadsItsFile)
{
    ASSERT_TRUE(CUxTheme::IsSupported());
    CUxTheme theme;
    ASSERT_TRUE(theme.Open(m_wnd, L"SPIN"));
    HTHEME hFirst = theme.GetTheme();
    EXPECT_FALSE(theme.Open(m_wnd, L"SPIN")) << "a second open without Close";
    EXPECT_EQ(theme.GetTheme(), hFirst);

    WCHAR szFile[MAX_PATH] = {}, szColor[MAX_PATH] = {}, szSize[MAX_PATH] = {};
    EXPECT_TRUE(theme.GetCurrentThemeName(szFile, MAX_PATH, szColor, MAX_PATH, szSize, MAX_PATH));
    EXPECT_NE(szFile[0], 0);

    theme.Close();
    EXPECT_FALSE(theme.IsOpen());
    EXPECT_TRUE(theme.Open(m_wnd, L"SPIN")) << "opens again after Close";
}

TEST_F(CUxThemeWindowTest, QueriesReportWhetherTheCallSucceeded)
{
    CUxTheme theme;
    ASSERT_TRUE(theme.Open(m_wnd, L"SPIN"));
    // A property the theme does not have: the call fails and says so, and
    // the output keeps what the caller put there.
    const int kNoSuchProperty = 9999;
    COLORREF cr = RGB(1, 2, 3);
    EXPECT_FALSE(theme.GetThemeColor(SPNP_UP, UPS_NORMAL, kNoSuchProperty, &cr));
    EXPECT_EQ(cr, RGB(1, 2, 3));
    int n = -7;
    EXPECT_FALSE(theme.GetThemeInt(SPNP_UP, UPS_NORMAL, kNoSuchProperty, &n));
    EXPECT_FALSE(theme.GetThemeEnumValue(SPNP_UP, UPS_NORMAL, kNoSuchProperty, &n));
    EXPECT_EQ(n, -7);
    MARGINS m = {1, 2, 3, 4};
    EXPECT_FALSE(theme.GetThemeMargins(SPNP_UP, UPS_NORMAL, kNoSuchProperty, &m));
    WCHAR szFile[MAX_PATH] = L"x";
    EXPECT_FALSE(theme.GetThemeFilename(SPNP_UP, UPS_NORMAL, kNoSuchProperty, szFile, MAX_PATH));
    EXPECT_EQ(theme.LoadThemeBitmap("No\\Such.bmp"), nullptr);
}

TEST_F(CUxThemeWindowTest, WithoutTheStyleLibraryEverythingFails)
{
    // No library at all, and a library without the style functions.
    for (LPCSTR pszLibrary : {static_cast<LPCSTR>(nullptr), "kernel32.dll"}) {
        CLibraryTheme theme(pszLibrary);
        EXPECT_FALSE(theme.Open(m_wnd, L"SPIN")) << (pszLibrary ? pszLibrary : "none");
        EXPECT_FALSE(theme.IsOpen());
        COLORREF cr = 0;
        EXPECT_FALSE(theme.GetThemeColor(SPNP_UP, UPS_NORMAL, TMT_TEXTCOLOR, &cr));
        WCHAR sz[MAX_PATH];
        EXPECT_FALSE(theme.GetCurrentThemeName(sz, MAX_PATH, sz, MAX_PATH, sz, MAX_PATH));
        EXPECT_EQ(theme.LoadThemeBitmap("Blue\\Scroll.bmp"), nullptr);
    }
    CUxTheme theme;
    EXPECT_FALSE(theme.Open(nullptr, L"SPIN")) << "no window";
}

TEST(CUxThemeTest, ThemeBitmapNamesReplaceSeparatorsAndDots)
{
    struct {
        const char* path;
        const char* name;
    } cases[] = {
        {"Blue\\Scroll.bmp", "Blue_Scroll_bmp"},
        {"a.b.c", "a_b_c"},
        {"plain", "plain"},
        // 0x5C as the trail byte of a double-byte character stays
        {"\xB1\x5C\\x.bmp", "\xB1\x5C_x_bmp"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(CUxTheme::ResourceNameOf(c.path), c.name) << c.path;
}

} // namespace
