// CMapBase: one map: the two trees of topics around the central topic, the
// relationship lines, decorations, picture library, floating topics and
// pictures, the layout indexes, the selection, the map's texts and the undo
// history. The map window derives from it, so one object is the model and its
// window; every operation here also works without a window.
//
// The central topic is held as two roots that share its text: the left root
// owns the branches drawn to the left (side 0), the right root those drawn to
// the right (side 1). Whatever changes the central topic writes both.
//
// Edit the trees only through the operations below: they keep every tree
// topic reachable from one root and entered once in the index of its side,
// and free every line, decoration and selection that names a deleted topic.
// An operation given bRepaint (and every load, undo and reset) reports the
// change through OnMapChanged; none of them paints. The map view's EditMap
// is the road every command takes around them.
#pragma once

#include "document/CLayoutIndex.h"
#include "document/CMapCurve.h"
#include "document/CMapFloatNode.h"
#include "document/CMapHistory.h"
#include "document/CMapHistoryKeeper.h"
#include "document/CMapLink.h"
#include "document/CMapPicture.h"
#include "document/CMapPictureSlot.h"
#include "document/CMapTreeNode.h"
#include "document/CMapXmlTree.h"
#include "document/CPictureArchive.h"
#include "document/CTextCodec.h"
#include "document/FileStatus.h"
#include "framework/CStringArray.h"
#include "framework/CWnd.h"
#include "imaging/CPixelBudget.h"

#include <functional>
#include <string>
#include <vector>

class CMapBranches;
class CMapFormat;

class CMapBase : public CWnd {
public:
    enum { MAX_LINKS = 100, MAX_CURVES = 100, MAX_PICTURE_SLOTS = 100, PALETTE_SIZE = 16 };
    // The most pixels the pictures of a map decode to together (256 MB at
    // 32 bits): past it, pictures show as boxes.
    static constexpr unsigned long long kPicturePixelBudget = 1ull << 26;
    static constexpr COLORREF ROOT_TEXT_COLOR = 0x00008B;

    ~CMapBase() override;
    CMapBase(const CMapBase&) = delete;
    CMapBase& operator=(const CMapBase&) = delete;

    // Texts the map window fetches from and hands to the frame's panels
    // (kind 1 the notebook, 2 the note); the base answers "CALL ERROR".
    virtual CString GetPaneText(int nKind);
    virtual void SetPaneText(int nKind, const CString& strText);

    // Empties the map for a load or a close; both root objects stay.
    void ResetMap();

    // Topic text and its colour-run form.
    static CString EncodeTopicText(const CString& strText, COLORREF color);
    static CString GetTextLine(const CString& strText, int n);
    // Stores a topic's text and colour runs; for either root in both roots.
    void SetTopicText(CMapTreeNode* pTopic, const CString& strText, const CString& strEncoded);

    // Queries.
    CMapTreeNode* GetSelectedTopic() const { return m_pSelectedTopic; }
    // 1 when the topic is the selected one, plus 2 when it is expanded.
    int GetTopicState(const CMapNode* pTopic) const;
    CString GetTopicText(const CMapNode* pTopic) const;
    // The central text of the main side (State), the default name of the map's files.
    CString GetMapTitle() const;
    // Tree topics only, the right tree first.
    CMapTreeNode* FindTopicByCode(LPCSTR pszCode) const;
    CLayoutRecord* FindTopicEntry(const CMapTreeNode* pTopic) const;
    // A relationship line's end: a tree topic or a floating topic of the map.
    bool IsFloatingTopic(const CMapNode* pTopic) const { return m_floatIndex.Contains(pTopic); }
    // The layout record of a line's end, tree or floating topic, or null.
    CLayoutRecord* FindLinkEndEntry(const CMapNode* pTopic) const;
    // Whether a line's end is shown: a floating topic always, a tree topic
    // while every ancestor is expanded.
    bool IsLinkEndShown(const CMapNode* pTopic) const;
    void ResetTopicOffsets();
    void ClearClipTexts();
    // Frees every layout record and empties the four indexes; the objects stay.
    void FreeIndexEntries();

    // Floating topics.
    CMapFloatNode* AddFloatingTopic(int x, int y, const CString& strText, COLORREF color);
    // Gives a new floating topic a code that no other topic bears: lines name
    // floating and tree topics by code, and a code made now (time and a
    // counter) can repeat one a map kept from an earlier run.
    void MakeFloatingCodeUnique(CMapFloatNode* pTopic);
    void DeleteFloatingTopic(CMapFloatNode* pTopic, BOOL bRepaint);
    void DeleteAllFloatingTopics(BOOL bRepaint);

