/*
 * Checks that a Scintilla window under code page 936 stores and returns double-byte text unchanged
 * and treats each such character as one two-byte position.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <Scintilla.h>

TEST(ScintillaWindowTest, HoldsGbkText)
{
    // The window classes must be registered before a window of class "Scintilla" can be created.
    ASSERT_TRUE(Scintilla_RegisterClasses(GetModuleHandle(nullptr)));
    HWND sci = CreateWindowExA(0, "Scintilla", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr,
                               GetModuleHandle(nullptr), nullptr);
    ASSERT_NE(sci, nullptr);
    SendMessageA(sci, SCI_SETCODEPAGE, 936, 0);
    const char text[] = "我的思维导图 notes";
    SendMessageA(sci, SCI_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
    char back[64] = {};
    LRESULT n = SendMessageA(sci, SCI_GETTEXT, sizeof(back), reinterpret_cast<LPARAM>(back));
    // The length returned excludes the NUL.
    EXPECT_EQ(n, static_cast<LRESULT>(sizeof(text) - 1));
    EXPECT_STREQ(back, text);
    // one double-byte character is one position step of two bytes
    EXPECT_EQ(SendMessageA(sci, SCI_POSITIONAFTER, 0, 0), 2);
    DestroyWindow(sci);
    Scintilla_ReleaseResources();
}
