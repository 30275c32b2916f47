// The file dialog hands its settings to the framework's hook.
#include "framework/CFileDialog.h"
#include "framework/AfxMessageBox.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(CFileDialogTest, FilterAndNameReachTheHookAndTheChoiceComesBack)
{
    bool sawOpen = false;
    std::string filter, defExt, initial;
    // The hook replaces the system dialog. It records what the framework put into OPENFILENAMEA,
    // writes the chosen path into lpstrFile within nMaxFile, and returns TRUE as if the user
    // pressed OK.
    AfxFileDialogHook old = AfxSetFileDialogHook([&](bool bOpen, OPENFILENAMEA* pOfn) {
        sawOpen = bOpen;
        // Raw bytes are copied because the converted filter holds embedded NULs, and a C-string
        // copy would stop at the first one.
        filter.assign(pOfn->lpstrFilter, pOfn->lpstrFilter + 40);
        defExt = pOfn->lpstrDefExt;
        initial = pOfn->lpstrFile;
        lstrcpynA(pOfn->lpstrFile, "C:\\地图\\新的.qlmr", static_cast<int>(pOfn->nMaxFile));
        return TRUE;
    });
    CFileDialog dlg(FALSE, "qlmr", "旧.qlmr", OFN_OVERWRITEPROMPT,
                    "导图 (*.qlmr)|*.qlmr|所有文件 (*.*)|*.*||");
    EXPECT_EQ(dlg.m_ofn.lStructSize, sizeof(OPENFILENAMEA));
    EXPECT_EQ(dlg.DoModal(), IDOK);
    // Restores the previous hook so later tests see the program's usual one.
    AfxSetFileDialogHook(old);

    EXPECT_FALSE(sawOpen);
    // Each '|' becomes a NUL, so the expected filter is built as a length-counted std::string
    // rather than a C string.
    const std::string expected("导图 (*.qlmr)\0*.qlmr\0所有文件 (*.*)\0*.*\0\0", 40);
    EXPECT_EQ(filter.substr(0, expected.size()), expected);
    EXPECT_EQ(defExt, "qlmr");
    EXPECT_EQ(initial, "旧.qlmr");
    EXPECT_EQ(dlg.GetPathName(), "C:\\地图\\新的.qlmr");
    EXPECT_EQ(dlg.GetFileName(), "新的.qlmr");
    // The title is the file name without its extension, and the extension comes back without the
    // dot.
    EXPECT_EQ(dlg.GetFileTitle(), "新的");
    EXPECT_EQ(dlg.GetFileExt(), "qlmr");
}

TEST(CFileDialogTest, BarAsTrailByteIsNoSeparator)
{
    // 0x81 0x7C is one double-byte character whose second byte is '|'
    CFileDialog dlg(TRUE, nullptr, nullptr, 0, "\x81\x7C(*.a)|*.a||");
    const std::string expected("\x81\x7C(*.a)\0*.a\0\0", 13);
    EXPECT_EQ(std::string(dlg.m_ofn.lpstrFilter, expected.size()), expected);
}

TEST(CFileDialogTest, CancelGivesIdCancel)
{
    CFileDialog dlg(TRUE);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL); // the test program's hook answers no
    // A dialog given no filter leaves lpstrFilter null rather than pointing at an empty list.
    EXPECT_EQ(dlg.m_ofn.lpstrFilter, nullptr);
}

} // namespace
