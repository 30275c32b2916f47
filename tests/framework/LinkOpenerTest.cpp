// Opening a topic's text as a link: what opens at once, what is asked
// first, what is refused, and the one quoted parameter the browser gets when
// the shell itself cannot open an address.
#include "framework/CLinkOpener.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

class FakeShell : public CLinkOpener::Shell {
public:
    bool IsExistingFile(LPCSTR pszPath) override { return files.count(pszPath) != 0; }
    bool Ask(LPCSTR pszQuestion) override
    {
        questions.push_back(pszQuestion);
        return answer;
    }
    bool Open(LPCSTR pszTarget, int /*nShow*/) override
    {
        opened.push_back(pszTarget);
        return shellOpens;
    }
    bool ReadHtmlCommand(CString& strCommand) override
    {
        strCommand = handler.c_str();
        return !handler.empty();
    }
    bool Run(LPCSTR pszCommandLine, int /*nShow*/) override
    {
        run.push_back(pszCommandLine);
        return true;
    }

    // "tool.exe." is there as Windows sees it: trailing dots are dropped.
    std::set<std::string> files = {"C:\\docs\\计划.doc", "C:\\docs\\tool.exe", "C:\\docs\\noext",
                                   "C:\\docs\\tool.exe.", "C:\\docs\\tool.exe. ."};
    bool answer = false;
    bool shellOpens = true;
    std::string handler;
    std::vector<std::string> questions, opened, run;
};

struct LinkCase {
    const char* text;
    CLinkOpener::Kind kind;
    bool asks;
    const char* opened; // what the shell is asked to open, "" for nothing
};

const LinkCase LINK_CASES[] = {
    {"http://example.com/a?b=1", CLinkOpener::Kind::Web, false, "http://example.com/a?b=1"},
    {"  HTTPS://example.com  ", CLinkOpener::Kind::Web, false, "HTTPS://example.com"},
    {"mailto:a@example.com", CLinkOpener::Kind::Mail, false, "mailto:a@example.com"},
    {"C:\\docs\\计划.doc", CLinkOpener::Kind::Document, false, "C:\\docs\\计划.doc"},
    {"C:\\docs\\tool.exe", CLinkOpener::Kind::Other, true, ""},  // a program: asked, and No
    {"C:\\docs\\noext", CLinkOpener::Kind::Other, true, ""},     // no extension may run too
    {"C:\\docs\\tool.exe.", CLinkOpener::Kind::Other, true, ""}, // runs tool.exe
    {"C:\\docs\\tool.exe. .", CLinkOpener::Kind::Other, true, ""},
    {"C:\\docs\\missing.doc", CLinkOpener::Kind::Other, true, ""}, // not there
    {"calc.exe", CLinkOpener::Kind::Other, true, ""},
    {"file:///C:/x.exe", CLinkOpener::Kind::Other, true, ""},
    {"javascript:alert(1)", CLinkOpener::Kind::Other, true, ""},
    {"http://x\" --evil", CLinkOpener::Kind::Refused, false, ""}, // a quote would end the parameter
    {"http://x\r\ncalc", CLinkOpener::Kind::Refused, false, ""},
    {"", CLinkOpener::Kind::Refused, false, ""},
    {"   ", CLinkOpener::Kind::Refused, false, ""},
};

class LinkOpenerTest : public ::testing::TestWithParam<LinkCase> {};

} // namespace

TEST_P(LinkOpenerTest, OpensPlainLinksAndAsksBeforeAnythingElse)
{
    const LinkCase& c = GetParam();
    FakeShell shell;
    EXPECT_EQ(CLinkOpener::Classify(c.text, shell), c.kind);
    const bool opened = CLinkOpener::Open(c.text, SW_SHOWNORMAL, shell);
    EXPECT_EQ(opened, c.opened[0] != '\0');
    EXPECT_EQ(shell.questions.size(), c.asks ? 1u : 0u);
    if (c.opened[0] != '\0')
        EXPECT_EQ(shell.opened, std::vector<std::string>{c.opened});
    else
        EXPECT_TRUE(shell.opened.empty());
    EXPECT_TRUE(shell.run.empty());
}

INSTANTIATE_TEST_SUITE_P(Links, LinkOpenerTest, ::testing::ValuesIn(LINK_CASES));

