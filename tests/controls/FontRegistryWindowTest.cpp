// The font registry over the faces this Wine has, and its recently-used lists.
#include "controls/CFontRegistry.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(FontRegistryWindowTest, FacesAreListedOnceInCaseInsensitiveOrder)
{
    CFontRegistry& registry = GetFontRegistry();
    ASSERT_GT(registry.GetEntryCount(), 5);
    std::set<std::string> seen;
    bool cjk = false;
    for (int i = 0; i < registry.GetEntryCount(); ++i) {
        CFontEntry* entry = registry.GetEntry(i);
        EXPECT_TRUE(seen.insert(entry->m_strFace.str()).second) << "twice: " << entry->m_strFace.GetString();
        if (i > 0) {
            EXPECT_FALSE(FaceNameLess(entry, registry.GetEntry(i - 1)))
                << registry.GetEntry(i - 1)->m_strFace.GetString() << " before "
                << entry->m_strFace.GetString();
        }
        EXPECT_EQ(registry.FindEntry(entry->m_strFace), entry);
        cjk = cjk || static_cast<unsigned char>(entry->m_strFace[0]) >= 0x80;
    }
    EXPECT_TRUE(cjk) << "the Chinese face names of the CJK fonts";
    // The CJK face comes for several character sets and is listed once.
    ASSERT_NE(registry.FindEntry("文泉驿微米黑"), nullptr);
    ASSERT_NE(registry.FindEntry("DejaVu Sans"), nullptr);
    // FindEntry matches the exact name only, so a different letter case finds nothing.
    EXPECT_EQ(registry.FindEntry("dejavu sans"), nullptr) << "found by its exact name";
    EXPECT_EQ(registry.FindEntry("No Such Face"), nullptr);
    EXPECT_EQ(registry.FindEntry("DejaVu Sans")->m_nGlyph, CFontEntry::GLYPH_TRUETYPE);
    EXPECT_EQ(registry.GetDefaultHeight(), 16);
}

// The strip is 100x24 pixels, which for two rows of five cells is 20x12 per cell. A second call
// must return the same handle.
TEST(FontRegistryWindowTest, GlyphStripIsTwoRowsOfFiveCells)
{
    HBITMAP hStrip = CFontRegistry::GetGlyphBitmap();
    ASSERT_NE(hStrip, nullptr);
    EXPECT_EQ(CFontRegistry::GetGlyphBitmap(), hStrip) << "loaded once";
    BITMAP bm = {};
    ASSERT_TRUE(::GetObjectA(hStrip, sizeof(bm), &bm));
    EXPECT_EQ(bm.bmWidth, 100);
    EXPECT_EQ(bm.bmHeight, 24);
}

