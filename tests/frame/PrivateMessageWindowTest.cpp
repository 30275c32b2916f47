// The frame's private messages that carry a pointer: acted on when this
// thread sends them, as the bars, the popups and the maps do; ignored when
// they are posted, or sent from another thread or another process, whose
// pointer may point anywhere.
#include "FrameFixture.h"

#include <atomic>
#include <thread>

using namespace frame_test;

namespace {

// Run by the test below in a process of its own: sends the frame named in
// the environment each message listed there ("message wParam lParam;"),
// the lParam an address in the frame's process, then each message with an
// address that is nothing there.
TEST(ForeignSender, DISABLED_SendsPointerMessagesToTheFrame)
{
    char text[1024] = {};
    ASSERT_GT(::GetEnvironmentVariableA("QUILLMERE_TEST_FRAME", text, sizeof(text)), 0u);
    const HWND hFrame = reinterpret_cast<HWND>(static_cast<INT_PTR>(_strtoi64(text, nullptr, 10)));
    ASSERT_GT(::GetEnvironmentVariableA("QUILLMERE_TEST_MESSAGES", text, sizeof(text)), 0u);
    std::vector<std::pair<UINT, WPARAM>> messages;
    std::vector<LPARAM> addresses;
    unsigned message = 0;
    unsigned long long wParam = 0, lParam = 0;
    int used = 0;
    for (const char* p = text; sscanf(p, "%u %llu %llu;%n", &message, &wParam, &lParam, &used) == 3;
         p += used) {
        messages.push_back({message, static_cast<WPARAM>(wParam)});
        addresses.push_back(static_cast<LPARAM>(lParam));
    }
    ASSERT_FALSE(messages.empty());
    const LPARAM nowhere = static_cast<LPARAM>(0xDEAD00000000LL); // mapped to nothing
    for (LPARAM address : {LPARAM(0), nowhere}) {
        for (size_t i = 0; i < messages.size(); ++i) {
            DWORD_PTR result = 0;
            EXPECT_NE(::SendMessageTimeoutA(hFrame, messages[i].first, messages[i].second,
                                            address != 0 ? address : addresses[i], SMTO_NORMAL, 10000,
                                            &result),
                      0)
                << "the frame did not answer message " << messages[i].first;
        }
    }
}

class PrivateMessageTest : public FrameTest {
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        AddTopics({"原来的主题"});
        for (std::string* path : {&m_strMap, &m_strOtherMap}) {
            *path = dir.File(path == &m_strMap ? "别处的图.qlmr" : "又一张图.qlmr");
            CMapView other;
            other.InsertTopicByKind(other.GetRightRoot(), "别处的主题", 9);
            ASSERT_TRUE(other.SaveMapFile(path->c_str()));
        }
    }

    // What the messages below would change.
    struct State {
        std::string tab, notebook, face;
        size_t topics;
        bool operator==(const State& o) const
        {
            return tab == o.tab && notebook == o.notebook && face == o.face && topics == o.topics;
        }
    };
    State Now()
    {
        return {TabLabel().GetString(), frame->GetNotebookPanelText().GetString(),
                View().GetSelectedTopic()->m_strFont.GetString(), Topics().size()};
    }

    // Each message with a good pointer to what it carries.
    struct Message {
        UINT message;
        WPARAM wParam;
        std::string text;
    };
    std::vector<Message> Messages() const
    {
        return {{WM_MAP_FRAME_REQUEST, 2, "别人的笔记"},
                {WM_BAR_APPLY_FORMAT, FORMAT_FONT_FACE, "黑体"},
                {WM_APPLY_FORMAT, FORMAT_FONT_FACE, "楷体"},
                {WM_OPEN_RECENT_FILE, 0, m_strMap},
                {WM_OPEN_DOCUMENT_REQUEST, 0, m_strOtherMap}};
    }

    std::string m_strMap, m_strOtherMap;
};

} // namespace

// The same messages sent by this thread do their work: the control for the
// cases that must do nothing.
TEST_F(PrivateMessageTest, SentByThisThreadTheyAreCarriedOut)
{
    for (const Message& m : Messages()) {
        SCOPED_TRACE(m.message);
        const State before = Now();
        dialogs.answers = {IDNO}; // the map opened over the changed one is not saved
        frame->SendMessage(m.message, m.wParam, reinterpret_cast<LPARAM>(m.text.c_str()));
        EXPECT_FALSE(Now() == before);
    }
}

TEST_F(PrivateMessageTest, PostedOrSentFromAnotherThreadTheyDoNothing)
{
    for (const Message& m : Messages()) {
        SCOPED_TRACE(m.message);
        const State before = Now();
        const LPARAM text = reinterpret_cast<LPARAM>(m.text.c_str());
        frame->PostMessage(m.message, m.wParam, text);
        testing_support::PumpMessages();
        EXPECT_TRUE(Now() == before) << "posted";

        std::atomic<bool> done{false};
        std::thread sender([&] {
            ::SendMessageA(frame->m_hWnd, m.message, m.wParam, text);
            done = true;
        });
        while (!done) {
            testing_support::PumpMessages();
            ::Sleep(5);
        }
        sender.join();
        EXPECT_TRUE(Now() == before) << "sent from another thread";
    }
}

// Another process can send the message numbers with any address, also one
// that points at text in the frame's process: the frame answers and lives
// on, its map untouched.
TEST_F(PrivateMessageTest, SentFromAnotherProcessTheyDoNothing)
{
    const State before = Now();
    ::SetEnvironmentVariableA("QUILLMERE_TEST_FRAME",
                              std::to_string(reinterpret_cast<INT_PTR>(frame->m_hWnd)).c_str());
    const std::vector<Message> messages = Messages();
    std::string list;
    for (const Message& m : messages)
        list += std::to_string(m.message) + " " + std::to_string(m.wParam) + " " +
                std::to_string(reinterpret_cast<UINT_PTR>(m.text.c_str())) + ";";
    ::SetEnvironmentVariableA("QUILLMERE_TEST_MESSAGES", list.c_str());
    std::string command = "\"" + ThisProgram() +
                          "\" --gtest_also_run_disabled_tests "
                          "--gtest_filter=ForeignSender.DISABLED_SendsPointerMessagesToTheFrame";
    STARTUPINFOA si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    ASSERT_TRUE(
        ::CreateProcessA(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
    while (::MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, 60000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1)
        testing_support::PumpMessages();
    DWORD code = 1;
    ::GetExitCodeProcess(pi.hProcess, &code);
    ::CloseHandle(pi.hThread);
    ::CloseHandle(pi.hProcess);
    EXPECT_EQ(code, 0u) << "the sender failed";
    EXPECT_TRUE(Now() == before);
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
}
