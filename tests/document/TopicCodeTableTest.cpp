// A table made for the few codes a reader will ask for answers for each of
// them as the table of every topic does (the first topic of a code, the
// right tree first), whatever the codes' lengths and wherever two codes
// differ, and knows no topic of another code.
#include "MapTestSupport.h"

#include "document/CTopicCodeTable.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

TEST(TopicCodeTableTest, ATableOfTheWantedCodesAnswersAsTheWholeTable)
{
    // Codes as files carry them, short and long, some differing only far
    // from their ends, one empty, one in GBK, one held by two topics.
    const std::vector<std::string> codes = {"N1797412964",
                                            "N1797412965",
                                            "X1797412964",
                                            "NN1797412964",
                                            "",
                                            "A",
                                            "AB",
                                            "1234567",
                                            "12345678",
                                            "主题编号",
                                            "N17974129641797412964",
                                            "N27974129641797412964",
                                            "N1797412964"};
    TestMap map;
    for (size_t i = 0; i < codes.size(); ++i) {
        CMapTreeNode* root = i % 2 == 0 ? map.GetRightRoot() : map.GetLeftRoot();
        CMapTreeNode* topic = map.AppendChild(root, "topic", 0, FALSE);
        // and a child below some, so that the walk goes down as well
        if (i % 3 == 0)
            topic = map.AppendChild(topic, "below", 0, FALSE);
        topic->m_strCode = codes[i].c_str();
    }
    // Many more topics of other codes.
    for (int i = 0; i < 5000; ++i) {
        CMapTreeNode* topic = map.AppendChild(map.GetRightRoot(), "other", 0, FALSE);
        topic->m_strCode = ("N" + std::to_string(1797500000 + i)).c_str();
    }
    const CTopicCodeTable whole(map);

    struct Case {
        const char* name;
        std::vector<std::string> wanted;
    } const cases[] = {
        {"one", {"N1797412964"}},
        {"short ones", {"A", "AB", "1234567", ""}},
        {"ending alike", {"N17974129641797412964", "X1797412964"}},
        {"every one", codes},
        {"absent ones too", {"N1797412966", "12345678", "B", "主题"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unordered_set<std::string_view> wanted(c.wanted.begin(), c.wanted.end());
        const CTopicCodeTable table(map, wanted);
        for (const std::string& code : c.wanted)
            EXPECT_EQ(table.Find(code.c_str()), whole.Find(code.c_str())) << code;
        for (const std::string& code : codes) {
            if (wanted.count(code) == 0) {
                EXPECT_EQ(table.Find(code.c_str()), nullptr) << code;
            }
        }
    }
}
