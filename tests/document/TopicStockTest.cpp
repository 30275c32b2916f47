// Topics made ahead on a thread of their own, as the FreeMind reader uses
// them: one per mark while the file is parsed, stopped, then the rest while
// they are taken, never more than the limit the file's size sets.
#include "document/CMapTreeNode.h"
#include "document/formats/CTopicStock.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

TEST(TopicStockTest, TheTopicsMadeAheadAndTheRestAreEachTakenOnce)
{
    struct Case {
        const char* name;
        std::string text;
        size_t nMost;
        size_t nNeeded; // the topics the reader asks for in all
        size_t nTaken;  // the topics it gets from the stock
    } cases[] = {
        {"marks, then more", "<node/><node/><x/><node", 10, 6, 6},
        {"as many as the marks", "<node/><node/>", 10, 2, 2},
        {"no marks", "<map/>", 10, 3, 3},
        {"the limit", "<node/><node/><node/>", 2, 5, 2},
        {"many made while taken", std::string(20000, 'x'), 5000, 5000, 5000},
    };
    for (const Case& c : cases) {
        CTopicStock stock;
        stock.Start(c.text.data(), c.text.size(), "<node", c.nMost);
        stock.Finish();
        stock.Continue(c.nNeeded > stock.GetCount() ? c.nNeeded - stock.GetCount() : 0);
        std::set<CMapTreeNode*> taken;
        while (CMapTreeNode* topic = stock.Take())
            EXPECT_TRUE(taken.insert(topic).second) << c.name;
        EXPECT_EQ(taken.size(), c.nTaken) << c.name;
        stock.Finish();
        for (CMapTreeNode* topic : taken)
            delete topic;
    }
}

// Topics made by count, with no text to find them in: each is taken once,
// and then the caller makes its own.
TEST(TopicStockTest, TopicsMadeByCountAreEachTakenOnce)
{
    for (size_t count : {size_t(0), size_t(1), size_t(3000)}) {
        CTopicStock stock;
        stock.Start(count);
        std::set<CMapTreeNode*> taken;
        while (CMapTreeNode* topic = stock.Take())
            EXPECT_TRUE(taken.insert(topic).second) << count;
        EXPECT_EQ(taken.size(), count);
        for (CMapTreeNode* topic : taken)
            delete topic;
    }
}

// The reader's own topics made while the stock makes its: each topic still
// gets a serial number of its own.
TEST(TopicStockTest, TopicsMadeOnBothThreadsAtOnceHaveSerialsOfTheirOwn)
{
    const size_t kEach = 50000;
    std::string marks;
    for (size_t i = 0; i < kEach; ++i)
        marks += "<node/>";
    CTopicStock stock;
    stock.Start(marks.data(), marks.size(), "<node", kEach);
    // made for as long as the stock makes, so that the two overlap (and no
    // longer than it takes to make ten times as many)
    std::vector<CMapTreeNode*> topics;
    while (topics.size() < kEach || (stock.GetCount() < kEach && topics.size() < 10 * kEach))
        topics.push_back(new CMapTreeNode);
    stock.Finish();
    while (CMapTreeNode* topic = stock.Take())
        topics.push_back(topic);
    std::set<unsigned long long> serials;
    for (CMapTreeNode* topic : topics) {
        serials.insert(topic->m_nSerial);
        delete topic;
    }
    EXPECT_EQ(serials.size(), topics.size());
}