TEST(LinkOpenerFallbackTest, AgreedTargetOpensAndQuestionIsChinese)
{
    FakeShell shell;
    shell.answer = true;
    EXPECT_TRUE(CLinkOpener::Open("C:\\docs\\tool.exe", SW_SHOWNORMAL, shell));
    ASSERT_EQ(shell.questions.size(), 1u);
    EXPECT_NE(shell.questions[0].find("确实要打开吗"), std::string::npos);
    EXPECT_NE(shell.questions[0].find("C:\\docs\\tool.exe"), std::string::npos);
    EXPECT_EQ(shell.opened, std::vector<std::string>{"C:\\docs\\tool.exe"});
}

// The browser's command line gets the address as one quoted parameter in
// place of its placeholder; nothing of the text can add parameters.
TEST(LinkOpenerFallbackTest, BrowserGetsTheAddressAsOneQuotedParameter)
{
    struct Case {
        const char* handler;
        const char* command;
    };
    const Case cases[] = {
        {"\"C:\\web\\browser.exe\" -nohome \"%1\"",
         "\"C:\\web\\browser.exe\" -nohome \"http://a.example/x y\""},
        {"C:\\web\\browser.exe %1", "C:\\web\\browser.exe \"http://a.example/x y\""},
        {"C:\\web\\browser.exe", "C:\\web\\browser.exe \"http://a.example/x y\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.handler);
        FakeShell shell;
        shell.shellOpens = false;
        shell.handler = c.handler;
        EXPECT_TRUE(CLinkOpener::Open("http://a.example/x y", SW_SHOWNORMAL, shell));
        EXPECT_EQ(shell.run, std::vector<std::string>{c.command});
    }
    CString command;
    EXPECT_FALSE(CLinkOpener::BuildHandlerCommand("b.exe \"%1\"", "http://x\" & calc", command));
}

TEST(LinkOpenerFallbackTest, NoHandlerOrADocumentRunsNothing)
{
    FakeShell shell;
    shell.shellOpens = false;
    EXPECT_FALSE(CLinkOpener::Open("http://a.example", SW_SHOWNORMAL, shell)); // no handler
    shell.handler = "b.exe %1";
    EXPECT_FALSE(CLinkOpener::Open("C:\\docs\\计划.doc", SW_SHOWNORMAL, shell));
    EXPECT_FALSE(CLinkOpener::Open("mailto:a@example.com", SW_SHOWNORMAL, shell));
    EXPECT_TRUE(shell.run.empty());
}

// Buttons and labels open only what is plain by its form, and never ask.
TEST(LinkOpenerPlainTest, OpensPlainLinksOnlyAndAsksNothing)
{
    struct Case {
        const char* text;
        bool plain;
    };
    const Case cases[] = {
        {"http://www.example.com/", true},
        {"HTTPS://example.com/a?b=c", true},
        {"mailto:someone@example.com", true},
        {"C:\\地图\\计划.qlmr", true}, // need not exist
        {"\\\\server\\share\\notes.txt", true},
        {"docs\\readme.pdf", true},
        {"C:\\Windows\\notepad.exe", false},
        {"C:\\tools\\run.BAT", false},
        {"C:\\tools\\run.cmd.", false},
        {"C:\\tools\\script.vbs  ", false},
        {"C:\\tools\\program", false},
        {"file:///C:/Windows/notepad.exe", false},
        {"javascript:alert(1)", false},
        {"ms-settings:", false},
        {"http://x\" -new", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CLinkOpener::IsPlain(c.text), c.plain);
        FakeShell shell;
        shell.answer = true; // would agree, but is never asked
        EXPECT_EQ(CLinkOpener::OpenPlain(c.text, SW_SHOWNORMAL, shell), c.plain);
        EXPECT_TRUE(shell.questions.empty());
        EXPECT_EQ(shell.opened.size(), c.plain ? 1u : 0u);
    }
    // A web address the shell cannot open goes to the browser as one parameter.
    FakeShell shell;
    shell.shellOpens = false;
    shell.handler = "b.exe \"%1\"";
    EXPECT_TRUE(CLinkOpener::OpenPlain("http://a.example/?q=1 2", SW_SHOWNORMAL, shell));
    EXPECT_EQ(shell.run, std::vector<std::string>{"b.exe \"http://a.example/?q=1 2\""});
    shell.run.clear();
    EXPECT_FALSE(CLinkOpener::OpenPlain("C:\\docs\\计划.doc", SW_SHOWNORMAL, shell));
    EXPECT_TRUE(shell.run.empty()) << "a document never goes to the browser";
}
