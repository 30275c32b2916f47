/*
 * Tests reading notes with CNoteParser and writing them with CNoteWriter through the fixture's
 * document. Notes must store as seven-bit text that parses back to the same tree. Surrogate
 * references must be joined and active content kept out of the tree. Deep, numerous or malformed
 * markup must be bounded, and Unicode input read when it declares itself. Each test builds a
 * NoteFixture from markup and compares the written HTML, the text content or the parser's reports
 * against expected values.
 */
#include "NoteTestSupport.h"
#include "notes/CNoteParser.h"
#include "notes/CNoteWriter.h"

#include <gtest/gtest.h>

using note_tests::NoteFixture;

namespace {

// Returns the whole document as GetHTML writes it.
std::string Html(const NoteFixture& f)
{
    return f.doc.GetHTML().GetString();
}

TEST(NoteDocumentTest, NotesRoundTripAsSevenBitTextThatParsesBackToTheSameTree)
{
    const char* notes[] = {
        "<HTML><HEAD></HEAD><BODY><DIV>思维导图 mind map</DIV></BODY></HTML>",
        "<HTML><HEAD><META http-equiv=MSThemeCompatible content=yes></HEAD><BODY><DIV></DIV></BODY></HTML>",
        "<HTML><HEAD></HEAD><BODY><TABLE border=1 cellPadding=3><TBODY><TR><TD colSpan=2><DIV>合并"
        "</DIV></TD></TR><TR><TD bgColor=#808080>a</TD><TD>b&nbsp;c</TD></TR></TBODY></TABLE></BODY></HTML>",
        "<HTML><HEAD></HEAD><BODY><DIV><FONT face=宋体 color=#ff0000 size=5>红色</FONT> <B>粗</B> <I>斜</I> "
        "<FONT style=\"BACKGROUND-COLOR: #ffff00\">底色</FONT></DIV></BODY></HTML>",
        "<HTML><HEAD></HEAD><BODY><OL><LI>一</LI><LI>二<UL><LI>x &lt; y &amp; z</LI></UL></LI></OL>"
        "<HR><IMG src=\"C:\\Pictures\\a b.png\"><BR></BODY></HTML>",
        "<HTML><HEAD></HEAD><BODY><DIV title=\"say &quot;hi&quot;\">&#x1F600; &#xD83D;&#xDE00;</DIV><!-- "
        "note --></BODY></HTML>",
    };
    // Every stored byte must be below 0x7F. Reparsing the stored text must then give the same
    // written HTML and the same tree as CNoteWriter::Outer writes it. The stored form is thus a
    // fixed point of a parse-and-write pass.
    for (const char* note : notes) {
        NoteFixture first(note);
        std::string stored = Html(first);
        for (unsigned char c : stored)
            ASSERT_LT(c, 0x7F) << stored;
        NoteFixture second(stored.c_str());
        EXPECT_EQ(Html(second), stored) << note;
        EXPECT_EQ(CNoteWriter::Outer(second.note->GetRoot()), CNoteWriter::Outer(first.note->GetRoot()));
    }
}

// Lower-case tags are upper-cased, while escaped entities and &nbsp; stay as written. Every
// non-ASCII character, including a two-byte character from the narrow input, becomes a hexadecimal
// reference.
TEST(NoteDocumentTest, StoredNotesHaveUpperCaseTagsEscapedTextAndReferences)
{
    NoteFixture f("<html><body><div class=x>中 &lt;b&gt; &amp; \xA1\xA1 &nbsp;</div><br></body></html>");
    EXPECT_EQ(Html(f),
              "<HTML><BODY><DIV class=x>&#x4E2D; &lt;b&gt; &amp; &#x3000; &nbsp;</DIV><BR></BODY></HTML>");
}

// A reference to a high half directly followed by one to a low half, in hex or decimal and either
// case, joins into one character. A half without its partner, or a low half before a high half,
// becomes U+FFFD each.
TEST(NoteDocumentTest, ReferencesToSurrogateHalvesAreJoinedIntoOneCharacter)
{
    struct Case {
        const char* in;
        const wchar_t* text;
    } cases[] = {
        {"&#xD83D;&#xDE00;", L"\xD83D\xDE00"},
        {"&#55357;&#56832;", L"\xD83D\xDE00"},
        {"&#xd83d;&#xde00;x", L"\xD83D\xDE00x"},
        {"&#xD83D;x", L"\xFFFDx"}, // a lone high half
        {"&#xDE00;", L"\xFFFD"},   // a lone low half
        {"&#xDE00;&#xD83D;", L"\xFFFD\xFFFD"},
        {"&#x1F600;", L"\xD83D\xDE00"},
    };
    for (const Case& c : cases) {
        NoteFixture f((std::string("<DIV>") + c.in + "</DIV>").c_str());
        EXPECT_EQ(f.Find("DIV").GetNode()->GetTextContent(), c.text) << c.in;
    }
    // The joined pair is written back as the single reference &#x1F600;.
    NoteFixture f("<DIV>&#xD83D;&#xDE00;</DIV>");
    EXPECT_STREQ(f.Find("DIV").GetInnerHTML(), "&#x1F600;");
}

// The note mixes elements, attributes and URLs that the reader must drop with ones it must keep.
// It checks written text for what is gone and what is kept, then the reader's list of removed
// tags.
TEST(NoteDocumentTest, ActiveContentNeverEntersTheTree)
{
    NoteFixture f(
        "<HTML><HEAD><META http-equiv=refresh content=\"0;url=http://x/\">"
        "<META http-equiv=Content-Type content=text/html></HEAD><BODY onload=steal()>"
        "<SCRIPT>alert(1)</SCRIPT><DIV onclick=a() ONMOUSEOVER=b() onfocus=c() style=\"color:red\">t</DIV>"
        "<IFRAME src=http://evil/></IFRAME><OBJECT data=x.swf><EMBED src=y></OBJECT>"
        "<FRAMESET><FRAME src=z></FRAMESET><APPLET code=A>q</APPLET><SCRIPT>again()</SCRIPT>"
        "<A href=\"java&#x09;script:alert(1)\">link</A><A href=\"JavaScript:x\">l2</A><A href=a.html>ok</A>"
        "<IMG src=http://tracker/p.gif><IMG src=\"//host/p.gif\"><IMG src=\"\\\\server\\share\\p.gif\">"
        "<IMG src=\"file://host/share/p.gif\"><IMG src=\"FILE:\\\\farhost\\p.gif\">"
        "<IMG src=\"file:////farther/p.gif\">"
        "<IMG src=\"file:///C:/kept.png\"><IMG src=\"C:\\local.png\"><TABLE "
        "background=https://x/bg.png><TR><TD>c</TD></TR></TABLE>"
        "<FONT style=\"background: URL( 'HTTP://x/a.png' )\">f1</FONT><FONT style=\"width: "
        "expression(go())\">f2</FONT>"
        "<FONT style=\"color: red; background: url(a.png)\">f3</FONT>"
        "</BODY></HTML>");
    std::string html = Html(f);
    // Dropped are script-like and embedding elements, the refresh META, on* handlers in any case,
    // and javascript: hrefs even with a tab reference inside the scheme. Also dropped are remote,
    // protocol-relative, UNC and host-naming file sources, a remote table background, and style
    // values with a remote url() or expression().
    for (const char* gone : {"SCRIPT",      "alert",      "IFRAME",     "OBJECT",      "EMBED",   "FRAME",
                             "APPLET",      "refresh",    "onclick",    "ONMOUSEOVER", "onfocus", "onload",
                             "javascript",  "JavaScript", "http:",      "https:",      "//host",  "server",
                             "background=", "HTTP",       "expression", "host",        "farhost", "farther"})
        EXPECT_EQ(html.find(gone), std::string::npos) << gone << " in " << html;
    // A dropped href or style leaves its element without that attribute. Local file URLs and
    // paths, relative hrefs and a style whose url() is relative are kept.
    for (const char* kept :
         {"<DIV style=\"color:red\">t</DIV>", "Content-Type", "file:///C:/kept.png", "<A>link</A>",
          "<A>l2</A>", "<A href=a.html>ok</A>", "C:\\local.png", "<TD>c</TD>", "<FONT>f1</FONT>",
          "<FONT>f2</FONT>", "<FONT style=\"color: red; background: url(a.png)\">f3</FONT>"})
        EXPECT_NE(html.find(kept), std::string::npos) << kept << " not in " << html;
    // Each removed kind is listed once, in order of first appearance, though SCRIPT and the
    // removed IMG occur several times. EMBED and FRAME sit inside a removed OBJECT and FRAMESET
    // and are not listed separately.
    std::vector<std::wstring> removed = f.note->TakeRemovedTags();
    std::vector<std::wstring> expected = {L"<SCRIPT>",   L"<IFRAME>", L"<OBJECT>",
                                          L"<FRAMESET>", L"<APPLET>", L"<IMG>"};
    EXPECT_EQ(removed, expected);
}

TEST(NoteDocumentTest, HostileNotesAreBoundedAndNeverCrash)
{
    // 100,000 nested elements, unclosed: flattened below the depth limit
    std::string deep;
    for (int i = 0; i < 100000; ++i)
        deep += i % 2 ? "<span>" : "<div>";
    deep += "bottom";
    NoteFixture f(deep.c_str());
    EXPECT_TRUE(f.note->WasFlattened());
    // Depth counts every node from the text up to the root, so the allowance above MAX_DEPTH
    // covers the root and the elements the parser places above the content.
    size_t depth = 0;
    CNoteNode* text = nullptr;
    for (CNoteNode* n = f.note->GetRoot(); n != nullptr; n = n->NextInTree(f.note->GetRoot())) {
        if (n->IsText())
            text = n;
    }
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetText(), L"bottom");
    for (CNoteNode* p = text; p != nullptr; p = p->GetParent())
        ++depth;
    EXPECT_LE(depth, CNoteParser::MAX_DEPTH + 3);
    // FilterTags, GetHTML and the fixture's destructor each walk the flattened tree.
    f.doc.FilterTags(); // the filter, the writer and the destructor all walk it
    EXPECT_FALSE(f.doc.GetHTML().IsEmpty());

