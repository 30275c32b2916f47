/*
 * Tests the editing commands CHtmlDocument::ExecCommand runs on a note's selection. Helpers find a
 * text node by its exact text, set the selection ends as node and offset pairs, and build VARIANT
 * arguments. Table rows give the body, the range, the command, an argument factory, the expected
 * return and the body afterwards. Later tests chain commands on one selection, select a picture as
 * a control, and answer the picture dialog through a hook. Others save to a temporary folder and
 * select backwards or across blocks.
 */
#include "NoteTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using note_tests::NoteFixture;

namespace {

// Walks the tree in document order with NextInTree bounded by the root. Returns the first text
// node whose text matches exactly, or null when none does.
CNoteNode* TextNode(const NoteFixture& f, const wchar_t* text)
{
    CNoteNode* root = f.note->GetRoot();
    for (CNoteNode* n = root; n != nullptr; n = n->NextInTree(root)) {
        if (n->IsText() && n->GetText() == text)
            return n;
    }
    return nullptr;
}

// Offsets count wide characters within each text node, so 6 to 11 in L"hello world" covers
// "world". The selection is reset first so nothing from an earlier one carries over.
void Select(NoteFixture& f, const wchar_t* from, size_t fromOffset, const wchar_t* to, size_t toOffset)
{
    CNoteSelection& sel = f.note->Selection();
    sel = CNoteSelection();
    sel.start.node = TextNode(f, from);
    sel.start.offset = fromOffset;
    sel.end.node = TextNode(f, to);
    sel.end.offset = toOffset;
    ASSERT_TRUE(sel.start.node && sel.end.node);
}

VARIANT Text(const char* text)
{
    VARIANT v;
    VariantInit(&v);
    TextToVariant(v, text);
    return v;
}

VARIANT Number(long n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

// arg is a factory function, so each row builds a fresh VARIANT when the command runs and the
// table stays a constant array.
struct EditCase {
    const char* body;
    const wchar_t *from, *to;
    size_t fromOffset, toOffset;
    UINT cmd;
    VARIANT (*arg)();
    BOOL ok;
    const char* result;
};

VARIANT None()
{
    VARIANT v;
    VariantInit(&v);
    return v;
}
// RGB puts red in the low byte, giving 0x0000FF. The expected FONT color=#FF0000 shows the number
// is rewritten in red-green-blue order.
VARIANT Red()
{
    return Number(RGB(255, 0, 0));
}
VARIANT Yellow()
{
    return Text("#FFFF00");
}
// A colour with a space and an attribute-like tail is refused, and the body is left as it was.
VARIANT Hostile()
{
    return Text("red onmouseover=x()");
}
VARIANT Five()
{
    return Text("5");
}
// Size 5 is accepted, while 8 is refused.
VARIANT Eight()
{
    return Number(8);
}
VARIANT LocalPicture()
{
    return Text("C:\\notes\\p.png");
}
// CMD_IMAGE accepts a local path but refuses a remote address.
VARIANT RemotePicture()
{
    return Text("http://tracker/p.gif");
}
VARIANT Pasted()
{
    return Text("<I>粘</I><SCRIPT>x()</SCRIPT>");
}

using C = CHtmlDocument;

TEST(NoteEditingTest, CommandsChangeTheSelectedTextOnly)
{
    const EditCase cases[] = {
        {"<DIV>hello world</DIV>", L"hello world", L"hello world", 6, 11, C::CMD_BOLD, None, TRUE,
         "<DIV>hello <B>world</B></DIV>"},
        {"<DIV>ab<I>cd</I>ef</DIV>", L"ab", L"ef", 1, 1, C::CMD_BOLD, None, TRUE,
         "<DIV>a<B>b</B><I><B>cd</B></I><B>e</B>f</DIV>"},
        // all of it bold already: bold comes off the selection, and only there
        {"<DIV><B>abc</B></DIV>", L"abc", L"abc", 1, 2, C::CMD_BOLD, None, TRUE,
         "<DIV><B>a</B>b<B>c</B></DIV>"},
        {"<DIV><STRONG><U>ab</U>c</STRONG></DIV>", L"ab", L"c", 1, 1, C::CMD_BOLD, None, TRUE,
         "<DIV><STRONG><U>a</U></STRONG><U>b</U>c</DIV>"},
        {"<DIV><EM>x</EM>y</DIV>", L"x", L"x", 0, 1, C::CMD_ITALIC, None, TRUE, "<DIV>xy</DIV>"},
        {"<DIV>x</DIV>", L"x", L"x", 0, 1, C::CMD_ITALIC, None, TRUE, "<DIV><I>x</I></DIV>"},
        {"<DIV>x</DIV>", L"x", L"x", 0, 1, C::CMD_FORE_COLOR, Red, TRUE,
         "<DIV><FONT color=#FF0000>x</FONT></DIV>"},
        {"<DIV>x</DIV>", L"x", L"x", 0, 1, C::CMD_FORE_COLOR, Hostile, FALSE, "<DIV>x</DIV>"},
        {"<DIV>x</DIV>", L"x", L"x", 0, 1, C::CMD_BACK_COLOR, Yellow, TRUE,
         "<DIV><FONT style=\"BACKGROUND-COLOR: #FFFF00\">x</FONT></DIV>"},
        {"<DIV>x</DIV>", L"x", L"x", 0, 1, C::CMD_FONT_SIZE, Five, TRUE, "<DIV><FONT size=5>x</FONT></DIV>"},
        {"<DIV>x</DIV>", L"x", L"x", 0, 1, C::CMD_FONT_SIZE, Eight, FALSE, "<DIV>x</DIV>"},
        {"<DIV><FONT color=red><B>ab</B>c</FONT>d</DIV>", L"ab", L"c", 1, 1, C::CMD_REMOVE_FORMAT, None, TRUE,
         "<DIV><FONT color=red><B>a</B></FONT>bcd</DIV>"},
        // a caret selects no text: formats change nothing
        {"<DIV>x</DIV>", L"x", L"x", 1, 1, C::CMD_BOLD, None, FALSE, "<DIV>x</DIV>"},
        // insertions replace the selection, or go in at the caret
        {"<DIV>ab</DIV>", L"ab", L"ab", 1, 1, C::CMD_HORIZONTAL_LINE, None, TRUE, "<DIV>a<HR>b</DIV>"},
        {"<DIV>abc</DIV>", L"abc", L"abc", 1, 2, C::CMD_HORIZONTAL_LINE, None, TRUE, "<DIV>a<HR>c</DIV>"},
        {"<DIV>ab</DIV>", L"ab", L"ab", 2, 2, C::CMD_IMAGE, LocalPicture, TRUE,
         "<DIV>ab<IMG src=\"C:\\notes\\p.png\"></DIV>"},
        {"<DIV>ab</DIV>", L"ab", L"ab", 2, 2, C::CMD_IMAGE, RemotePicture, FALSE, "<DIV>ab</DIV>"},
        {"<DIV>abc</DIV><DIV>de</DIV>", L"abc", L"de", 1, 1, C::CMD_PASTE, Pasted, TRUE,
         "<DIV>a<I>&#x7C98;</I>e</DIV>"}, // the two blocks join
    };
    // Failing rows expect the body unchanged, so a refused command must not leave a partial edit.
    for (const EditCase& c : cases) {
        NoteFixture f(c.body);
        Select(f, c.from, c.fromOffset, c.to, c.toOffset);
        EXPECT_EQ(f.doc.ExecCommand(c.cmd, c.arg(), TRUE), c.ok) << c.body << " cmd " << c.cmd;
        EXPECT_EQ(f.Body(), c.result) << c.body << " cmd " << c.cmd;
    }
}

TEST(NoteEditingTest, AFormatKeepsTheSelectionForTheNextCommand)
{
    // After each format the selection still covers "two", so the next command wraps the same text.
    // The nesting follows command order: B, then I, then FONT.
    NoteFixture f("<DIV>one two</DIV>");
    Select(f, L"one two", 4, L"one two", 7);
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_BOLD, None(), TRUE));
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_ITALIC, None(), TRUE));
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_FORE_COLOR, Text("blue"), TRUE));
    EXPECT_EQ(f.Body(), "<DIV>one <B><I><FONT color=blue>two</FONT></I></B></DIV>");
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_BOLD, None(), TRUE));
    EXPECT_EQ(f.Body(), "<DIV>one <I><FONT color=blue>two</FONT></I></DIV>");
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_REMOVE_FORMAT, None(), TRUE));
    EXPECT_EQ(f.Body(), "<DIV>one two</DIV>");
}

