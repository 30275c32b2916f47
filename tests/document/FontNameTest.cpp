// A topic's font face: whatever the face, a topic reads back the one it was
// given, through copies and assignments, whether the face is one of the
// few kept for the whole program, a long one, or one of many more faces than
// are kept.
#include "document/CFontName.h"
#include "document/CMapTreeNode.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

TEST(FontNameTest, EveryFaceReadsBackThroughCopiesAndAssignments)
{
    std::vector<std::string> faces = {"", "新宋体", "黑体", "Tahoma", std::string(200, 'x')};
    for (int i = 0; i < 300; ++i)
        faces.push_back("face " + std::to_string(i)); // more than are kept
    std::vector<std::unique_ptr<CMapTreeNode>> topics;
    for (const std::string& face : faces) {
        topics.push_back(std::make_unique<CMapTreeNode>());
        EXPECT_EQ(topics.back()->m_strFont, "新宋体");
        topics.back()->m_strFont = CString(face.c_str());
    }
    std::vector<CFontName> copies;
    for (const auto& topic : topics)
        copies.push_back(topic->m_strFont);
    // The topics go and the copies stay; each copy is then changed and
    // changed back.
    topics.clear();
    for (size_t i = 0; i < faces.size(); ++i) {
        SCOPED_TRACE(faces[i]);
        EXPECT_EQ(copies[i].str(), faces[i]);
        EXPECT_TRUE(copies[i] == CFontName(faces[i].c_str()));
        EXPECT_EQ(copies[i].IsEmpty(), faces[i].empty());
        CFontName other = copies[(i + 1) % faces.size()];
        std::swap(other, copies[i]);
        EXPECT_EQ(other.str(), faces[i]);
        copies[i] = other;
        other = "黑体";
        EXPECT_EQ(copies[i].str(), faces[i]);
        EXPECT_EQ(other, "黑体");
        EXPECT_NE(other, CString("宋体"));
    }
}
