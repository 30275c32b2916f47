// Text pasted from the system clipboard, on both roads a user takes: Ctrl+V
// in the in-place editor, and the frame's paste of text as topics.
#include "FrameFixture.h"

#include "canvas/EditTestSupport.h"

#include <cstring>
#include <functional>

using namespace frame_test;

namespace {

// A CF_TEXT block of exactly the text's bytes with no terminating zero, as
// a program that does not terminate its text leaves it, and more text in
// the memory right after the block: the block is shrunk in place out of a
// larger one. Wine terminates text as it is set, so the block's last byte
// is written again afterwards.
void PutUnterminatedText(HWND hOwner, const std::string& text)
{
    const SIZE_T larger = 4096;
    HGLOBAL hMem = ::GlobalAlloc(GMEM_MOVEABLE, larger);
    ASSERT_NE(hMem, nullptr);
    std::memset(::GlobalLock(hMem), 'x', larger);
    ::GlobalUnlock(hMem);
    hMem = ::GlobalReAlloc(hMem, text.size(), GMEM_MOVEABLE);
    ASSERT_NE(hMem, nullptr);
    ASSERT_TRUE(::OpenClipboard(hOwner));
    ::EmptyClipboard();
    ASSERT_NE(::SetClipboardData(CF_TEXT, hMem), nullptr);
    ::CloseClipboard();
    std::memcpy(::GlobalLock(hMem), text.data(), text.size());
    ::GlobalUnlock(hMem);
    ASSERT_EQ(::GlobalSize(hMem), text.size());
}

} // namespace

TEST_F(FrameTest, APasteTakesNoByteBeyondTheClipboardsBlock)
{
    const std::string text = "剪贴板文字"; // ten bytes
    struct Road {
        const char* name;
        std::function<void()> paste;
    } const roads[] = {
        {"Ctrl+V in the in-place editor",
         [&] {
             Command(ID_INSERT_CHILD_TOPIC);
             View().SendMessage(WM_KEYDOWN, VK_F2, 1);
             CBasicEdit* pEdit = View().GetEditor();
             ASSERT_NE(pEdit, nullptr);
             PutUnterminatedText(View().m_hWnd, text);
             SetModifiers(true, false);
             pEdit->SendMessage(WM_KEYDOWN, 'V', 1);
             SetModifiers(false, false);
             pEdit->SendMessage(WM_KEYDOWN, VK_RETURN, 1);
         }},
        {"the paste of text as topics",
         [&] {
             PutUnterminatedText(View().m_hWnd, text);
             Command(ID_EDIT_PASTE_TEXT);
         }},
    };
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        View().SelectTopic(View().GetRightRoot());
        const size_t before = Topics().size();
        road.paste();
        EXPECT_EQ(Topics().size(), before + 1);
        EXPECT_EQ(Bytes(View().GetTopicText(View().GetSelectedTopic())), text);
    }
}
