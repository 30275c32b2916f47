// Dialogs from the tests' dialog resource: modal ones ended by posted
// commands, modeless ones, and controls bound to objects.
#include "framework/CDialog.h"
#include "framework/CEdit.h"
#include "support/TestSupport.h"
#include "tests/framework/FrameworkTestRes.h"

#include <gtest/gtest.h>

namespace {

// Dialog built from the IDD_TEST_DIALOG template. It posts a chosen command once initialised, so a
// modal run ends on its own without any user input.
class CTestDialog : public CDialog {
public:
    explicit CTestDialog(UINT nPostedCommand) : CDialog(IDD_TEST_DIALOG), m_nPostedCommand(nPostedCommand) {}

    // Command id posted from OnInitDialog. Zero posts nothing, which leaves the dialog open for
    // the modeless test.
    UINT m_nPostedCommand;
    bool m_bInitRan = false;
    bool m_bEditFound = false;
    bool m_bOkRan = false;
    CEdit m_edit;

    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_bInitRan = true;
        // GetDlgItem is checked first, so SubclassDlgItem runs only when the template really holds
        // the edit control. Subclassing binds m_edit to that control's window, which is why
        // m_edit.m_hWnd is null again once the dialog ends.
        m_bEditFound = GetDlgItem(IDC_TEST_EDIT) != nullptr && m_edit.SubclassDlgItem(IDC_TEST_EDIT, this);
        m_edit.SetWindowText("文本");
        if (m_nPostedCommand != 0)
            PostMessage(WM_COMMAND, m_nPostedCommand);
        return TRUE;
    }

protected:
    void OnOK() override
    {
        m_bOkRan = true;
        // The base OnOK ends a modal dialog with IDOK. The modeless test shows that it only hides
        // a modeless one.
        CDialog::OnOK();
    }
};

TEST(DialogWindowTest, ModalDialogFromResourceEndsWithPostedOk)
{
    CTestDialog dlg(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(dlg.m_bInitRan);
    EXPECT_TRUE(dlg.m_bEditFound);
    EXPECT_TRUE(dlg.m_bOkRan);
    EXPECT_EQ(dlg.m_hWnd, nullptr) << "detached when its window ended";
    EXPECT_EQ(dlg.m_edit.m_hWnd, nullptr);
    AfxDeleteTempMaps();
}

TEST(DialogWindowTest, ModalDialogEndsWithPostedCancel)
{
    CTestDialog dlg(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(dlg.m_bOkRan);
    AfxDeleteTempMaps();
}

TEST(DialogWindowTest, MissingTemplateFails)
{
    // 4321 names no template in the resources, so DoModal fails with -1 and no window is attached.
    CDialog dlg(4321);
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST(DialogWindowTest, ModelessDialogLivesUntilDestroyed)
{
    CTestDialog dlg(0);
    ASSERT_TRUE(dlg.Create(IDD_TEST_DIALOG));
    EXPECT_TRUE(dlg.m_bInitRan);
    CString text;
    dlg.m_edit.GetWindowText(text);
    EXPECT_EQ(text, "文本");
    // Sent rather than posted, so OnOK has run before the next check.
    SendMessageA(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(dlg.m_bOkRan);
    EXPECT_TRUE(IsWindow(dlg)) << "a modeless dialog is only hidden by OK";
    EXPECT_FALSE(dlg.IsWindowVisible());
    EXPECT_TRUE(dlg.DestroyWindow());
    EXPECT_EQ(dlg.m_hWnd, nullptr);
    AfxDeleteTempMaps();
}

} // namespace
