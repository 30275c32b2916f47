// The custom marker table with the marker panel's icons attached, and the
// reading of icon files.
#include "IconFiles.h"

#include "document/MapFormatSupport.h"

#include "frame/CCustomMarkers.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using frame_test::SolidIcon;

TEST(CustomMarkers, ThePanelIconsJoinTheTableWhenAttached)
{
    CCustomMarkers markers;
    CMarkerIconSet panel(1801, 48);
    const std::vector<BYTE> icon = SolidIcon(RGB(0, 0, 255));
    EXPECT_FALSE(markers.SetMarkerIcon(1801, icon)) << "no panel yet";
    markers.AttachPanelIcons(&panel);
    struct Case {
        int id;
        bool slot;
    } const cases[] = {{1023, false}, {1024, true}, {1119, true}, {1120, false},
                       {1800, false}, {1801, true}, {1848, true}, {1849, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(markers.HasMarkerImage(c.id), c.slot) << c.id;
        EXPECT_EQ(markers.SetMarkerIcon(c.id, icon), c.slot) << c.id;
        EXPECT_EQ(markers.GetImage(c.id) != nullptr, c.slot) << c.id;
    }
    // The panel's own set holds what came through the table, as a map's file
    // carries it.
    std::vector<BYTE> stored;
    EXPECT_TRUE(panel.GetMarkerIcon(1848, stored));
    EXPECT_EQ(stored, icon);
    EXPECT_EQ(markers.GetImage(1848), panel.GetImage(1848));
    // Bytes that do not decode leave the image as it was.
    EXPECT_FALSE(markers.SetMarkerIcon(1801, {1, 2, 3}));
    EXPECT_TRUE(markers.GetMarkerIcon(1801, stored));
    EXPECT_EQ(stored, icon);
    // Insert Marker still hands out its own ids.
    EXPECT_EQ(markers.AddIcon(icon), 1024);
    markers.AttachPanelIcons(nullptr);
    EXPECT_FALSE(markers.HasMarkerImage(1801));
}

TEST(CustomMarkers, ReadsIconFilesUpToOneMegabyte)
{
    testing_support::TempDir dir;
    struct Case {
        const char* name;
        size_t size;
        bool read;
    } const cases[] = {{"empty.ico", 0, false},
                       {"small.ico", 10, true},
                       {"limit.ico", CMarkerIconSet::MAX_ICON_FILE_BYTES, true},
                       {"large.ico", CMarkerIconSet::MAX_ICON_FILE_BYTES + 1, false}};
    for (const Case& c : cases) {
        const std::vector<BYTE> bytes(c.size, 7);
        ASSERT_TRUE(testing_support::WriteFileBytes(dir.File(c.name), bytes.data(), bytes.size()));
        std::vector<BYTE> icon = {1};
        EXPECT_EQ(CMarkerIconSet::ReadIconFile(dir.File(c.name).c_str(), icon), c.read) << c.name;
        EXPECT_EQ(icon, c.read ? bytes : std::vector<BYTE>()) << c.name;
    }
    std::vector<BYTE> icon;
    EXPECT_FALSE(CMarkerIconSet::ReadIconFile(dir.File("missing.ico").c_str(), icon));
    EXPECT_FALSE(CMarkerIconSet::ReadIconFile(dir.path().c_str(), icon)) << "a folder";
}

namespace {

// The custom marker table as the frame installs it, with a panel whose
// icon 1802 is the given one.
class InstalledMarkers {
public:
    explicit InstalledMarkers(const std::vector<BYTE>& icon1802)
    {
        markers.AttachPanelIcons(&panel);
        EXPECT_TRUE(panel.SetMarkerIcon(1802, icon1802));
        m_previous = CMarkerImageStore::Install(&markers);
    }
    ~InstalledMarkers() { CMarkerImageStore::Install(m_previous); }

    CCustomMarkers markers;
    CMarkerIconSet panel{1801, 48};

private:
    CMarkerImageStore* m_previous;
};

} // namespace

// A map that uses a panel icon carries it in its file: where the panel
// holds another icon under that id, the loaded map's icon takes its place.
TEST(CustomMarkers, AMapCarriesThePanelIconsItUses)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("面板标记.qlmr");
    const std::vector<BYTE> red = SolidIcon(RGB(255, 0, 0));
    {
        InstalledMarkers saving(red);
        PaneMap map;
        for (CMapTreeNode* pRoot : {map.GetLeftRoot(), map.GetRightRoot()}) {
            pRoot->m_icon.m_nValue = 1802;
            pRoot->m_icon.m_nFlag = 1;
        }
        ASSERT_TRUE(map.SaveMapFile(path.c_str()));
    }
    InstalledMarkers loading(SolidIcon(RGB(0, 160, 0)));
    PaneMap map;
    map.ResetMap();
    ASSERT_TRUE(map.LoadMapFile(path.c_str()));
    EXPECT_EQ(map.GetRightRoot()->m_icon.m_nValue, 1802);
    std::vector<BYTE> icon;
    EXPECT_TRUE(loading.panel.GetMarkerIcon(1802, icon));
    EXPECT_EQ(icon, red);
}
