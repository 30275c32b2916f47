// CMapTextLines: a map's XML text (the native file, an undo snapshot or a
// topic clip) as lines: each line's text without its indentation and line
// break, and its depth. Lines are shared texts: the lines of a topic come
// from its cached chunk (CMapNodeChunk), so two texts of the same map share
// every line that did not change, and comparing them is comparing pointers.
//
// The lines are kept in sections (the head, each tree, the sets, the images,
// the tail), so that the difference of two texts is found section by
// section, and an edit of a topic and of a line drawn from it stays small.
#pragma once

#include "document/CMapLineText.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CMapBase;
class CMapSnapshotIndex;
class CMapTreeNode;

class CMapTextLines {
public:
    enum class Form { File, Snapshot };
    enum Section { HEAD, RIGHT_TREE, LEFT_TREE, SETS, IMAGES, TAIL, SECTION_COUNT };
    // How a line ends after its text: as it is, with ">" (an element whose
    // children follow) or with " />" (an empty element).
    enum End : char { END_NONE, END_OPEN, END_EMPTY };

    struct Line {
        CMapLineText::Ptr text;
        int nDepth = 0;
        End end = END_NONE;

        size_t Size() const { return text->Size(); }
        void AppendTo(std::string& out) const { text->AppendTo(out); }
        // Whether the two lines' texts are the same, however they are split.
        bool SameText(const Line& other) const { return text->SameText(*other.text); }
        bool operator==(const Line& other) const
        {
            return nDepth == other.nDepth && end == other.end && (text == other.text || SameText(other));
        }
        bool operator!=(const Line& other) const { return !(*this == other); }
    };
    using Lines = std::vector<Line>;

    // The whole map in the native file's or a snapshot's form. A snapshot
    // names its pictures by archive key, which enters a picture new to the
    // archive. With pIndex, the index is started over and told every tree
    // line.
    static CMapTextLines OfMap(CMapBase& map, Form form, CMapSnapshotIndex* pIndex = nullptr);
    // The same without the trees: the head, the sets, the images and the
    // tail (the tree sections stay empty).
    static CMapTextLines OutsideTrees(CMapBase& map, Form form);
    // The snapshot's lines of a topic's branch in a tree section, the topic
    // at nDepth: into `lines`, and each line's topic (null for an end tag)
    // into `topics`, each topic told its line (nFirstLine for the first).
    // Returns whether a topic of the branch shows a custom marker.
    static bool BranchOf(const CMapBase& map, CMapTreeNode* pTopic, int nSection, int nDepth, Lines& lines,
                         std::vector<CMapTreeNode*>& topics, size_t nFirstLine);
    // Where the writing of a branch's lines stands between two slices of
    // topics: the top written on side nDirect at nDepth, the next topic to
    // write (null when all are written), the parents whose end tags are due.
    struct BranchCursor {
        BranchCursor(CMapTreeNode* pTopic, int nSide, int nTopDepth)
            : pTop(pTopic), pNext(pTopic), nDirect(nSide), nDepth(nTopDepth)
        {
        }
        CMapTreeNode* pTop;
        CMapTreeNode* pNext;
        int nDirect;
        int nDepth;
        std::vector<const CMapTreeNode*> open;
        bool bCustomMarkers = false; // a topic written shows a custom marker
    };
    // Writes the cursor's branch on into `lines` (and, with pTopics, each
    // line's topic as BranchOf does): true when it is all written; false
    // when stop(), asked between slices of topics, said to stop. The map
    // must not change until the branch is written.
    static bool WriteBranch(const CMapBase& map, BranchCursor& cursor, Form form, bool bWithCode,
                            Lines& lines, std::vector<CMapTreeNode*>* pTopics, size_t nFirstLine,
                            const std::function<bool()>& stop);
    // The native file's form of the map whose snapshot this is: the trees
    // and sets are shared with the snapshot unless a topic shows a custom
    // marker (whose image the file carries). Without bTrees, trees the file
    // shares are left empty: the caller writes them from here.
    CMapTextLines FileForm(CMapBase& map, bool bTrees = true) const;
    // Whether the native file's form shares these lines' trees.
    bool SharesTreesWithFile() const { return m_form == Form::Snapshot && !m_bCustomMarkers; }
    // The images and the tail of the map's text in the form, alone (the
    // other sections stay empty).
    static CMapTextLines EndOf(CMapBase& map, Form form);
    // Whether a topic shows a marker of the map's own, whose image the
    // native file carries in the topic's line.
    bool HasCustomMarkers() const { return m_bCustomMarkers; }
    // For lines changed after they were made: true where a topic may show one.
    void SetCustomMarkers(bool bMay) { m_bCustomMarkers = bMay; }
    static bool ShowsCustomMarker(const CMapTreeNode& topic);
    // A topic clip: the topic alone, or its whole branch.
    static CMapTextLines OfClip(const CMapBase& map, CMapTreeNode* pTopic, bool bBranch);

    // The text: each line indented by its depth and ended by the line break.
    std::string Join(const char* pszIndent, const char* pszLineBreak) const;
    // The same, as the native file writes it (four blanks, CR LF) and as a
    // snapshot or clip does (TAB, LF).
    std::string FileText() const { return Join("    ", "\r\n"); }
    std::string SnapshotText() const { return Join("\t", "\n"); }
    // The file's text (FileText) handed over in pieces of about a megabyte,
    // so that no whole copy of it stands in memory beside the map; returns
    // its size.
    // With pTrees, the trees are those lines' instead of these.
    size_t PutFileText(const std::function<void(const char*, size_t)>& put,
                       const CMapTextLines* pTrees = nullptr) const;

    Lines& operator[](int nSection) { return m_sections[nSection]; }
    const Lines& operator[](int nSection) const { return m_sections[nSection]; }
    size_t GetLineCount() const;
    // Room for the trees to grow by an eighth (at least a few hundred
    // lines) without moving: a vector of a hundred thousand lines that has
    // to move to take one more line writes megabytes of fresh memory. Done
    // while nothing waits; nothing to do when the room is there.
    void KeepRoom();
    // The capacity that leaves that room for a tree of nLines lines.
    static size_t RoomFor(size_t nLines) { return nLines + std::max<size_t>(nLines / 8, 256); }

private:
    // The images and the tail (the pane texts in the file, the note in a
    // snapshot, the end of "Map").
    void AddEnd(CMapBase& map, Form form);
    // One line as the text has it: indented, its end mark, its line break.
    static void AppendLine(std::string& text, const Line& line, const char* pszIndent, size_t nIndent,
                           const char* pszLineBreak, size_t nLineBreak);

    std::array<Lines, SECTION_COUNT> m_sections;
    bool m_bCustomMarkers = false; // a topic shows a marker of the map's own
    Form m_form = Form::Snapshot;
};