    // Pictures. Each takes a copy of its image from its picture slot; slots
    // stay in use until their picture is deleted one by one.
    CMapPicture* AddPicture(int x, int y, int nSlot);
    // Decodes the image from memory by its type text and stores it in the
    // lowest free slot; with none free the picture has no slot (-1).
    CMapPicture* AddPictureFromData(int x, int y, BYTE* pData, DWORD nSize, const CString& strType);
    // The same, the picture taking the bytes over: its slot shares them.
    CMapPicture* AddPictureFromBytes(int x, int y, std::vector<BYTE> bytes, const CString& strType);
    // Asks for an image file; null when every slot is in use, the user
    // cancels, or the file cannot be read or is empty (GetLastFileStatus
    // then says why).
    CMapPicture* AddPictureFromFile(int x, int y);
    void DeletePicture(CMapPicture* pPicture, BOOL bRepaint);
    void DeleteAllPictures(BOOL bRepaint);

    // Navigation (tree operations).
    CMapTreeNode* GetParentTopic(const CMapTreeNode* pTopic) const { return pTopic->m_pParent; }
    CMapTreeNode* GetNextSibling(const CMapTreeNode* pTopic) const { return pTopic->m_pNextSibling; }
    CMapTreeNode* GetFirstChild(const CMapTreeNode* pTopic) const { return pTopic->m_pFirstChild; }
    CMapTreeNode* GetFirstChildOf(const CMapTreeNode* pTopic) const { return pTopic->m_pFirstChild; }
    int HasChildren(const CMapTreeNode* pTopic) const { return pTopic->m_pFirstChild != nullptr; }
    // The first child of the parent; a root is its own first sibling.
    CMapTreeNode* GetFirstSibling(CMapTreeNode* pTopic) const;
    CMapTreeNode* GetLastSibling(CMapTreeNode* pTopic) const;
    CMapTreeNode* GetPrevSibling(const CMapTreeNode* pTopic) const;
    CMapTreeNode* GetPrevSiblingOrSelf(CMapTreeNode* pTopic) const;
    // Parent steps up to the ancestor, or with none the number of ancestors.
    int GetDepth(const CMapTreeNode* pTopic, const CMapTreeNode* pAncestor) const;
    // The next topic in pre-order inside the branch of pBound (a whole tree
    // with no bound), or null.
    CMapTreeNode* NextTopicPreorder(const CMapTreeNode* pTopic, const CMapTreeNode* pBound) const;
    int IsDescendant(const CMapTreeNode* pBranch, const CMapTreeNode* pTopic) const;
    int IsRootTopic(const CMapNode* pTopic) const { return pTopic == m_pLeftRoot || pTopic == m_pRightRoot; }
    int IsTopicVisible(const CMapTreeNode* pTopic) const;
    CMapTreeNode* FirstVisibleLeaf(CMapTreeNode* pTopic) const;
    CMapTreeNode* LastVisibleLeaf(CMapTreeNode* pTopic) const;

    // Inserts: a new topic with the text, its colour runs in the colour, the
    // reference's side and a branch colour (the next palette colour below a
    // root). The selection is the caller's business. Null reference: null.
    CMapTreeNode* InsertFirstChild(CMapTreeNode* pParent, const CString& strText, COLORREF color,
                                   BOOL bRepaint);
    CMapTreeNode* AppendChild(CMapTreeNode* pParent, const CString& strText, COLORREF color, BOOL bRepaint);
    // A root has no siblings: null.
    CMapTreeNode* InsertSiblingAfter(CMapTreeNode* pRef, const CString& strText, COLORREF color,
                                     BOOL bRepaint);
    CMapTreeNode* InsertSiblingBefore(CMapTreeNode* pRef, const CString& strText, COLORREF color,
                                      BOOL bRepaint);
    // The new topic takes the reference's place and colour; a root is
    // returned as it is. InsertParent, MoveTopic and the child kinds of
    // InsertTopicByKind refuse to put a topic deeper than MAX_TOPIC_DEPTH
    // below its root: they do nothing (null) and call OnTooDeep. The plain
    // child inserts leave that to their callers (the readers bound the depth
    // of what they read).
    CMapTreeNode* InsertParent(CMapTreeNode* pRef, const CString& strText, COLORREF color, BOOL bRepaint);

    // Deletes one topic; its children take its place. Roots stay.
    void DeleteTopic(CMapTreeNode* pTopic, BOOL bRepaint);
    // Deletes a topic with its branch; of a root only the branch goes.
    void DeleteBranch(CMapTreeNode* pTopic, BOOL bRepaint);
    // Deletes the sibling chain that starts at the topic, with all branches.
    void DeleteSubtree(CMapTreeNode* pTopic);

