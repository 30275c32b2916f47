#include "NoteTestSupport.h"

#include <gtest/gtest.h>

using note_tests::MessageBoxCatcher;
using note_tests::NoteFixture;

namespace {

struct FilterCase {
    const char* body;     // loaded as the body of a note
    const char* filtered; // the body after the filter
    const char* report;   // what the message box lists after its fixed line; "" for no box
};

const FilterCase kFilterCases[] = {
    // removed with their content and reported, each tag once
    {"<DIV>a</DIV><SCRIPT>x()</SCRIPT><IFRAME src=a.html></IFRAME><SCRIPT>y()</SCRIPT>", "<DIV>a</DIV>",
     " <SCRIPT> <IFRAME>"},
    {"<DIV>a<SELECT><OPTION>o</OPTION></SELECT><NOSCRIPT>n</NOSCRIPT><MAP name=m></MAP></DIV>",
     "<DIV>a</DIV>", " <MAP> <NOSCRIPT> <SELECT>"},
    {"<TABLE><CAPTION>c</CAPTION><COLGROUP><COL></COLGROUP><TR><TD>1</TD></TR></TABLE>",
     "<TABLE><TBODY><TR><TD>1</TD></TR></TBODY></TABLE>", " <COLGROUP> <CAPTION>"},
    // removed silently
    {"<STYLE>div{color:red}</STYLE><DIV>a</DIV>", "<DIV>a</DIV>", ""},
    // headings and paragraphs in the editor's own forms
    {"<H1>Title</H1>", "<DIV><FONT size=6><B>Title</B></FONT></DIV>", ""},
    {"<H3>c</H3><H6>标题</H6>",
     "<DIV><FONT size=4><B>c</B></FONT></DIV><DIV><FONT size=1><B>&#x6807;&#x9898;</B></FONT></DIV>", ""},
    {"<P>x</P>", "<DIV>&nbsp;</DIV><DIV>x</DIV><DIV>&nbsp;</DIV>", ""},
    // the heading closes the paragraph; the stray end tag makes nothing
    {"<P><H2>in</H2></P>",
     "<DIV>&nbsp;</DIV><DIV></DIV><DIV>&nbsp;</DIV><DIV><FONT size=5><B>in</B></FONT></DIV>", ""},
    // unknown tags are unwrapped and reported; their content stays
    {"<DIV><CUSTOM>a<B>b</B></CUSTOM></DIV>", "<DIV>a<B>b</B></DIV>", " <CUSTOM>"},
    {"<CENTER><PRE>p</PRE></CENTER>", "p", " <PRE> <CENTER>"},
    // attributes: handlers and class names go; style stays on FONT, TABLE and IMG only
    {"<DIV onClick=\"a()\" class=big style=\"color:red\">t</DIV>", "<DIV>t</DIV>", ""},
    {"<FONT style=\"color:red\" class=c>f</FONT><IMG style=\"width:5px\" src=a.png>"
     "<TABLE style=\"border:1px\"><TR><TD style=\"x:y\">1</TD></TR></TABLE>",
     "<FONT style=\"color:red\">f</FONT><IMG style=\"width:5px\" src=a.png>"
     "<TABLE style=\"border:1px\"><TBODY><TR><TD>1</TD></TR></TBODY></TABLE>",
     ""},
    // empty inline elements left by editing go; blanks in one stay as text
    {"<DIV>a<SPAN> </SPAN><B></B><FONT color=red>\r\n</FONT><A href=x.html></A></DIV>", "<DIV>a \r\n</DIV>",
     ""},
    {"<DIV>import<SPAN> </SPAN>Keys._ override<SPAN> </SPAN><B>lazy</B><FONT color=red>\t</FONT>val</DIV>",
     "<DIV>import Keys._ override <B>lazy</B>\tval</DIV>", ""},
    // a refused element without an end tag goes alone: what follows it stays
    {"<DIV>a<EMBED src=x.swf>b<B>c</B></DIV><DIV>d</DIV>", "<DIV>ab<B>c</B></DIV><DIV>d</DIV>", " <EMBED>"},
    {"<DIV>a<OBJECT data=x.swf><B>b</B></DIV>c", "<DIV>a<B>b</B></DIV>c", " <OBJECT>"},
    {"<DIV>a<EMBED src=x.swf>fallback</EMBED>b</DIV>", "<DIV>ab</DIV>", " <EMBED>"},
    {"<TABLE><TR></TR><TR><TD>1</TD></TR></TABLE>", "<TABLE><TBODY><TR><TD>1</TD></TR></TBODY></TABLE>", ""},
    // header cells become plain cells and keep their text
    {"<TABLE><TR><TH>名称</TH><TH>b</TH></TR><TR><TD>1</TD><TD>2</TD></TR></TABLE>",
     "<TABLE><TBODY><TR><TD>&#x540D;&#x79F0;</TD><TD>b</TD></TR><TR><TD>1</TD><TD>2</TD></TR></TBODY></"
     "TABLE>",
     ""},
    // an empty body gets an empty block
    {"", "<DIV></DIV>", ""},
    {" \r\n\t", "<DIV></DIV>", ""},
};

TEST(NoteFilterTest, FilterTablesOfLoadedNotes)
{
    for (const FilterCase& c : kFilterCases) {
        MessageBoxCatcher boxes;
        NoteFixture f((std::string("<HTML><HEAD></HEAD><BODY>") + c.body + "</BODY></HTML>").c_str());
        f.doc.FilterTags();
        EXPECT_EQ(f.Body(), c.filtered) << c.body;
        if (*c.report == 0) {
            EXPECT_TRUE(boxes.boxes.empty()) << c.body;
            continue;
        }
        ASSERT_EQ(boxes.boxes.size(), 1u) << c.body;
        EXPECT_EQ(boxes.boxes[0].text,
                  std::string("The following tags have been removed as the Editor does not support them:\n") +
                      c.report);
        EXPECT_EQ(boxes.boxes[0].caption, "Unsupported Tags");
        EXPECT_EQ(boxes.boxes[0].type, static_cast<UINT>(MB_ICONEXCLAMATION | MB_OK));
    }
}

TEST(NoteFilterTest, LoadingStartsTheCleanUpAndTheFilterTellsTheOwner)
{
    NoteFixture f;
    EXPECT_TRUE(f.doc.SetHTML("<DIV>有错误发生</DIV>"));
    EXPECT_EQ(f.host.timers, 1);
    // every GBK byte reached the document: five characters, not ten
    EXPECT_EQ(f.note->GetBody()->GetTextContent(), L"有错误发生");
    f.doc.FilterTags();
    EXPECT_EQ(f.host.notifications, std::vector<WPARAM>{5003});
    EXPECT_EQ(f.doc.GetHTML(),
              "<HTML><BODY><DIV>&#x6709;&#x9519;&#x8BEF;&#x53D1;&#x751F;</DIV></BODY></HTML>");

    CHtmlDocument detached;
    EXPECT_FALSE(detached.SetHTML("<DIV>x</DIV>"));
    EXPECT_STREQ(detached.GetHTML(), "");
}

TEST(NoteFilterTest, RefusedTagsOfAPasteAreReportedByTheNextFilterRun)
{
    MessageBoxCatcher boxes;
    NoteFixture f("<DIV>a</DIV>");
    f.doc.FilterTags();
    ASSERT_TRUE(boxes.boxes.empty());
    VARIANT v;
    VariantInit(&v);
    TextToVariant(v, "<B>b</B><SCRIPT>x()</SCRIPT><OBJECT></OBJECT>");
    EXPECT_TRUE(f.doc.ExecCommand(CHtmlDocument::CMD_PASTE, v, TRUE));
    EXPECT_EQ(f.host.timers, 2);
    f.doc.FilterTags();
    EXPECT_EQ(f.Body(), "<DIV>a</DIV><B>b</B>");
    ASSERT_EQ(boxes.boxes.size(), 1u);
    EXPECT_NE(boxes.boxes[0].text.find("\n <SCRIPT> <OBJECT>"), std::string::npos);
}

// Handlers and class names that reach the tree otherwise than by a load
// (set by a script-like edit of the tree) are taken off by the filter.
TEST(NoteFilterTest, TheFilterTakesHandlersAndClassNamesOff)
{
    NoteFixture f("<DIV>t</DIV><FONT color=red>f</FONT>");
    for (const char* tag : {"DIV", "FONT"}) {
        CHtmlElement e = f.Find(tag);
        for (const char* name :
             {"className", "onMousedown", "onMouseover", "onMouseout", "onClick", "onLoad"})
            e.SetAttribute(name, "x()");
    }
    f.doc.FilterTags();
    EXPECT_EQ(f.Body(), "<DIV>t</DIV><FONT color=red>f</FONT>");
}

TEST(NoteFilterTest, EnterTurnsParagraphsIntoBlocksAndLaterKeysDropBlankFonts)
{
    NoteFixture f("<P>one</P><P></P><DIV><FONT color=red> </FONT><FONT color=blue>b</FONT></DIV>");
    EXPECT_TRUE(f.doc.ConvertParagraphsAfterEnter());
    EXPECT_EQ(f.Body(),
              "<DIV>one</DIV><DIV>&nbsp;</DIV><DIV><FONT color=red> </FONT><FONT color=blue>b</FONT></DIV>");
    EXPECT_FALSE(f.doc.ConvertParagraphsAfterEnter());
    f.doc.RemoveBlankFonts();
    EXPECT_EQ(f.Body(), "<DIV>one</DIV><DIV>&nbsp;</DIV><DIV><FONT color=blue>b</FONT></DIV>");
}

} // namespace