    // a deep tree built by hand (not through the parser) is written and freed without recursion
    CNoteNodePtr root = CNoteNode::CreateElement(L"DIV");
    CNoteNode* at = root.get();
    for (int i = 0; i < 200000; ++i) {
        CNoteNodePtr child = CNoteNode::CreateElement(L"B");
        at->AppendChild(child.get());
        at = child.get();
    }
    // Each B writes as "<B></B>", 7 characters, and the DIV as "<DIV></DIV>", 11 characters. That
    // gives 200000 * 7 + 11 = 200001 * 7 + 4.
    EXPECT_EQ(CNoteWriter::Outer(root.get()).size(), 200001u * 7 + 4);
    CNoteNodePtr copy = root->Clone();
    // Releasing the original and then the clone frees both 200001-node chains.
    root.reset();
    copy.reset();

    struct Case {
        const char* html;
        const wchar_t* text;
    } cases[] = {
        {"<div><b><i>unclosed", L"unclosed"},
        {"</div></b></td></table>after", L"after"},
        {"&#xFFFFFFFFFF; &#0; &#99999999; &#x110000; &bogus; &#xZZ; &#", L""},
        {"<table><td>1<td>2<tr><th>3</table>", L"123"},
        {"<<<>>><div <b>x</div>", L""},
        {"\x81\x30\xFF\xFE", L""},
    };
    // Each row's text must survive somewhere in the tree. An empty expected text is found in any
    // string, so those rows check only that parsing finishes and the filtered output reparses to
    // the same HTML.
    for (const Case& c : cases) {
        NoteFixture n(c.html);
        std::wstring all = n.note->GetRoot()->GetTextContent();
        EXPECT_NE(all.find(c.text), std::wstring::npos) << c.html;
        n.doc.FilterTags();
        NoteFixture again(n.doc.GetHTML());
        EXPECT_EQ(again.doc.GetHTML(), n.doc.GetHTML()) << c.html;
    }
}