    // Makes the topic the last child of the new parent, on the parent's side.
    // Roots, moves into the moved branch itself and moves that would nest
    // the branch beyond MAX_TOPIC_DEPTH are refused.
    void MoveTopic(CMapTreeNode* pTopic, CMapTreeNode* pNewParent, BOOL bDetachOnly);
    void SetBranchSide(CMapTreeNode* pTopic, int nSide);
    // Moves the topic with its branch to just before or after its sibling
    // pRef; false when pRef is null or no sibling of it.
    bool MoveTopicBefore(CMapTreeNode* pTopic, CMapTreeNode* pRef);
    bool MoveTopicAfter(CMapTreeNode* pTopic, CMapTreeNode* pRef);
    // Moves the branch's layout records into the right (1) or left (0) index.
    void IndexBranchSide1(CMapTreeNode* pTopic);
    void IndexBranchSide0(CMapTreeNode* pTopic);
    // Exchanges what a topic shows (text, icon, attachment, text colour,
    // style, Conn) and the lines drawn from it; codes and formats stay.
    void SwapTopicContents(CMapTreeNode* pA, CMapTreeNode* pB);

    // Text walks over a branch; level counts TABs.
    void AppendBranchText(const CMapTreeNode* pTopic, int nLevel);
    void AppendOutlineText(const CMapTreeNode* pTopic, int nLevel);
    void AppendMpxTasks(const CMapTreeNode* pTopic, int nLevel);

