// A started program in the test process: the application object's start-up
// with a recovery folder of the test's own, the message-box and file-dialog
// hooks answering from queues, and helpers that drive the frame by messages.
#pragma once

#include "canvas/CBasicEdit.h"
#include "document/MapExportWalk.h"
#include "frame/CMainFrame.h"
#include "frame/CMapApp.h"
#include "frame/FrameIds.h"
#include "framework/AfxMessageBox.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace frame_test {

struct Asked {
    std::string text, caption;
    UINT type;
    HWND owner;
};

// Every message box and file dialog goes to the queues; an unexpected
// question is answered with Cancel and a dialog nobody prepared is cancelled.
class DialogAnswers {
public:
    DialogAnswers()
    {
        m_oldBox = AfxSetMessageBoxHook([this](HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
            asked.push_back({text ? text : "", caption ? caption : "", type, owner});
            if (answers.empty())
                return IDCANCEL;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        });
        m_oldDialog = AfxSetFileDialogHook([this](bool bOpen, OPENFILENAMEA* ofn) {
            dialogs.push_back(
                {bOpen, ofn->lpstrFilter ? ofn->lpstrFilter : "", ofn->lpstrFile ? ofn->lpstrFile : ""});
            if (paths.empty())
                return FALSE;
            lstrcpynA(ofn->lpstrFile, paths.front().c_str(), static_cast<int>(ofn->nMaxFile));
            paths.pop_front();
            ofn->nFilterIndex = filterIndex;
            return TRUE;
        });
    }
    ~DialogAnswers()
    {
        AfxSetMessageBoxHook(m_oldBox);
        AfxSetFileDialogHook(m_oldDialog);
    }

    struct Dialog {
        bool bOpen;
        std::string filter;      // up to the first separator
        std::string defaultName; // what the dialog proposed
    };
    std::deque<int> answers;
    std::vector<Asked> asked;
    std::deque<std::string> paths;
    std::vector<Dialog> dialogs;
    DWORD filterIndex = 1;

private:
    AfxMessageBoxHook m_oldBox;
    AfxFileDialogHook m_oldDialog;
};

class FrameTest : public ::testing::Test {
protected:
    void SetUp() override { StartProgram(""); }
    void TearDown() override { StopProgram(); }

    // The program's start-up with a command line; leftover recovery files
    // are put into RecoveryFolder() before.
    void StartProgram(const char* pszCommandLine)
    {
        m_commandLine.assign(pszCommandLine, pszCommandLine + strlen(pszCommandLine) + 1);
        app = NewApp();
        app->SetRecoveryFolder(RecoveryFolder().c_str());
        app->m_lpCmdLine = m_commandLine.data();
        ASSERT_TRUE(app->InitInstance());
        frame = app->GetMainFrame();
        ASSERT_NE(frame, nullptr);
        // The start's last steps wait for the message loop, as they do in the program.
        testing_support::PumpMessages();
    }
    void StopProgram()
    {
        if (frame != nullptr && ::IsWindow(frame->m_hWnd))
            frame->DestroyWindow(); // no questions: the test decides what is saved
        frame = nullptr;
        app.reset();
    }
    virtual std::unique_ptr<CMapApp> NewApp() { return std::make_unique<CMapApp>(); }

    std::string RecoveryFolder() const { return dir.File("recovery"); }
    CMapView& View() const { return *frame->GetActiveMapView(); }
    LRESULT Command(UINT nId) { return frame->SendMessage(WM_COMMAND, nId, 0); }
    LRESULT Bar(int nPage, int nItem) { return frame->SendMessage(WM_BAR_COMMAND, nItem, nPage); }

    // Child topics under the selection, each typed as the given text.
    void AddTopics(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            CMapTreeNode* pParent = View().GetSelectedTopic();
            Command(ID_INSERT_CHILD_TOPIC);
            CMapTreeNode* pTopic = View().GetSelectedTopic();
            ASSERT_NE(pTopic, pParent);
            View().SetTopicText(pTopic, text, CMapBase::EncodeTopicText(text, pTopic->m_crText));
            View().PushSnapshot();
        }
    }
    // Child topics under the selection, each typed as a user types: a new
    // topic, F2 on the map, the text's bytes as characters to the in-place
    // editor (its whole text is selected, so typing replaces it), Enter.
    void TypeTopics(std::initializer_list<const char*> texts)
    {
        for (const char* text : texts) {
            Command(ID_INSERT_CHILD_TOPIC);
            View().SendMessage(WM_KEYDOWN, VK_F2, 1);
            CBasicEdit* pEdit = View().GetEditor();
            ASSERT_NE(pEdit, nullptr) << text;
            ASSERT_TRUE(pEdit->HasSelection()) << text;
            for (const char* p = text; *p != '\0'; ++p)
                pEdit->SendMessage(WM_CHAR, static_cast<unsigned char>(*p), 1);
            pEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
            ASSERT_EQ(View().GetEditor(), nullptr) << text;
        }
    }
    // Every topic's text, the central topic first.
    std::vector<std::string> Topics() const
    {
        std::vector<std::string> texts;
        ForEachExportedTopic(View(), [&texts, this](const CMapTreeNode* pTopic, int) {
            texts.push_back(View().GetTopicText(pTopic).GetString());
        });
        return texts;
    }
    // A key pressed on the map with Ctrl held, as the keyboard state says.
    // The format page opened from the caption bar's "格式", then a press on
    // the arrow of the command bar's button nButton, as the mouse gives it.
    void PressFormatArrow(int nButton)
    {
        CCaptionBar& caption = frame->GetCaptionBar();
        const CPoint word = CRect(caption.GetWordRect(3)).CenterPoint();
        caption.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(word.x, word.y));
        CCommandBar& bar = frame->GetCommandBar();
        // the buttons take their places when the page is drawn
        bar.RedrawWindow(nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        testing_support::PumpMessages();
        const CPoint arrow = CRect(bar.GetButtonRect(nButton)).CenterPoint();
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(arrow.x, arrow.y));
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(arrow.x, arrow.y));
        testing_support::PumpMessages();
    }
    void CtrlKey(UINT nKey) { testing_support::PressKey(View().m_hWnd, nKey, testing_support::KEY_CTRL); }
    CString TabLabel() { return frame->GetTabStrip().GetItemText(frame->GetTabStrip().GetCurSel()); }
    CString TabTooltip() { return frame->GetTabStrip().GetItemTooltipText(frame->GetTabStrip().GetCurSel()); }

    testing_support::TempDir dir;
    DialogAnswers dialogs;
    std::unique_ptr<CMapApp> app;
    CMainFrame* frame = nullptr;

private:
    std::vector<char> m_commandLine;
};

// The test program's own path, to start it again as a child process.
inline std::string ThisProgram()
{
    char path[MAX_PATH] = {};
    ::GetModuleFileNameA(nullptr, path, sizeof(path));
    return path;
}

inline bool FileExists(const std::string& path)
{
    return ::GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

} // namespace frame_test
