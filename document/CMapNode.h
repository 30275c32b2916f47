// CMapNode: what every topic of a map carries, whatever its kind (tree topic,
// floating topic, picture). The map (CMapBase) creates and deletes topics;
// the file formats read and write every field by its attribute name, given in
// the comments.
#pragma once

#include "document/CFontName.h"
#include "document/CLayoutRecord.h"
#include "document/CMapLineText.h"
#include "document/CMapNodeIcon.h"
#include "document/CMapNodeItem.h"
#include "document/CMapNodeMark.h"
#include "document/CTopicMemo.h"
#include "framework/CString.h"

#include <atomic>
#include <cstdint>
#include <memory>

class CMapNode {
public:
    // Every field at its default, with a fresh code.
    CMapNode();
    virtual ~CMapNode() = default;
    CMapNode(const CMapNode&) = delete;
    CMapNode& operator=(const CMapNode&) = delete;

    // Gives the topic a new identifier: "N" and the current time in seconds
    // plus a process-wide counter, so that topics made within one second
    // still differ.
    void NewCode();
    const CString& GetCode() const { return m_strCode; }
    // The Unit attribute: 2 with a marker icon, plus 4 with an attachment.
    int GetUnitFlags() const;
    CString GetColorText() const;
    CString GetBorderText() const;
    CString GetEdgeText() const;
    // The colour runs a reader gives the text when the file carries none of
    // its own: the whole text in the stored text colour. A topic still at
    // the default text colour has its text drawn black (every topic is made
    // with black runs), so the default colour stands for black here.
    CString GetPlainRuns() const;
    // Whether the text's colour runs are other than its plain runs (colours
    // typed in the editor), so that the files must carry them.
    bool HasOwnRuns() const;
    // The colour the text shows in: its first run's, else the plain runs'.
    COLORREF GetShownTextColor() const;
    // The colour of the plain runs.
    COLORREF PlainTextColor() const;
    // Takes colour runs read from a file when they fit the text (as many
    // lines, each of well-formed records), else (and when the file carries
    // none: null) the plain runs.
    void TakeReadRuns(const char* pszRuns);
    // Sets the Blink flag. Every topic is set blinking through here: a view
    // looks for blinking topics only after one was (GetBlinkSetCount moved)
    // or while its last look found one.
    void SetBlink(bool bBlink);
    static unsigned long long GetBlinkSetCount() { return s_nBlinkSetCount; }

    enum { UNIT_ICON = 2, UNIT_ATTACHMENT = 4 };
    enum { SIDE_LEFT = 0, SIDE_RIGHT = 1 };
    static constexpr COLORREF DEFAULT_TEXT_COLOR = 0x800080;
    static constexpr COLORREF DEFAULT_BRANCH_COLOR = 0xC0C0C0;
    // The marker icon's width and height, for layout.
    static constexpr int ICON_SIZE = 16;

    // Texts and owned parts first, the numbers after them: packed with no
    // gaps, as a map holds one of these per topic.
    CFontName m_strFont;                 // Font
    CString m_strCode;                   // Code: links and decorations name topics by it in files
    CMapNodeItem m_text;                 // Name (text), with its colour-run form
    CMapNodeMark m_attachment;           // Tach (text), Unit bit 4 (flag)
    CMapNodeIcon m_icon;                 // Icon (value), Unit bit 2 (flag)
    std::unique_ptr<CTopicMemo> m_pMemo; // Memo
    // The start tag the native file and snapshots last wrote for the topic
    // (CMapNodeChunk), reused while the topic keeps its values.
    mutable CMapLineText::Ptr m_pTextChunk;
    // Rises with every topic made: the files list floating topics and
    // pictures in the order they were made (and read back).
    const unsigned long long m_nSerial = s_nSerialCounter.fetch_add(1, std::memory_order_relaxed) + 1;
    int m_nBranchStyle = 1;                     // Type: 1 an underlined topic, otherwise framed
    COLORREF m_crText = DEFAULT_TEXT_COLOR;     // Color
    COLORREF m_crBranch = DEFAULT_BRANCH_COLOR; // Border: connector and frame
    COLORREF m_crEdge = DEFAULT_BRANCH_COLOR;   // Edge: kept with the format, never drawn
    int m_nHgap = 0;                            // Hgap: manual offsets added by layout
    int m_nVshift = 0;                          // Vshift
    int m_x = 0;                                // position in map coordinates, written by layout
    int m_y = 0;
    int m_nSize = 100; // Size: font size in percent
    // The box the last paint drew the object in, while a layout index of the
    // map holds the object (CLayoutIndex).
    mutable CLayoutRecord m_layoutRecord;
    // The flags, each 0 or 1, a byte each.
    std::uint8_t m_bExpanded = 1;      // Open
    std::uint8_t m_nConn = 0;          // Conn: set by the FreeMind reader only
    std::uint8_t m_nSide = SIDE_RIGHT; // Direct: the side of the branch's root
    std::uint8_t m_nBoundary = 0;      // Round: a boundary around the branch
    std::uint8_t m_nVisiblePhase = 1;  // the text is drawn while 1 (blinking turns it)
    std::uint8_t m_nBlink = 0;         // Blink (set through SetBlink)
    std::uint8_t m_nPassword = 0;      // Password: the text is drawn masked
    std::uint8_t m_nIconPlacement = 0; // 0: marker icon left of the text, else above it

private:
    // Atomic: the FreeMind reader makes topics on a second thread (CTopicStock).
    static std::atomic<long long> s_nCodeCounter;
    static std::atomic<unsigned long long> s_nSerialCounter;
    static unsigned long long s_nBlinkSetCount;
};