    // What the readers of the file forms build with.
    // Inserts outline entries (text and depth, the first one's depth being
    // the base) under the selected topic. An entry more than one level deeper
    // than the one before it joins the deepest level there is; one beyond the
    // depth limit joins the deepest allowed level. Both are counted below.
    void InsertOutlineEntries(const CStringArray& texts, const CArray<int>& depths);
    // Both roots take the central text of an import.
    void SetCentralText(const CString& strText);
    // The first free relationship-line slot, or null.
    CMapLink* FreeLinkSlot();
    // A new last child of the parent as the readers add them. pPrevious is
    // null or the parent's last child, which spares the walk along a long
    // chain of children. The text is moved into the topic.
    CMapTreeNode* AppendReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious, CString strText);
    // The same with an empty topic the reader made ahead (CTopicStock),
    // which becomes the new topic: the map owns it once it is returned; with
    // null returned the reader still does. With none made in time (null) the
    // map makes one. bRunsLater: the reader gives the topic its colour runs
    // itself once it has read its colour (CMapNode::TakeReadRuns), so the
    // topic waits for them.
    CMapTreeNode* AdoptReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious, CString strText,
                                 CMapTreeNode* pMade, bool bRunsLater = false);
    // Takes over the branches of both roots of another map, which keeps its
    // roots and is left with empty trees; this map has just been emptied by
    // ResetMap. The roots' own values are not taken: the reader gives them.
    void TakeBranchesFrom(CMapBase& other);
    // Takes over what an import filled into another map that no window
    // shows: its branches (TakeBranchesFrom), its relationship lines, in
    // the same slots, a line ending on one of its roots ending on the same
    // root here, the connector marks of its roots, and the entries its
    // outline insertions moved to other levels. The reader gives the roots'
    // texts and codes.
    void TakeFilledFrom(CMapBase& other);

    // How the last save, export, map file read or picture file read ended:
    // Ok, or why it failed. The frame turns it into the message it shows.
    FileStatus GetLastFileStatus() const { return m_lastFileStatus; }

    // ---- Interchange formats ----
    // Readers fill a map that the caller has emptied; a reader that fails
    // adds nothing. Exports write the file whole or leave it as it was, and
    // report false when nothing was written.

    // Outline text: a topic per line, a leading TAB per level; inserted under
    // the selected topic, which ends as the last inserted one.
    void InsertOutlineLines(const CString& strText);
    // One text and TAB count per LF-separated line; CRs are dropped.
    void SplitOutlineLines(const CString& strText, CStringArray& lines, CArray<int>& tabs, int nCount) const;
    // LF characters plus one.
    static int CountOutlineLines(const CString& strText);
    // Kinds: 0 first child, 1 sibling after, 2 parent, 3 sibling before, 9 last
    // child. The new topic becomes the selected one.
    CMapTreeNode* InsertTopicByKind(CMapTreeNode* pRef, const CString& strText, int nKind);
    // Tab-text file: a first line that is not read, the central text, the
    // right tree, a second plain line, the left tree.
    bool ImportTabText(LPCSTR pszFileName);
    // Both trees as one indented outline (CTabTextFormat).
    bool ExportText(LPCSTR pszFileName);

    // MPX (project exchange): the trees as an outline of tasks (CMpxFormat).
    bool ImportMpx(LPCSTR pszFileName);
    bool ExportMpx(LPCSTR pszFileName);

    // FreeMind .mm (CFreeMindFormat).
    bool ImportFreeMind(LPCSTR pszFileName);
    bool ExportFreeMind(LPCSTR pszFileName);

    // MindManager .mmap: a zip archive holding Document.xml (CMindManagerFormat).
    bool ImportMindManager(LPCSTR pszFileName);
    bool ExportMindManager(LPCSTR pszFileName);

    // An import in the two steps of CMapFormat, for a caller that empties
    // the map only once the file has read: the first leaves the map as it
    // is and returns false, the last file status saying why, when the file
    // does not read; the second fills a map that ResetMap has just emptied.
    bool ParseImportFile(CMapFormat& format, LPCSTR pszFileName);
    void BuildImport(CMapFormat& format);

    // ---- The model's parts. Change the trees and objects through the
    // operations above; these read them and set what callers own.
    using LinkSlots = CMapLink[MAX_LINKS];
    using CurveSlots = CMapCurve[MAX_CURVES];
    using PictureSlots = CMapPictureSlot[MAX_PICTURE_SLOTS];
    using Palette = COLORREF[PALETTE_SIZE];

    CMapTreeNode* GetLeftRoot() const { return m_pLeftRoot; }
    CMapTreeNode* GetRightRoot() const { return m_pRightRoot; }
    // The topic of every command; null when nothing is selected.
    void SelectTopic(CMapTreeNode* pTopic) { m_pSelectedTopic = pTopic; }
    // One of the link slots or null.
    CMapLink* GetSelectedLink() const { return m_pSelectedLink; }
    void SelectLink(CMapLink* pLink) { m_pSelectedLink = pLink; }
    CMapFloatNode* GetDraggedFloatTopic() const { return m_pDraggedFloatTopic; }
    void SetDraggedFloatTopic(CMapFloatNode* pTopic) { m_pDraggedFloatTopic = pTopic; }
    CMapPicture* GetDraggedPicture() const { return m_pDraggedPicture; }
    void SetDraggedPicture(CMapPicture* pPicture) { m_pDraggedPicture = pPicture; }

    // The relationship lines, decorations and picture library: fixed slots
    // that the view and the readers fill and edit in place.
    LinkSlots& GetLinks() { return m_links; }
    const LinkSlots& GetLinks() const { return m_links; }
    CurveSlots& GetCurves() { return m_curves; }
    const CurveSlots& GetCurves() const { return m_curves; }
    PictureSlots& GetPictureSlots() { return m_pictureSlots; }
    const PictureSlots& GetPictureSlots() const { return m_pictureSlots; }
    const Palette& GetPalette() const { return m_palette; }
    int GetPaletteCounter() const { return m_nPaletteCounter; }

    // The layout records of each kind of object, filled by the operations.
    const CLayoutIndex& GetLeftIndex() const { return m_leftIndex; }
    const CLayoutIndex& GetRightIndex() const { return m_rightIndex; }
    const CLayoutIndex& GetFloatIndex() const { return m_floatIndex; }
    const CLayoutIndex& GetPictureIndex() const { return m_pictureIndex; }

    // The map's texts: the notebook (Digest1), the note (Digest2), MMemo,
    // MTime and MAddr.
    const CString& GetNotebookText() const { return m_strNotebookText; }
    void SetNotebookText(const CString& strText) { m_strNotebookText = strText; }
    const CString& GetNoteHtml() const { return m_strNoteHtml; }
    void SetNoteHtml(const CString& strHtml) { m_strNoteHtml = strHtml; }
    // The note of a state that undo, redo or a restore brings back: the note
    // page (SetPaneText) is given it when it differs from the map's.
    void RestoreNoteHtml(const CString& strHtml);
    // A note edited in the note page: when it differs from the note of the
    // state the map shows, the map takes it and one undo step records it
    // (which writes the recovery file). False when nothing changed.
    bool StoreEditedNote(const CString& strHtml);
    const CString& GetMMemo() const { return m_strMMemo; }
    void SetMMemo(const CString& strText) { m_strMMemo = strText; }
    const CString& GetMTime() const { return m_strMTime; }
    void SetMTime(const CString& strText) { m_strMTime = strText; }
    const CString& GetMAddr() const { return m_strMAddr; }
    void SetMAddr(const CString& strText) { m_strMAddr = strText; }
    // State: 1 when the right root is the main one, else the left.
    int GetState() const { return m_nState; }
    void SetState(int nState) { m_nState = nState; }
    // Percent; the view redraws after setting it.
    int GetZoom() const { return m_nZoom; }
    void SetZoom(int nZoom) { m_nZoom = nZoom; }
    int GetViewWord0() const { return m_nViewWord0; }
    int GetViewWord1() const { return m_nViewWord1; }

    // The map's file; empty for a new map. The recovery file names it, so
    // that a map recovered after a crash is saved where it came from.
    const CString& GetFilePath() const { return m_strFilePath; }
    void SetFilePath(const CString& strPath) { m_strFilePath = strPath; }

    // The recovery file's name (set by the map window) and folder (set by
    // the frame; the map window's own SetRecoveryFolder also claims a name).
    const CString& GetRecoveryName() const { return m_strRecoveryName; }
    void SetRecoveryName(const CString& strName) { m_strRecoveryName = strName; }
    const CString& GetRecoveryFolder() const { return m_strRecoveryFolder; }
    void SetRecoveryFolder(const CString& strFolder) { m_strRecoveryFolder = strFolder; }

    // The last copy as tab text and as clipboard XML.
    const CString& GetClipOutline() const { return m_strClipOutline; }
    void SetClipOutline(const CString& strText) { m_strClipOutline = strText; }
    const CString& GetClipXml() const { return m_strClipXml; }
    // The export buffers that the text walks append to: MPX task records
    // with the next task id, and the outline.
    const CString& GetMpxBuffer() const { return m_strMpxBuffer; }
    void SetMpxBuffer(const CString& strText) { m_strMpxBuffer = strText; }
    int GetMpxTaskId() const { return m_nMpxTaskId; }
    void SetMpxTaskId(int nId) { m_nMpxTaskId = nId; }
    const CString& GetOutlineBuffer() const { return m_strOutlineBuffer; }
    void SetOutlineBuffer(const CString& strText) { m_strOutlineBuffer = strText; }

    // Rises with every change of where tree topics stand: an insert, delete
    // or move of a topic, a reset. Values of topics do not change it.
    unsigned long long GetShapeSerial() const { return m_nShapeSerial; }

    // Undo snapshots, oldest first, and the steps back from the newest.
    const CMapHistory& GetHistory() const { return m_historyKeeper.GetHistory(); }
    int GetHistoryPos() const { return m_historyKeeper.GetHistoryPos(); }
    const CTextCodec& GetCodec() const { return m_codec; }
    // Every picture a snapshot of the history may name; the file forms key
    // pictures in it.
    CPictureArchive& GetPictureArchive() { return m_historyKeeper.GetPictureArchive(); }
    const CPictureArchive& GetPictureArchive() const { return m_historyKeeper.GetPictureArchive(); }

