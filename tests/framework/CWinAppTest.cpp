// The application object's profile in the registry and its recent-file list.
#include "framework/CWinApp.h"
#include "framework/AfxMessageBox.h"

#include <gtest/gtest.h>

namespace {

// The company key passed to SetRegistryKey. The fixture deletes its whole tree under
// HKEY_CURRENT_USER\Software before and after each test, so every run starts from an empty
// profile.
const char kCompany[] = "QuillmereFrameworkTest";

class CWinAppTest : public testing::Test {
protected:
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuillmereFrameworkTest"); }
    void TearDown() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\QuillmereFrameworkTest"); }
};

TEST_F(CWinAppTest, RecentFileListSurvivesARestartOfTheApplication)
{
    {
        CWinApp app("Quillmere");
        app.SetRegistryKey(kCompany);
        // The argument is the list's capacity, so GetSize reports four places even while they are
        // empty.
        app.LoadStdProfileSettings(4);
        ASSERT_TRUE(app.m_pRecentFileList);
        EXPECT_EQ(app.m_pRecentFileList->GetSize(), 4);
        // Six names go into four places. "C:\\B.QLMR" matches "C:\\b.qlmr" without regard to case,
        // so it moves that entry to the top with the new spelling; a.qlmr already fell off when
        // e.qlmr was added.
        for (const char* path :
             {"C:\\a.qlmr", "C:\\b.qlmr", "C:\\c.qlmr", "C:\\d.qlmr", "C:\\e.qlmr", "C:\\B.QLMR"})
            app.AddToRecentFileList(path);
        // ExitInstance saves the list to the registry, and a second application object then reads
        // it back as it would after a restart.
        app.ExitInstance();
    }
    CWinApp app("Quillmere");
    app.SetRegistryKey(kCompany);
    app.LoadStdProfileSettings(4);
    CRecentFileList& list = *app.m_pRecentFileList;
    // Newest first; adding a listed name again moves it up; the oldest fell off.
    EXPECT_EQ(list[0], "C:\\B.QLMR");
    EXPECT_EQ(list[1], "C:\\e.qlmr");
    EXPECT_EQ(list[2], "C:\\d.qlmr");
    EXPECT_EQ(list[3], "C:\\c.qlmr");
    // Entries are stored as File1, File2 and so on, with File1 holding the newest.
    EXPECT_EQ(app.GetProfileString("Recent File List", "File1"), "C:\\B.QLMR");
}

TEST_F(CWinAppTest, RemovedEntriesLeaveNoStaleValues)
{
    {
        CWinApp app("Quillmere");
        app.SetRegistryKey(kCompany);
        app.LoadStdProfileSettings(3);
        app.AddToRecentFileList("C:\\a.qlmr");
        app.AddToRecentFileList("C:\\b.qlmr");
        // Saving a second time with one entry fewer checks that the save removes the File2 value
        // written the first time.
        app.ExitInstance();
        app.m_pRecentFileList->Remove(0);
        app.ExitInstance();
    }
    CWinApp app("Quillmere");
    app.SetRegistryKey(kCompany);
    app.LoadStdProfileSettings(3);
    EXPECT_EQ((*app.m_pRecentFileList)[0], "C:\\a.qlmr");
    EXPECT_TRUE((*app.m_pRecentFileList)[1].IsEmpty());
    EXPECT_EQ(app.GetProfileString("Recent File List", "File2", "none"), "none");
}

TEST_F(CWinAppTest, ProfileValuesRoundTripUnderTheProductKey)
{
    CWinApp app("Quillmere");
    // Without a registry key, writes fail and reads return the default.
    EXPECT_FALSE(app.WriteProfileString("S", "k", "v")) << "no registry key yet";
    EXPECT_EQ(app.GetProfileString("S", "k", "default"), "default");
    app.SetRegistryKey(kCompany);
    // The profile name becomes the application's name, which is the key under the company key.
    EXPECT_STREQ(app.m_pszProfileName, "Quillmere");
    EXPECT_TRUE(app.WriteProfileString("S", "k", "中文值"));
    EXPECT_EQ(app.GetProfileString("S", "k"), "中文值");
    EXPECT_TRUE(app.WriteProfileInt("S", "n", -3));
    // GetProfileInt returns an unsigned value, so -3 comes back intact only after casting back to
    // int.
    EXPECT_EQ(static_cast<int>(app.GetProfileInt("S", "n", 0)), -3);
    // A value of the wrong type counts as missing and yields the default.
    EXPECT_EQ(app.GetProfileInt("S", "k", 9), 9u) << "a string is no number";
    HKEY hKey = nullptr;
    // Confirms the layout Software\company\application\section.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\QuillmereFrameworkTest\\Quillmere\\S", 0, KEY_READ,
                            &hKey),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
    // A null value deletes the entry, and a null entry deletes the whole section, so both the
    // string and the number fall back to their defaults.
    EXPECT_TRUE(app.WriteProfileString("S", "k", nullptr));
    EXPECT_EQ(app.GetProfileString("S", "k", "gone"), "gone");
    EXPECT_TRUE(app.WriteProfileString("S", nullptr, nullptr));
    EXPECT_EQ(app.GetProfileInt("S", "n", 7), 7u);
}

// Records the name it is asked to open; m_bOpens chooses between a non-null pointer and null as
// the result.
class COpeningApp : public CWinApp {
public:
    bool m_bOpens = true;
    CString m_strOpened;
    CDocument* OpenDocumentFile(LPCSTR lpszFileName) override
    {
        m_strOpened = lpszFileName;
        return m_bOpens ? reinterpret_cast<CDocument*>(1) : nullptr;
    }
};

TEST_F(CWinAppTest, RecentFileCommandsOpenTheEntryAndDropFailures)
{
    COpeningApp app;
    app.LoadStdProfileSettings(4);
    app.AddToRecentFileList("C:\\x.qlmr");
    app.AddToRecentFileList("C:\\y.qlmr");
    // Command ids count from ID_FILE_MRU_FILE1 for the newest entry, so +1 opens the second entry,
    // x.qlmr.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ(app.m_strOpened, "C:\\x.qlmr");
    EXPECT_EQ((*app.m_pRecentFileList)[1], "C:\\x.qlmr") << "kept when it opened";
    app.m_bOpens = false;
    // Opening the first entry, y.qlmr, fails and that entry is removed, which moves x.qlmr to
    // index 0.
    EXPECT_TRUE(app.OnCmdMsg(ID_FILE_MRU_FILE1, CN_COMMAND, nullptr, nullptr));
    EXPECT_EQ((*app.m_pRecentFileList)[0], "C:\\x.qlmr") << "dropped when it failed";
    // A command for a place with no entry is not handled, so OnCmdMsg returns FALSE.
    EXPECT_FALSE(app.OnCmdMsg(ID_FILE_MRU_FILE1 + 3, CN_COMMAND, nullptr, nullptr)) << "an empty place";
}

TEST_F(CWinAppTest, OneApplicationAtATime)
{
    // The application object becomes the global app and thread when constructed and clears both
    // when destroyed, so only one may exist at a time.
    EXPECT_EQ(AfxGetApp(), nullptr);
    {
        CWinApp app("Quillmere");
        EXPECT_EQ(AfxGetApp(), &app);
        EXPECT_STREQ(AfxGetAppName(), "Quillmere");
        EXPECT_EQ(AfxGetThread(), &app);
    }
    EXPECT_EQ(AfxGetApp(), nullptr);
    EXPECT_EQ(AfxGetThread(), nullptr);
}

} // namespace
