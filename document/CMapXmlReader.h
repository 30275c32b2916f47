// CMapXmlReader: builds a map from a parsed tree of the map's own XML
// dialect (the native file, an undo snapshot, a topic clip). The trees are
// built without recursion, each topic appended after its previous sibling
// in constant time; a document is first checked for topics nested deeper
// than MAX_TOPIC_DEPTH, which no road of the program may build.
#pragma once

#include "document/CMapXmlTree.h"
#include "document/CPictureArchive.h"
#include "framework/CString.h"

#include <memory>
#include <utility>
#include <vector>

class CMapBase;
class CMapLink;
class CMapNode;
class CMapPicture;
class CMapTreeNode;
class CTopicCodeTable;
class CTopicStock;

class CMapXmlReader {
public:
    // bMarkerImages: the document carries custom marker images (the native
    // file) for the installed marker store.
    CMapXmlReader(CMapBase& map, bool bMarkerImages);
    ~CMapXmlReader();
    CMapXmlReader(const CMapXmlReader&) = delete;
    CMapXmlReader& operator=(const CMapXmlReader&) = delete;

    // Parent steps of the deepest "Node" below the element's "Node" children
    // (0 when they have none), counted without recursion; pCount, when
    // given, receives how many "Node" elements lie below the children.
    static int NodeDepth(const CMapXmlTree::Element* pElement, size_t* pCount = nullptr);
    // Whether every "Node" of the "NodeSet" of the map element lies within
    // the depth limit (a top-level Node being depth 0).
    static bool WithinDepthLimit(const CMapXmlTree::Element* pMap);
    // The topics below the roots that ReadRoots makes.
    static size_t CountTreeTopics(const CMapXmlTree::Element* pMap);

    // Custom marker images as a document names them, in its order: the id
    // and the image's bytes.
    using MarkerImages = std::vector<std::pair<int, std::vector<BYTE>>>;
    // Marker images read into the list instead of the installed store, for
    // a map built where the store is not to be touched; SetMarkerImages
    // gives them to the store later.
    void KeepMarkerImagesIn(MarkerImages* pImages) { m_pMarkerImages = pImages; }
    // The map's custom marker images replace the installed store's images of
    // those ids.
    static void SetMarkerImages(const MarkerImages& images);

    // The empty topics ReadRoots takes in turn instead of making its own,
    // made ahead on another thread (the caller's; it deletes those left).
    void SetTopicStock(CTopicStock* pStock) { m_pStock = pStock; }

    // The values of a "Node"'s attributes that ReadNodeAttributes reads as
    // it reads them absent: a parse need not keep them.
    static const std::vector<CMapXmlTree::DefaultValue>& NodeDefaults();

    void ReadMapTexts(const CMapXmlTree::Element* pMap);
    // Fills the roots from the top-level Nodes of the "NodeSet" and builds
    // their branches; false when there is no "NodeSet", which ends the reading.
    bool ReadRoots(const CMapXmlTree::Element* pMap);
    // Fills a root from a top-level "Node" and builds its branch.
    void ReadRoot(const CMapXmlTree::Element* pNode);
    // The same without the branch: the roots of the top-level "Node"s take
    // their values, as ReadRoots gives them.
    void ReadRootValues(const CMapXmlTree::Element* pMap);
    // Builds a Node (and its branch) as the last child of the parent and
    // returns it; the topic takes the parent's side.
    CMapTreeNode* ReadBranch(const CMapXmlTree::Element* pNode, CMapTreeNode* pParent);
    // The same, inserted after the child pPrevious of the parent (as the
    // first child when pPrevious is null).
    CMapTreeNode* ReadBranchAfter(const CMapXmlTree::Element* pNode, CMapTreeNode* pParent,
                                  CMapTreeNode* pPrevious);
    // Everything a "Node" carries but its text, side and children.
    void ReadNodeAttributes(const CMapXmlTree::Element* pNode, CMapNode* pTopic);
    // Each returns false when its set is absent, which ends the reading.
    bool ReadLinkSet(const CMapXmlTree::Element* pMap);
    bool ReadCurvSet(const CMapXmlTree::Element* pMap);
    bool ReadFloatSet(const CMapXmlTree::Element* pMap);
    bool ReadFileImageSet(const CMapXmlTree::Element* pMap);
    void ReadDigests(const CMapXmlTree::Element* pMap);
    // The note a map element carries ("Digest2"); empty without one.
    static CString NoteOf(const CMapXmlTree::Element* pMap);
    bool ReadSnapshotImageSet(const CMapXmlTree::Element* pMap);
    // Lines whose ends name no tree topic wait, in their slots, for the
    // floating topics, which come later in the document: after the last set
    // is read, this joins them to the floating topics of those codes and
    // frees the lines that still lack an end.
    void ResolveFloatingEnds();

private:
    // ReadNodeAttributes for the "Node" whose fields were read last.
    void TakeNodeFields(const CMapXmlTree::Element* pNode, CMapNode* pTopic);
    // The branch below a topic made from pNode.
    void ReadChildren(const CMapXmlTree::Element* pNode, CMapTreeNode* pTopic);
    // The root a top-level "Node" fills, given the node's text and values.
    CMapTreeNode* ReadRootOf(const CMapXmlTree::Element* pNode);
    void ReadMarkerImage(const CMapXmlTree::Element* pNode, int nId);
    // A picture from the archive, in its old slot when that is free, else in
    // the lowest free slot, else in none.
    CMapPicture* RestorePicture(int x, int y, int nSlot, int nKey, const CPictureArchive::Entry& entry);

    struct PendingLink {
        CMapLink* pLink;
        CString strStart; // empty when the end is a tree topic, already set
        CString strEnd;
    };

    // The tree topics by code, made when a set first names a topic: lines
    // and decorations change no tree, so one table serves them all. It
    // knows only the codes the map element's lines and decorations name.
    const CTopicCodeTable& Codes(const CMapXmlTree::Element* pMap);

    CMapBase& m_map;
    bool m_bMarkerImages;
    std::unique_ptr<CTopicCodeTable> m_pCodes;
    const CMapXmlTree::Element* m_pCodesOf = nullptr; // the element whose sets it knows
    std::vector<PendingLink> m_pendingLinks;
    CTopicStock* m_pStock = nullptr;
    MarkerImages* m_pMarkerImages = nullptr;
    // The attributes of the "Node" read last.
    CMapXmlTree::Fields m_nodeFields;
};