protected:
    // Builds the first map: two roots and the first snapshot.
    CMapBase();

    // The undo snapshot text of the whole map.
    CString WriteSnapshot();

    // For the map window, which keeps pointers of its own into the map (the
    // drop-target and hovered topics, the selected floating topic and
    // picture): a topic, floating topic or picture is about to be deleted;
    // the map has been emptied by ResetMap. Neither is called while the map
    // itself is destroyed.
    virtual void OnObjectDeleted(const CMapNode* /*pObject*/) {}
    // An insert or move was refused: it would have nested topics deeper than
    // the map allows. The map window tells the user.
    virtual void OnTooDeep() {}
    // True, after OnTooDeep, when a topic would stand nDepth parent steps
    // below its root and that is deeper than the map allows.
    bool RefuseDepth(int nDepth);
    virtual void OnMapReset() {}
    // The map has changed. The operations only report it, here; none of
    // them paints. The base invalidates the window, when there is one, and
    // the system sends one paint however many reports came before it; the
    // map view also marks its layout out of date.
    virtual void OnMapChanged();
    // An undo or redo changed only these tree topics' values or rows of
    // children (deleted topics were reported one by one): a change, told as
    // OnMapChanged tells one, by default.
    virtual void OnTopicsRestored(const std::vector<const CMapTreeNode*>& /*topics*/) { OnMapChanged(); }

