// Helpers of the interchange format tests: trees written as short texts, and
// files made from byte strings.
#pragma once

#include "MapTestSupport.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// The children of a topic as "a(b,c(d)),e": texts in order, children in
// brackets.
inline std::string Shape(const CMapTreeNode* pParent)
{
    std::string shape;
    for (const CMapTreeNode* c = pParent->m_pFirstChild; c != nullptr; c = c->m_pNextSibling) {
        if (!shape.empty())
            shape += ",";
        shape += c->m_text.m_strText.str();
        if (c->m_pFirstChild != nullptr)
            shape += "(" + Shape(c) + ")";
    }
    return shape;
}

// The n-th child (from 0), or null.
inline CMapTreeNode* Child(const CMapTreeNode* pParent, int n)
{
    CMapTreeNode* c = pParent->m_pFirstChild;
    while (c != nullptr && n-- > 0)
        c = c->m_pNextSibling;
    return c;
}

// Number of topics below the topic.
inline int CountBelow(const CMapTreeNode* pParent)
{
    int n = 0;
    for (const CMapTreeNode* c = pParent->m_pFirstChild; c != nullptr; c = c->m_pNextSibling)
        n += 1 + CountBelow(c);
    return n;
}

// Parent steps of the deepest topic below the topic.
inline int DeepestBelow(const CMapTreeNode* pParent)
{
    int deepest = 0;
    for (const CMapTreeNode* c = pParent->m_pFirstChild; c != nullptr; c = c->m_pNextSibling)
        deepest = std::max(deepest, 1 + DeepestBelow(c));
    return deepest;
}

// Builds "a(b,c(d)),e" under the topic (texts must not hold "(", ")" or ",").
inline void Build(CMapBase& map, CMapTreeNode* pParent, const std::string& shape)
{
    size_t at = 0;
    std::vector<CMapTreeNode*> parents{pParent};
    CMapTreeNode* last = nullptr;
    while (at < shape.size()) {
        const char c = shape[at];
        if (c == '(') {
            parents.push_back(last);
            ++at;
        } else if (c == ')') {
            parents.pop_back();
            ++at;
        } else if (c == ',') {
            ++at;
        } else {
            const size_t end = shape.find_first_of("(),", at);
            const std::string text =
                shape.substr(at, end == std::string::npos ? std::string::npos : end - at);
            last = map.AppendChild(parents.back(), text.c_str(), 0, FALSE);
            at += text.size();
        }
    }
}

// A file of tests/document/data/.
inline std::string FixturePath(const char* name)
{
    return testing_support::TestsFile(std::string("document/data/") + name);
}

inline void WriteText(const std::string& path, const std::string& bytes)
{
    testing_support::WriteFileBytes(path, bytes.data(), bytes.size());
}

inline std::string ReadText(const std::string& path)
{
    const std::vector<unsigned char> bytes = testing_support::ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// The centre and both trees of a map as one text.
inline std::string WholeShape(const CMapBase& map)
{
    return map.GetRightRoot()->m_text.m_strText.str() + "[" + Shape(map.GetRightRoot()) + "|" +
           Shape(map.GetLeftRoot()) + "]";
}

// The map's shape after a save in the program's own file and a load back.
inline std::string ShapeAfterNativeRoundTrip(CMapBase& map)
{
    testing_support::TempDir dir;
    const std::string path = dir.File("round.qlmr");
    if (!map.SaveMapFile(path.c_str()))
        return "save failed";
    TestMap back;
    if (!back.LoadMapFile(path.c_str()))
        return "load failed";
    return WholeShape(back);
}

// A file in the shape another program writes, and what its import must give.
struct RealFileCase {
    const char* name;
    const char* file; // the file's name, which may be the centre's text
    std::string bytes;
    const char* whole; // WholeShape of the imported map
    int topics;        // below the right root
    int depth;         // of the deepest of them
    FileStatus status;
};

// Imports the case, checks the map, and that the same map comes back from
// the program's own file and from an export in the same format.
inline void CheckRealFileImport(const RealFileCase& c, bool (CMapBase::*import)(LPCSTR),
                                bool (CMapBase::*exportAgain)(LPCSTR))
{
    SCOPED_TRACE(c.name);
    testing_support::TempDir dir;
    WriteText(dir.File(c.file), c.bytes);
    TestMap map;
    ASSERT_TRUE((map.*import)(dir.File(c.file).c_str()));
    EXPECT_EQ(WholeShape(map), c.whole);
    EXPECT_EQ(CountBelow(map.GetRightRoot()), c.topics);
    EXPECT_EQ(DeepestBelow(map.GetRightRoot()), c.depth);
    EXPECT_EQ(map.GetLastFileStatus(), c.status);
    EXPECT_EQ(ShapeAfterNativeRoundTrip(map), c.whole);
    ASSERT_TRUE((map.*exportAgain)(dir.File("again").c_str()));
    TestMap again;
    ASSERT_TRUE((again.*import)(dir.File("again").c_str()));
    EXPECT_EQ(WholeShape(again), c.whole);
}
