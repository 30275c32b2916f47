#include "notes/CNoteNestingGuard.h"

#include <gtest/gtest.h>

namespace {

TEST(NoteNestingGuardTest, StartTagsBeyondTheLimitGoAndEverythingElseStays)
{
    struct Case {
        const wchar_t* html;
        size_t depth;
        const wchar_t* guarded;
        bool dropped;
    } cases[] = {
        {L"<b><i><u>x</u></i></b>", 2, L"<b><i>x</u></i></b>", true},
        {L"<b><i><u>x</u></i></b>", 3, L"<b><i><u>x</u></i></b>", false},
        // closed elements make room again
        {L"<b>1</b><i>2</i><u>3</u>", 1, L"<b>1</b><i>2</i><u>3</u>", false},
        {L"<div><b><i>x</div><u>y</u>", 2, L"<div><b>x</div><u>y</u>", true},
        // an end tag does not close past an element of higher rank (a table)...
        {L"<div><table></div><span>s", 2, L"<div><table></div>s", true},
        // ...nor does one that matches nothing
        {L"<b></span></span><i>i", 1, L"<b></span></span>i", true},
        // empty elements, self-closed ones, comments and quoted '>' take no room
        {L"<b><br><img src=\"a>b\"><x/><!-- <i><i> -->t", 1, L"<b><br><img src=\"a>b\"><x/><!-- <i><i> -->t",
         false},
        {L"<b title='>'><i>", 1, L"<b title='>'>", true},
        // what is not a tag stays as it is
        {L"a < b <3 <> <!x <", 0, L"a < b <3 <> <!x <", false},
        {L"", 0, L"", false},
    };
    for (const Case& c : cases) {
        bool dropped = !c.dropped;
        EXPECT_EQ(CNoteNestingGuard::Apply(c.html, c.depth, &dropped), c.guarded) << c.html;
        EXPECT_EQ(dropped, c.dropped) << c.html;
    }
}

} // namespace
