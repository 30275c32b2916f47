// The fixture of the tests that start the program themselves, after
// putting files in place (maps, leftovers in the recovery folder).
#pragma once

#include "FrameFixture.h"

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace frame_test {

// Writes a map with the given topics under the centre as a native file.
inline void WriteMap(const std::string& path, std::initializer_list<const char*> topics)
{
    CMapView map;
    for (const char* text : topics) {
        CMapTreeNode* pTopic = map.InsertTopicByKind(map.GetRightRoot(), text, 9);
        map.SetTopicText(pTopic, text, CMapBase::EncodeTopicText(text, pTopic->m_crText));
    }
    ASSERT_TRUE(map.SaveMapFile(path.c_str()));
}

// The names of the recovery files in the folder.
inline std::vector<std::string> QxxFiles(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE hFind = ::FindFirstFileA((folder + "\\*.qxx").c_str(), &data);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(data.cFileName);
    while (::FindNextFileA(hFind, &data));
    ::FindClose(hFind);
    return names;
}

// A test that starts the program itself, after putting files in place.
class StartupTest : public FrameTest {
protected:
    void SetUp() override { CreateDirectoryTree(RecoveryFolder().c_str()); }
    std::string Leftover(const char* name) const { return RecoveryFolder() + "\\" + name; }
    std::vector<std::string> TabLabels()
    {
        std::vector<std::string> labels;
        for (int i = 0; i < frame->GetTabStrip().GetItemCount(); ++i)
            labels.push_back(frame->GetTabStrip().GetItemText(i).GetString());
        return labels;
    }
    std::vector<std::string> TopicsOfTab(int nIndex)
    {
        frame->ActivateView(frame->TabIdAt(nIndex));
        return Topics();
    }
    // The program goes without a word: what the recovery folder holds now
    // is what the next start finds, and it answers Yes to the offer.
    void CrashAndRestart()
    {
        std::vector<std::pair<std::string, std::vector<unsigned char>>> left;
        for (const std::string& name : QxxFiles(RecoveryFolder()))
            left.push_back({Leftover(name.c_str()), testing_support::ReadFileBytes(Leftover(name.c_str()))});
        StopProgram();
        for (const std::string& name : QxxFiles(RecoveryFolder()))
            ::DeleteFileA(Leftover(name.c_str()).c_str());
        for (const auto& file : left)
            ASSERT_TRUE(testing_support::WriteFileBytes(file.first, file.second.data(), file.second.size()));
        dialogs.asked.clear();
        dialogs.dialogs.clear();
        dialogs.answers = {IDYES};
        StartProgram("");
    }
};

} // namespace frame_test