private:
    // An interchange format's read, then the change reported; its write,
    // with the status recorded.
    bool ImportFrom(CMapFormat&& format, LPCSTR pszFileName);
    bool ExportTo(CMapFormat&& format, LPCSTR pszFileName);
    // Records the status of a file operation; true when it is Ok.
    bool Report(FileStatus status)
    {
        m_lastFileStatus = status;
        return status == FileStatus::Ok;
    }

    // Entries that the outline insertions since the last import started
    // moved up: after a jump of levels, and beyond the depth limit.
    int m_nJumpedEntries = 0;
    int m_nFlattenedEntries = 0;
    // The model.
    CString m_strFilePath;
    CString m_strRecoveryName;   // the recovery file's name, set by the map window
    CString m_strRecoveryFolder; // set by the frame
    CString m_strNotebookText;   // Digest1
    CString m_strNoteHtml;       // Digest2
    COLORREF m_palette[PALETTE_SIZE];
    int m_nPaletteCounter = 0; // main branches that took a palette colour
    CMapLink m_links[MAX_LINKS];
    CMapCurve m_curves[MAX_CURVES];
    CMapPictureSlot m_pictureSlots[MAX_PICTURE_SLOTS];
    CMapLink* m_pSelectedLink = nullptr;           // one of m_links
    CMapFloatNode* m_pDraggedFloatTopic = nullptr; // owned by the floating index
    CMapPicture* m_pDraggedPicture = nullptr;      // owned by the picture index
    CMapTreeNode* m_pLeftRoot = nullptr;           // owned
    CMapTreeNode* m_pRightRoot = nullptr;          // owned
    CMapTreeNode* m_pSelectedTopic = nullptr;      // the topic of every command
    CLayoutIndex m_leftIndex;                      // every topic of side 0, which the map owns
    CLayoutIndex m_rightIndex;                     // every topic of side 1
    CLayoutIndex m_floatIndex;                     // floating topics, owned through it
    CLayoutIndex m_pictureIndex;                   // pictures, owned through it
    CString m_strClipOutline;                      // tab text of the last copy
    CString m_strClipXml;                          // clipboard XML of the last copy
    CString m_strMpxBuffer;                        // MPX export: task records
    int m_nMpxTaskId = 0;                          //   and the next task id
    CString m_strOutlineBuffer;                    // outline export
    int m_nState = 1;                              // State: 1 the right root is the main one
    CString m_strMMemo;                            // MMemo, MTime, MAddr: map texts
    CString m_strMTime;
    CString m_strMAddr;
    int m_nZoom = 100;    // percent
    int m_nViewWord0 = 0; // view words kept for the canvas, reset with the map
    int m_nViewWord1 = 1;
    unsigned long long m_nShapeSerial = 0;
    CTextCodec m_codec;

    FileStatus m_lastFileStatus = FileStatus::Ok;
    // The pixels every picture of the map decodes to, together: a small
    // file that names a huge picture many times shows the first copies and
    // boxes for the rest. Given back only when the map is emptied, as the
    // history keeps the pictures of deleted ones.
    CPixelBudget m_pictureBudget{kPicturePixelBudget};

    void InitMap();
    // The lowest free picture slot, -1 when all are in use.
    int FindFreePictureSlot() const;
    CMapPicture* NewPicture(int x, int y, const CString& strType);
    CMapPicture* EnterPicture(CMapPicture* pPicture);
    // Deletes every object of a floating or picture index and empties it.
    void DeleteAllObjects(CLayoutIndex& index);
    CMapTreeNode* CreateRoot(int nSide);
    void ResetRoot(CMapTreeNode* pRoot, int nSide);
    static void StoreText(CMapNode* pTopic, CString strText, CString strEncoded);
    COLORREF TakePaletteColor();
    CLayoutIndex& IndexOfSide(int nSide) { return nSide == CMapNode::SIDE_LEFT ? m_leftIndex : m_rightIndex; }
    void IndexBranch(CMapTreeNode* pTopic, int nSide);

    // The branch colour of a new topic under the parent: the next palette
    // colour below a root, else the reference topic's.
    COLORREF BranchColorBelow(const CMapTreeNode* pParent, const CMapTreeNode* pRef);
    CMapTreeNode* NewTreeTopic(const CMapTreeNode* pRef, CString strText, COLORREF color);
    // An empty topic takes the text and the reference's side, and joins the
    // index of that side.
    // Without bRuns, the topic's colour runs are left for its reader.
    CMapTreeNode* FillTreeTopic(CMapTreeNode* pTopic, const CMapTreeNode* pRef, CString strText,
                                COLORREF color, bool bRuns = true);
    CMapTreeNode* InsertTopicAt(CMapTreeNode* pParent, CMapTreeNode** pLink, const CMapTreeNode* pRef,
                                CString strText, COLORREF color, BOOL bRepaint);
    // The readers' insert of the empty topic given (AppendReadTopic).
    CMapTreeNode* PlaceReadTopic(CMapTreeNode* pParent, CMapTreeNode* pPrevious, CString strText,
                                 CMapTreeNode* pTopic, bool bRuns = true);
    // Puts a filled topic under pParent where *pLink points, its branch
    // colour taken below pRef.
    CMapTreeNode* LinkTopicAt(CMapTreeNode* pTopic, CMapTreeNode* pParent, CMapTreeNode** pLink,
                              const CMapTreeNode* pRef);
    // The one delete of a floating topic or picture: out of its index and
    // every pointer to it, then freed.
    void DeleteObject(CMapNode* pObject, CLayoutIndex& index, BOOL bRepaint);
    CMapTreeNode* LastChild(const CMapTreeNode* pParent) const;

    // The pointer that leads to the topic: its predecessor's next-sibling link
    // or its parent's first-child link.
    CMapTreeNode** LinkTo(CMapTreeNode* pTopic);
    void Unlink(CMapTreeNode* pTopic);

    void FreeLink(CMapLink& link);
    // Frees the lines that start or end at the topic (tree or floating).
    void FreeLinksOf(const CMapNode* pTopic);
    void FreeCurvesOf(const CMapTreeNode* pTopic);
    // Removes a tree topic from every record, index and selection, then deletes it.
    void DestroyTreeTopic(CMapTreeNode* pTopic);
    void AppendIndentedText(CString& buffer, const CString& strText, int nLevel, bool bIndentLines);

    // Reports a change (OnMapChanged).
    void InvalidateMap() { OnMapChanged(); }
    void RepaintIf(BOOL bRepaint)
    {
        if (bRepaint)
            InvalidateMap();
    }

    // ---- The map's XML forms: the native file (CMapNativeFile), undo
    // snapshots (CMapSnapshot), the history (CMapHistory), the recovery file
    // (CRecoveryJournal) and topic clips (CMapClip); the entry points are here.
