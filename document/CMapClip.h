// CMapClip: a copied topic (alone) or branch as a small document of the
// map's XML dialect. Codes are left empty, so every paste gives its topics
// new codes; pasted topics take the side of the topic they are pasted under.
#pragma once

#include "framework/CString.h"

#include <string>

class CMapBase;
class CMapTreeNode;

class CMapClip {
public:
    // The clip text of the topic, or of its whole branch.
    static std::string Write(const CMapBase& map, CMapTreeNode* pTopic, bool bBranch);
    // Adds the clip's topics under the selected topic; with none selected
    // the clip's top topic is the centre (both roots) and its children join
    // the side it names. Every pasted topic gets a code no other topic of
    // the map has. False, the map unchanged, when the text does not parse,
    // has no "Map", or would nest topics deeper than the depth limit.
    static bool Paste(CMapBase& map, const std::string& text);
};