TEST(NoteDocumentTest, ElementsBeyondTheLimitKeepTheirText)
{
    std::string many;
    // Past MAX_ELEMENTS the extra B elements are not created, but every "x" is kept. The text
    // length is therefore MAX_ELEMENTS + 10 while the B count stays within the limit.
    for (size_t i = 0; i < CNoteParser::MAX_ELEMENTS + 10; ++i)
        many += "<b>x</b>";
    NoteFixture f(many.c_str());
    EXPECT_TRUE(f.note->WasFlattened());
    EXPECT_EQ(f.note->GetRoot()->GetTextContent().size(), CNoteParser::MAX_ELEMENTS + 10);
    EXPECT_LE(f.note->GetElementsByTagName(L"B").size(), CNoteParser::MAX_ELEMENTS);
}

TEST(NoteDocumentTest, UnicodeNotesAreReadWhenTheySaySo)
{
    // UTF-8 bytes of 中文 with a byte-order mark, and with a declared character set
    NoteFixture bom("\xEF\xBB\xBF<DIV>\xE4\xB8\xAD\xE6\x96\x87</DIV>");
    EXPECT_EQ(bom.Find("DIV").GetNode()->GetTextContent(), L"中文");
    NoteFixture meta("<HTML><HEAD><META charset=\"utf-8\"></HEAD><BODY>\xE4\xB8\xAD</BODY></HTML>");
    EXPECT_EQ(meta.note->GetBody()->GetTextContent(), L"中");
    // invalid UTF-8 despite the declaration: read as GBK
    NoteFixture gbk("<META charset=utf-8><DIV>中文</DIV>");
    EXPECT_EQ(gbk.Find("DIV").GetNode()->GetTextContent(), L"中文");
}

} // namespace
