/*
 * Tests the wrappers over note nodes: CHtmlElement, CHtmlStyle, CHtmlDocument and the
 * CHtmlStringStream reader. Each test builds a NoteFixture from markup and finds elements by tag
 * and index. It then acts through the wrappers and checks the result through f.Body() or the
 * wrappers' own getters. Default-constructed wrappers are invalid, and the calls tried on them
 * fail or return empty text; the tests check this alongside the live cases.
 */
#include "NoteTestSupport.h"
#include "notes/CHtmlStringStream.h"

#include <gtest/gtest.h>

using note_tests::NoteFixture;

namespace {

// A copy keeps its node alive after Remove detaches it from the document. The copy still writes
// its full outer HTML while the body becomes empty.
TEST(HtmlElementTest, WrappersShareTheirNodeAndOutliveItsRemoval)
{
    CHtmlElement empty;
    EXPECT_FALSE(empty.IsValid());
    EXPECT_STREQ(empty.GetTagName(), "");
    EXPECT_FALSE(empty.GetParent().IsValid());
    EXPECT_FALSE(empty.Remove());

    NoteFixture f("<DIV id=a>x<B>y</B></DIV>");
    CHtmlElement div = f.Find("DIV");
    CHtmlElement copy = div;
    copy = copy; // self-assignment keeps the reference
    EXPECT_TRUE(copy.IsValid());
    EXPECT_TRUE(div.Remove());
    EXPECT_FALSE(div.Remove()); // no longer in the document
    EXPECT_STREQ(copy.GetOuterHTML(), "<DIV id=a>x<B>y</B></DIV>");
    EXPECT_EQ(f.Body(), "");

    // a node that is not an element makes an invalid element
    CNoteNodePtr text = CNoteNode::CreateText(L"t");
    EXPECT_TRUE(CHtmlNode(text.get()).IsValid());
    EXPECT_FALSE(CHtmlElement(text.get()).IsValid());
}

// GetNextElement and GetPrevElement skip text and comment siblings. The first B has only a text
// node and a comment before it, so its previous element is empty.
TEST(HtmlElementTest, WalksToElementsAndAncestors)
{
    NoteFixture f("<DIV id=d>a<!--c--><B>b</B>t<TABLE><TR><TD><DIV id=in><B><I>i</I></B><SPAN>s</SPAN></DIV>"
                  "</TD></TR></TABLE></DIV>");
    CHtmlElement first = f.Find("B");
    EXPECT_STREQ(first.GetNextElement().GetTagName(), "TABLE"); // past a text node
    EXPECT_STREQ(first.GetPrevElement().GetTagName(), "");      // past a comment and text
    EXPECT_FALSE(f.Find("TABLE").GetNextElement().IsValid());

    // GetAncestor checks the element itself before its parents, so calling it again on the TD
    // returns that same TD. Names are matched case-sensitively against the upper-case stored tags,
    // so "td" finds nothing.
    CHtmlElement inner = f.Find("DIV", 1);
    EXPECT_STREQ(inner.GetAncestor("TD").GetTagName(), "TD");
    EXPECT_STREQ(inner.GetAncestor("TD").GetAncestor("TD").GetTagName(), "TD");
    EXPECT_FALSE(inner.GetAncestor("td").IsValid());
    EXPECT_FALSE(f.Find("DIV").GetAncestor("TD").IsValid());

    const char* formats = "<A><B><U><I><EM><STRONG><NOBR>";
    EXPECT_EQ(f.Find("I").GetAncestorNotIn(formats).GetNode(), inner.GetNode());
    EXPECT_EQ(f.Find("SPAN").GetAncestorNotIn(formats).GetNode(), f.Find("SPAN").GetNode());

    // GetChildren counts element children only. The outer DIV holds text, a comment, B, text and
    // TABLE, which gives 2. Out-of-range indexes on either side give an invalid item.
    CHtmlElementCollection children;
    EXPECT_EQ(f.Find("DIV").GetChildren(children), 2);
    EXPECT_STREQ(GetCollectionItem(1, children).GetTagName(), "TABLE");
    EXPECT_FALSE(GetCollectionItem(2, children).IsValid());
    EXPECT_FALSE(GetCollectionItem(-1, children).IsValid());
    EXPECT_EQ(CHtmlElement().GetChildren(children), 0);
}

TEST(HtmlElementTest, InsertsHtmlAtTheFourPlaces)
{
    // atStart with inside puts the markup after the opening tag, and without inside before the
    // closing tag. Without inside, atStart puts it before the element and the other case after it.
    struct Place {
        BOOL atStart, inside;
        const char* body;
    } places[] = {
        {TRUE, TRUE, "<SPAN><HR>s</SPAN><B>b</B>"},
        {FALSE, TRUE, "<SPAN>s<HR></SPAN><B>b</B>"},
        {TRUE, FALSE, "<HR><SPAN>s</SPAN><B>b</B>"},
        {FALSE, FALSE, "<SPAN>s</SPAN><HR><B>b</B>"},
    };
    for (const Place& p : places) {
        NoteFixture f("<SPAN>s</SPAN><B>b</B>");
        EXPECT_TRUE(f.Find("SPAN").InsertAdjacentHTML("<HR>", p.atStart, p.inside));
        EXPECT_EQ(f.Body(), p.body);
    }
    NoteFixture f("<DIV>d</DIV>");
    EXPECT_TRUE(f.Find("DIV").InsertAdjacentHTML("<DIV></DIV>", FALSE, FALSE));
    EXPECT_EQ(f.Body(), "<DIV>d</DIV><DIV></DIV>");
    // The HTML element has no parent element, so nothing can go outside it.
    EXPECT_FALSE(f.Find("HTML").InsertAdjacentHTML("<DIV></DIV>", TRUE, FALSE)); // no parent element
    EXPECT_FALSE(CHtmlElement().InsertAdjacentHTML("x", TRUE, TRUE));
    // AppendNewChild upper-cases the tag name and adds the child after the existing content.
    EXPECT_STREQ(f.Find("DIV").AppendNewChild("span").GetTagName(), "SPAN");
    EXPECT_EQ(f.Body(), "<DIV>d<SPAN></SPAN></DIV><DIV></DIV>");
}

// Attribute names are matched without regard to case, and "className" reads the class attribute. A
// missing attribute reads as empty text, and removing one reports false.
TEST(HtmlElementTest, AttributesTextAndStyle)
{
    NoteFixture f("<DIV Class=big ALIGN=left>有错误发生</DIV><IMG src=a.png>");
    CHtmlElement div = f.Find("DIV");
    EXPECT_STREQ(div.GetAttribute("align"), "left");
    EXPECT_STREQ(div.GetAttribute("className"), "big");
    EXPECT_STREQ(div.GetAttribute("title"), "");
    EXPECT_FALSE(div.RemoveAttribute("title"));
    EXPECT_TRUE(div.RemoveAttribute("CLASSNAME"));
    EXPECT_TRUE(div.SetAttribute("title", "标题"));
    EXPECT_STREQ(div.GetAttribute("TITLE"), "标题");
    // Non-ASCII text and attribute values are written as references, and a value holding
    // references is quoted.
    EXPECT_STREQ(div.GetInnerHTML(), "&#x6709;&#x9519;&#x8BEF;&#x53D1;&#x751F;");
    EXPECT_STREQ(div.GetOuterHTML(),
                 "<DIV align=left title=\"&#x6807;&#x9898;\">&#x6709;&#x9519;&#x8BEF;&#x53D1;&#x751F;</DIV>");

    // Only whitespace counts as blank; a BR among the whitespace makes the element non-blank.
    EXPECT_FALSE(div.IsBlank());
    EXPECT_TRUE(div.SetInnerHTML("\r\n <BR> \t"));
    EXPECT_FALSE(div.IsBlank());
    EXPECT_TRUE(div.SetInnerHTML("\r\n  \t"));
    EXPECT_TRUE(div.IsBlank());
    EXPECT_TRUE(div.SetInnerHTML("<B>粗</B>"));
    EXPECT_STREQ(div.GetInnerHTML(), "<B>&#x7C97;</B>");
    // An IMG cannot take inner HTML.
    EXPECT_FALSE(f.Find("IMG").SetInnerHTML("x"));

    CHtmlStyle style = div.GetStyle();
    EXPECT_TRUE(style.IsValid());
    EXPECT_FALSE(CHtmlStyle().IsValid());
    EXPECT_FALSE(CHtmlStyle().SetProperty(CHtmlStyle::Color, "red"));
    // Indexes 10 and -1 fall outside those SetProperty accepts.
    EXPECT_FALSE(style.SetProperty(10, "x"));
    EXPECT_FALSE(style.SetProperty(-1, "x"));
    // Properties are written with upper-case names in first-set order, separated by "; ". Setting
    // FONT-SIZE again replaces its value in place, so it stays first with 14px.
    EXPECT_TRUE(style.SetProperty(CHtmlStyle::FontSize, "12px"));
    EXPECT_TRUE(style.SetProperty(CHtmlStyle::Color, "red"));
    EXPECT_TRUE(style.SetProperty(CHtmlStyle::FontSize, "14px"));
    EXPECT_STREQ(div.GetAttribute("style"), "FONT-SIZE: 14px; COLOR: red");
    EXPECT_STREQ(style.GetProperty(CHtmlStyle::FontSize), "14px");
    // a value never reaches into another entry or loads anything
    EXPECT_FALSE(style.SetProperty(CHtmlStyle::Color, "red; background: url(http://x/)"));
    // Rejected values leave the style attribute exactly as it was.
    EXPECT_FALSE(style.SetProperty(CHtmlStyle::Width, "expression(alert(1))"));
    EXPECT_STREQ(div.GetAttribute("style"), "FONT-SIZE: 14px; COLOR: red");
}

TEST(HtmlElementTest, DocumentDesignModeAndCommands)
{
    NoteFixture f("<DIV>x</DIV>");
    EXPECT_TRUE(f.doc.IsValid());
    EXPECT_FALSE(CHtmlDocument().IsValid());
    EXPECT_FALSE(f.doc.IsDesignMode());
    f.doc.SetDesignMode(TRUE);
    EXPECT_TRUE(f.doc.IsDesignMode());
    // SetDesignModeText accepts "on" in either case.
    for (const char* mode : {"on", "ON"}) {
        f.doc.SetDesignModeText(mode);
        EXPECT_TRUE(f.doc.IsDesignMode());
    }
    f.doc.SetDesignMode(FALSE);
    EXPECT_FALSE(f.doc.IsDesignMode());

    std::string before = f.Body();
    VARIANT text;
    VariantInit(&text);
    TextToVariant(text, "12");
    // The fixture has no text selected, so the pixel font size fails and the body is unchanged.
    EXPECT_FALSE(f.doc.ExecCommand(CHtmlDocument::CMD_FONT_SIZE_PIXELS, text, TRUE));
    EXPECT_EQ(f.Body(), before);
    VARIANT none;
    VariantInit(&none);
    // An unknown command number fails, while CMD_KEEP_SELECTION succeeds with an empty argument.
    EXPECT_FALSE(f.doc.ExecCommand(9999, none, TRUE));
    EXPECT_TRUE(f.doc.ExecCommand(CHtmlDocument::CMD_KEEP_SELECTION, none, TRUE));
}

TEST(HtmlElementTest, StringStreamReads)
{
    CHtmlStringStream stream;
    stream.SetText("中文ab");
    // Each of the two wide characters takes two bytes in the narrow text, plus two ASCII bytes: 2
    // * 2 + 2 = 6.
    EXPECT_EQ(stream.GetLength(), 6u); // bytes, not characters
    char buf[8];
    ULONG read = 99;
    buf[0] = 'Z';
    // asking for nothing leaves the buffer alone
    EXPECT_EQ(stream.Read(buf, 0, &read), S_FALSE);
    EXPECT_EQ(buf[0], 'Z');
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(stream.Read(nullptr, 4, &read), E_POINTER);
    // The first read takes four of the six bytes. The next asks for eight, gets the remaining two
    // and still returns S_OK.
    EXPECT_EQ(stream.Read(buf, 4, &read), S_OK);
    EXPECT_EQ(read, 4u);
    EXPECT_EQ(std::string(buf, 4), "中文");
    EXPECT_EQ(stream.Read(buf, 8, &read), S_OK);
    EXPECT_EQ(read, 2u);
    // At the end, Read returns S_FALSE and writes a zero into the first byte of the buffer.
    EXPECT_EQ(stream.Read(buf, 8, &read), S_FALSE);
    EXPECT_EQ(buf[0], 0);
    void* p = &read;
    // IStream is refused, and the out pointer is set to null.
    EXPECT_EQ(stream.QueryInterface(IID_IStream, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    // AddRef and Release both return 1, since the stream lives on the stack rather than through a
    // reference count.
    EXPECT_EQ(stream.AddRef(), 1u);
    EXPECT_EQ(stream.Release(), 1u);
    EXPECT_EQ(stream.Write("x", 1, nullptr), E_NOTIMPL);
}

} // namespace
