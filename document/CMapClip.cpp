#include "document/CMapClip.h"

#include "document/CMapBase.h"
#include "document/CMapTextLines.h"
#include "document/CMapXmlReader.h"
#include "document/ImportLimits.h"

#include <string>
#include <unordered_set>
#include <vector>

namespace {

std::unordered_set<std::string> CodesOf(const CMapBase& map)
{
    std::unordered_set<std::string> codes;
    for (CMapTreeNode* root : {map.GetRightRoot(), map.GetLeftRoot()})
        for (CMapTreeNode* t = root; t != nullptr; t = map.NextTopicPreorder(t, root))
            codes.insert(t->GetCode().str());
    // a line names a floating topic by code as well
    map.GetFloatIndex().ForEachEntry(
        [&](CMapNode* topic, CLayoutRecord*) { codes.insert(topic->GetCode().str()); });
    return codes;
}

// Gives each topic of the pasted branches a code that no other topic has:
// a clip may come from another process, whose codes (time and a counter)
// can repeat ours.
void MakeCodesUnique(const CMapBase& map, std::unordered_set<std::string>& codes,
                     const std::vector<CMapTreeNode*>& branches)
{
    for (CMapTreeNode* top : branches) {
        for (CMapTreeNode* t = top; t != nullptr; t = map.NextTopicPreorder(t, top)) {
            while (codes.count(t->GetCode().str()) != 0)
                t->NewCode();
            codes.insert(t->GetCode().str());
        }
    }
}

} // namespace

std::string CMapClip::Write(const CMapBase& map, CMapTreeNode* pTopic, bool bBranch)
{
    return CMapTextLines::OfClip(map, pTopic, bBranch).SnapshotText();
}

bool CMapClip::Paste(CMapBase& map, const std::string& text)
{
    CMapXmlTree tree;
    if (!tree.Parse(text))
        return false;
    const CMapXmlTree::Element* pMap = tree.FindMapElement();
    if (pMap == nullptr)
        return false;
    CMapTreeNode* target = map.GetSelectedTopic();
    const CMapXmlTree::Element* nodes = pMap->FirstChildElement("NodeSet");
    // The clip's top topics go one level below the target (on the centre
    // with no target), their branches below them.
    const int below = target != nullptr ? map.GetDepth(target, nullptr) + 1 : 0;
    if (nodes != nullptr && below + CMapXmlReader::NodeDepth(nodes) > MAX_TOPIC_DEPTH)
        return false;
    // A topic clip carries none of the map's texts: the map keeps its own.
    if (pMap->HasAttribute("MTime"))
        map.SetMTime(pMap->Text("MTime"));
    if (pMap->HasAttribute("MAddr"))
        map.SetMAddr(pMap->Text("MAddr"));
    if (pMap->HasAttribute("MMemo"))
        map.SetMMemo(pMap->Text("MMemo"));
    if (nodes == nullptr)
        return true;
    std::unordered_set<std::string> codes = CodesOf(map);
    std::vector<CMapTreeNode*> pasted;
    CMapXmlReader reader(map, false);
    for (const CMapXmlTree::Element* e = nodes->FirstChildElement("Node"); e != nullptr;
         e = e->NextSiblingElement("Node")) {
        if (target != nullptr) {
            pasted.push_back(reader.ReadBranch(e, target));
            continue;
        }
        // The centre: both roots take the topic, each keeping its code; the
        // children join the side the clip names.
        CMapTreeNode* side =
            e->Int("Direct", CMapNode::SIDE_LEFT) == 1 ? map.GetRightRoot() : map.GetLeftRoot();
        CMapTreeNode* other = side == map.GetRightRoot() ? map.GetLeftRoot() : map.GetRightRoot();
        CMapTreeNode* last = side->m_pFirstChild;
        while (last != nullptr && last->m_pNextSibling != nullptr)
            last = last->m_pNextSibling;
        const CString sideCode = side->GetCode();
        const CString otherCode = other->GetCode();
        reader.ReadRoot(e);
        reader.ReadNodeAttributes(e, other);
        map.SetTopicText(other, side->m_text.m_strText, side->m_text.m_strExtra);
        side->m_strCode = sideCode;
        other->m_strCode = otherCode;
        for (CMapTreeNode* t = last != nullptr ? last->m_pNextSibling : side->m_pFirstChild; t != nullptr;
             t = t->m_pNextSibling)
            pasted.push_back(t);
    }
    MakeCodesUnique(map, codes, pasted);
    return true;
}