TEST(NoteEditingTest, PixelFontSizeTurnsTheFontSizeIntoAStyle)
{
    NoteFixture f("<DIV><B>abc</B></DIV>");
    Select(f, L"abc", 0, L"abc", 3);
    // The pixel size becomes a FONT with a FONT-SIZE style, placed inside the existing B.
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_FONT_SIZE_PIXELS, Number(12), TRUE));
    EXPECT_EQ(f.Body(), "<DIV><B><FONT style=\"FONT-SIZE: 12px\">abc</FONT></B></DIV>");
    // with only a caret the font-size command fails, and so does this one
    f.note->SetCaret(TextNode(f, L"abc"), 1);
    EXPECT_FALSE(f.doc.ExecCommand(C::CMD_FONT_SIZE_PIXELS, Number(12), TRUE));
}

TEST(NoteEditingTest, ASelectedPictureIsReplacedByThePaste)
{
    NoteFixture f("<DIV>a<IMG src=p.png>b</DIV>");
    // SelectControl selects the IMG as a whole, and PasteHTML replaces that element.
    f.note->SelectControl(f.Find("IMG").GetNode());
    EXPECT_STREQ(f.doc.GetSelectedElement(FALSE).GetTagName(), "IMG");
    EXPECT_TRUE(f.doc.PasteHTML("<HR>"));
    EXPECT_EQ(f.Body(), "<DIV>a<HR>b</DIV>");
    f.note->SetCaret(TextNode(f, L"b"), 0);
    EXPECT_FALSE(f.doc.GetSelectedElement(FALSE).IsValid()); // a caret holds no text
    // TRUE falls back to the element holding the caret, here the DIV.
    EXPECT_STREQ(f.doc.GetSelectedElement(TRUE).GetTagName(), "DIV");
}

} // namespace