public:
    // Writes the native file through a temporary file in the same folder;
    // false, with an existing file left as it was, when that fails.
    bool SaveMapFile(const CString& strPath);
    // Reads a native file (or a recovery file) into a map that ResetMap has
    // just emptied. False, with the last file status saying why, for a file
    // that cannot be read or parsed, or that nests topics deeper than the
    // depth limit; the caller tells the user.
    // pSavedAs, when given, receives the file a recovery file says its map
    // was saved as (CRecoveryJournal::SavedAsOf), unchecked; empty when it
    // names none.
    bool LoadMapFile(const CString& strPath, CString* pSavedAs = nullptr);
    // The first step of LoadMapFile, which leaves the map as it is: the
    // file's "Map" element in the tree, or null with the last file status
    // saying why (unreadable, empty, too large, no map, cut short, nested
    // too deep). No message is shown.
    const CMapXmlTree::Element* ReadMapFile(const CString& strPath, CMapXmlTree& tree);
    // The second: fills a map that ResetMap has just emptied. The last file
    // status becomes PicturesOverBudget when pictures were left unshown.
    // Branches built ahead from the same element are taken over, not built
    // again; branches of another element are left alone.
    void BuildMapFrom(const CMapXmlTree::Element* pMap, CMapBranches* pBranches = nullptr);

    // Rebuilds the map from a snapshot after ResetMap; false when the text
    // does not parse or has no "Map".
    bool LoadSnapshot(const CString& strText);

    // The history (CMapHistoryKeeper): a snapshot after every edit; undo
    // and redo go back to one. The steps made from named topics, a branch,
    // an inserted or a removed branch are described there.
    void PushSnapshot() { m_historyKeeper.PushSnapshot(); }
    // The first snapshot of a map just read, made while the window is idle
    // (PrepareFirstState) or before the map is next edited or the history
    // asked (CMapHistoryKeeper::PushFirstStateLater).
    void PushFirstStateLater() { m_historyKeeper.PushFirstStateLater(); }
    void PushSnapshot(const std::vector<const CMapTreeNode*>& changedTopics)
    {
        m_historyKeeper.PushSnapshot(changedTopics);
    }
    void PushBranchSnapshot(CMapTreeNode* pBranch, unsigned long long nShapeSerialBefore)
    {
        m_historyKeeper.PushBranchSnapshot(pBranch, nShapeSerialBefore);
    }
    void PushInsertedSnapshot(CMapTreeNode* pTopic, unsigned long long nShapeSerialBefore)
    {
        m_historyKeeper.PushInsertedSnapshot(pTopic, nShapeSerialBefore);
    }
    using BranchLines = CMapHistoryKeeper::BranchLines;
    BranchLines FindBranchLines(const CMapTreeNode* pTopic)
    {
        return m_historyKeeper.FindBranchLines(pTopic);
    }
    void PushRemovedSnapshot(CMapTreeNode* pParent, const BranchLines& removed,
                             unsigned long long nShapeSerialBefore)
    {
        m_historyKeeper.PushRemovedSnapshot(pParent, removed, nShapeSerialBefore);
    }
    void ClearHistory() { m_historyKeeper.ClearHistory(); }
    bool CanUndo() const { return m_historyKeeper.CanUndo(); }
    bool CanRedo() const { return m_historyKeeper.CanRedo(); }
    // Changed since the first snapshot (the last load or save).
    bool IsModified() const { return m_historyKeeper.IsModified(); }
    // False when there is nothing to undo or redo, or when the state cannot
    // be restored (the map then stays as it is).
    bool Undo() { return m_historyKeeper.Undo(); }
    bool Redo() { return m_historyKeeper.Redo(); }
    // Where the recovery file goes; empty while the frame has set no folder,
    // or set a drive's root.
    CString GetRecoveryPath() const;
    static bool IsDriveRoot(const CString& strFolder);
    // Replaces the recovery file with the text (the native file's); best
    // effort, false when it could not be written.
    bool WriteRecoveryFile(const std::string& strFileText)
    {
        return m_historyKeeper.WriteRecoveryFile(strFileText);
    }
    // The view calls these while its window is idle: the recovery
    // checkpoint ahead of the next edit, so that the first edit appends its
    // record alone; after the edit's paint, the flush of the last edits'
    // records; the snapshot index made again after an undo or redo, `stop`
    // saying whether the user waits (input came); room for the next edits.
    void PrepareRecoveryCheckpoint() { m_historyKeeper.PrepareRecoveryCheckpoint(); }
    void FlushRecoveryRecords() { m_historyKeeper.FlushRecoveryRecords(); }
    void PrepareSnapshotIndex(const std::function<bool()>& stop = nullptr)
    {
        m_historyKeeper.PrepareSnapshotIndex(stop);
    }
    void PrepareEditRoom() { m_historyKeeper.PrepareEditRoom(); }
    // The first state's lines, made on until `stop` says the user waits:
    // false while some are due.
    bool PrepareFirstState(const std::function<bool()>& stop)
    {
        return m_historyKeeper.PrepareFirstState(stop);
    }
    // Lets go of the recovery file before it is deleted.
    void CloseRecoveryFile() { m_historyKeeper.CloseRecoveryFile(); }
    // Takes a walk of PrepareSnapshotIndex that stopped for the user on to
    // its end: an edit or an undo calls it first.
    void FinishIndexWalk() { m_historyKeeper.FinishIndexWalk(); }
    // Whether the snapshot index describes the trees as they are.
    bool IsSnapshotIndexCurrent() const { return m_historyKeeper.IsSnapshotIndexCurrent(); }
    // The leftover recovery file of an earlier run that this map was just
    // restored from: it is deleted as soon as an edit has put the map into
    // the map's own recovery file, so that a later crash leaves one file,
    // and one offer, per map. Forgotten at the next first state (a save, a
    // load, a reset), where the frame decides about the leftover.
    void SetReplacedRecoveryFile(const CString& strPath) { m_historyKeeper.SetReplacedRecoveryFile(strPath); }

    // Topic clips: a topic alone or a branch, as XML in m_strClipXml.
    bool CopyTopic(CMapTreeNode* pTopic);
    bool CopyBranch(CMapTreeNode* pTopic);
    void WriteTopicClip(const CMapTreeNode* pTopic);
    void WriteBranchClip(CMapTreeNode* pTopic);
    // Adds the clip's topics under the selected topic (with none selected,
    // the clip's top topic becomes the centre); false, the map unchanged,
    // when the text does not parse, has no "Map" or would nest topics deeper
    // than the depth limit.
    bool PasteClip(const CString& strText);

private:
    friend class CMapXmlReader;

    // The native file's whole text.
    std::string PrintMapFile();
    // Empties the map and rebuilds it from the snapshot's text, which is
    // parsed and checked first; false, the map unchanged, when it fails.
    bool RestoreSnapshot(const std::string& text);

    // The map's history; it restores the map to a state through
    // RestoreSnapshot, OnTopicsRestored and InvalidateMap.
    friend class CMapHistoryKeeper;
    CMapHistoryKeeper m_historyKeeper{*this};
};