// A height of 0 asks for the default, 16, and asking for 16 again returns the same font. Asking
// for 30 replaces it. The handle is compared rather than the pointer, since the same CFont object
// may be made anew. The result has lfHeight 30 and antialiased quality.
TEST(FontRegistryWindowTest, PreviewFontIsKeptUntilAnotherHeightIsAsked)
{
    CFontEntry* entry = GetFontRegistry().FindEntry("DejaVu Sans");
    ASSERT_NE(entry, nullptr);
    CFont* first = entry->GetPreviewFont(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(entry->m_nPreviewHeight, 16);
    EXPECT_EQ(entry->GetPreviewFont(0), first);
    EXPECT_EQ(entry->GetPreviewFont(16), first);
    HFONT hFirst = *first;
    CFont* bigger = entry->GetPreviewFont(30);
    ASSERT_NE(bigger, nullptr);
    EXPECT_NE(static_cast<HFONT>(*bigger), hFirst);
    EXPECT_EQ(entry->m_nPreviewHeight, 30);
    LOGFONTA lf = {};
    bigger->GetLogFont(&lf);
    EXPECT_STREQ(lf.lfFaceName, "DejaVu Sans");
    EXPECT_EQ(lf.lfHeight, 30);
    EXPECT_EQ(lf.lfQuality, ANTIALIASED_QUALITY);
}

// A box is in at most one list at a time, so attaching it elsewhere takes it out of its former
// list. A private list belongs to one box and is deleted when that box leaves it. A named list is
// shared by its name and stays after its last box detaches. Detaching an unattached box does
// nothing.
TEST(FontRegistryWindowTest, BoxesAttachToPrivateNamedAndGlobalLists)
{
    CFontRegistry& registry = GetFontRegistry();
    CWnd a, b;
    const int lists = registry.GetListCount();

    CFontMruList* global = registry.AttachBox(&a, CFontRegistry::ATTACH_GLOBAL);
    EXPECT_EQ(global, registry.GetGlobalList());
    EXPECT_EQ(registry.AttachBox(&a, CFontRegistry::ATTACH_GLOBAL), global);
    EXPECT_EQ(global->m_boxes.size(), 1u) << "attached once";

    CFontMruList* own = registry.AttachBox(&a, CFontRegistry::ATTACH_PRIVATE);
    EXPECT_EQ(own->m_nKind, CFontMruList::KIND_PRIVATE);
    EXPECT_TRUE(global->m_boxes.empty()) << "left the global list";
    EXPECT_EQ(registry.GetListCount(), lists + 1);
    EXPECT_EQ(registry.AttachBox(&a, CFontRegistry::ATTACH_GLOBAL), global);
    EXPECT_EQ(registry.GetListCount(), lists) << "the private list is deleted";

    CFontMruList* named = registry.AttachBox(&a, CFontRegistry::ATTACH_NAMED, "工具栏");
    EXPECT_EQ(named->m_nKind, CFontMruList::KIND_NAMED);
    EXPECT_STREQ(named->m_strName, "工具栏");
    EXPECT_EQ(registry.AttachBox(&b, CFontRegistry::ATTACH_NAMED, "工具栏"), named) << "shared by name";
    EXPECT_EQ(named->m_boxes.size(), 2u);
    CFontMruList* other = registry.AttachBox(&b, CFontRegistry::ATTACH_NAMED, "其他");
    EXPECT_NE(other, named);
    EXPECT_EQ(named->m_boxes.size(), 1u);

    registry.DetachBox(&a);
    registry.DetachBox(&b);
    registry.DetachBox(&b);
    EXPECT_EQ(registry.FindBoxList(&a), nullptr);
    EXPECT_TRUE(named->m_boxes.empty());
    EXPECT_EQ(registry.AttachBox(&a, CFontRegistry::ATTACH_NAMED, "工具栏"), named) << "a named list stays";
    registry.DetachBox(&a);
    EXPECT_STREQ(registry.GetGlobalList()->m_strName, "$$GLOBALMRULIST$$");
}

TEST(FontRegistryWindowTest, RebuildKeepsInstalledFacesAndTellsTheBoxes)
{
    CFontRegistry& registry = GetFontRegistry();
    CWnd box, elsewhere;
    ASSERT_TRUE(box.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    ASSERT_TRUE(elsewhere.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    CFontMruList* list = registry.AttachBox(&box, CFontRegistry::ATTACH_NAMED, "重建");
    registry.AttachBox(&elsewhere, CFontRegistry::ATTACH_PRIVATE);
    // A face that is gone, and two installed ones out of order.
    CFontEntry gone("Gone Face", TRUETYPE_FONTTYPE, 0);
    list->Add(&gone);
    list->Add(registry.FindEntry("文泉驿微米黑"));
    list->Add(registry.FindEntry("DejaVu Sans"));

    // Through the listener, as a system font change would run it.
    CFontRegistry::EnableListener(true);
    registry.EnsureListener();
    CFontRegistry::EnableListener(false);
    ASSERT_NE(registry.GetListener(), nullptr);
    ASSERT_NE(registry.GetListener()->m_hWnd, nullptr);
    registry.GetListener()->SendMessage(WM_FONTCHANGE);

    // After the rebuild the list holds the two installed faces in the same order, each pointing at
    // the new registry's entry.
    ASSERT_EQ(list->GetCount(), 2);
    EXPECT_STREQ(list->GetEntry(0)->m_strFace, "DejaVu Sans");
    EXPECT_STREQ(list->GetEntry(1)->m_strFace, "文泉驿微米黑");
    EXPECT_EQ(list->GetEntry(1), registry.FindEntry("文泉驿微米黑")) << "the new registry's entry";
    // Every attached box, named or private, gets a WM_USER+1 posted with wParam 4 and lParam 0.
    // This is the same wParam the list box refill test sends.
    for (CWnd* wnd : {&box, &elsewhere}) {
        MSG msg = {};
        ASSERT_TRUE(::PeekMessageA(&msg, *wnd, WM_USER + 1, WM_USER + 1, PM_REMOVE));
        EXPECT_EQ(msg.wParam, 4u);
        EXPECT_EQ(msg.lParam, 0);
    }
    registry.DetachBox(&box);
    registry.DetachBox(&elsewhere);
    list->RemoveAll();
    AfxDeleteTempMaps();
}

} // namespace