namespace {

TEST(NoteEditingTest, PictureCommandAsksForAFileAndSaveWritesTheNote)
{
    NoteFixture f("<DIV>ab</DIV>");
    f.note->SetCaret(TextNode(f, L"ab"), 2);
    int asked = 0;
    const char* answer = "C:\\pictures\\图.png";
    // The hook stands in for the open-file dialog. It counts calls and copies the answer into the
    // caller's buffer, bounded by nMaxFile. It returns FALSE to act as a cancel.
    AfxFileDialogHook old = AfxSetFileDialogHook([&](bool open, OPENFILENAMEA* ofn) {
        ++asked;
        EXPECT_TRUE(open);
        if (answer == nullptr)
            return FALSE;
        lstrcpynA(ofn->lpstrFile, answer, static_cast<int>(ofn->nMaxFile));
        return TRUE;
    });
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_IMAGE, Number(0), TRUE));
    answer = nullptr; // cancelled
    EXPECT_FALSE(f.doc.ExecCommand(C::CMD_IMAGE, Number(0), TRUE));
    // Without UI the hook is not called, so only the first two commands reach it.
    EXPECT_FALSE(f.doc.ExecCommand(C::CMD_IMAGE, Number(0), FALSE)); // not asked without UI
    // The earlier hook is restored before the checks.
    AfxSetFileDialogHook(old);
    EXPECT_EQ(asked, 2);
    // Only the first picture was inserted, its non-ASCII path character written as a reference.
    EXPECT_EQ(f.Body(), "<DIV>ab<IMG src=\"C:\\pictures\\&#x56FE;.png\"></DIV>");

    testing_support::TempDir dir;
    std::string path = dir.File("sample.htm");
    // CMD_SAVE_AS takes the path as text and writes exactly the bytes GetHTML returns. A folder
    // that does not exist makes it fail.
    EXPECT_TRUE(f.doc.ExecCommand(C::CMD_SAVE_AS, Text(path.c_str()), TRUE));
    std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), f.doc.GetHTML().GetString());
    EXPECT_FALSE(f.doc.ExecCommand(C::CMD_SAVE_AS, Text(dir.File("no\\such\\folder\\x.htm").c_str()), TRUE));
}

} // namespace

namespace {

TEST(NoteEditingTest, SelectionsMadeBackwardsAndAcrossElements)
{
    struct Case {
        const char* body;
        const wchar_t *from, *to;
        size_t fromOffset, toOffset;
        UINT cmd;
        const char* result;
    } cases[] = {
        // the user dragged from right to left
        {"<DIV>hello world</DIV>", L"hello world", L"hello world", 11, 6, C::CMD_BOLD,
         "<DIV>hello <B>world</B></DIV>"},
        {"<DIV>ab</DIV><DIV>cd</DIV>", L"cd", L"ab", 1, 1, C::CMD_ITALIC,
         "<DIV>a<I>b</I></DIV><DIV><I>c</I>d</DIV>"},
        // a range from one block into the next leaves one block
        {"<DIV>ab</DIV><DIV>cd</DIV>", L"cd", L"ab", 1, 1, C::CMD_HORIZONTAL_LINE, "<DIV>a<HR>d</DIV>"},
        {"<DIV><B>ab</B></DIV><DIV>cd</DIV><DIV>ef</DIV>", L"ab", L"ef", 1, 1, C::CMD_HORIZONTAL_LINE,
         "<DIV><B>a<HR></B>f</DIV>"},
        {"<TABLE><TBODY><TR><TD>ab</TD><TD>cd</TD></TR></TBODY></TABLE>", L"ab", L"cd", 1, 1,
         C::CMD_HORIZONTAL_LINE, "<TABLE><TBODY><TR><TD>a<HR></TD><TD>d</TD></TR></TBODY></TABLE>"},
        // whole elements inside the range go with the text around them
        {"<DIV>a<IMG src=p.png><B>b</B>c</DIV>", L"a", L"c", 0, 1, C::CMD_HORIZONTAL_LINE, "<DIV><HR></DIV>"},
        {"<DIV>x<TABLE><TR><TD>1</TD></TR></TABLE>y</DIV>", L"x", L"y", 1, 0, C::CMD_HORIZONTAL_LINE,
         "<DIV>x<HR>y</DIV>"},
    };
    for (const Case& c : cases) {
        NoteFixture f(c.body);
        Select(f, c.from, c.fromOffset, c.to, c.toOffset);
        // Every command here is given Number(0) as its argument.
        EXPECT_TRUE(f.doc.ExecCommand(c.cmd, Number(0), TRUE)) << c.body;
        EXPECT_EQ(f.Body(), c.result) << c.body;
    }
}

} // namespace
