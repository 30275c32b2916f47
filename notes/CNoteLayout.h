// CNoteLayout: lays a note document out for a given width with GDI text
// measures and paints it. Blocks (DIV, P, headings, lists, HR, tables) stack
// down the page; inline runs (bold, italic, underline, FONT and style colours
// and sizes, links, pictures) flow into lines that wrap between words and
// between any two CJK characters. The result is a list of lines, each a row of
// pieces (a stretch of one text node in one font), and the boxes drawn under
// them (table borders, cell and text backgrounds, rules). Pictures come from
// the picture cache when it can show them, else they are drawn as boxes.
// Things of a fixed width (pictures, tables of a given width, many columns)
// may reach past the width laid out for; GetWidth tells how far. Positions
// in the document map to pieces and back, which gives the caret, hit testing
// and the selection.
#pragma once

#include "notes/CNoteDocument.h"
#include "notes/CNoteFonts.h"

#include <windows.h>

#include <string>
#include <unordered_map>
#include <vector>

// A place between two characters of the laid-out text: a piece and an offset
// into its node's text (start..end of the piece).
class CNotePictures;
class CNoteRunStyle;

struct NoteStop {
    size_t piece = 0;
    size_t offset = 0;
    bool operator<(const NoteStop& o) const { return piece != o.piece ? piece < o.piece : offset < o.offset; }
    bool operator==(const NoteStop& o) const { return piece == o.piece && offset == o.offset; }
};

class CNoteLayout {
public:
    enum PieceKind { TextPiece, AnchorPiece, ImagePiece };
    struct Piece {
        CNoteNode* node = nullptr; // text node, or the element of an anchor or picture
        PieceKind kind = TextPiece;
        size_t start = 0, end = 0; // characters of the node's text (0..1 for a picture)
        int x = 0, width = 0;
        size_t line = 0;
        int font = 0;
        COLORREF color = 0;
        COLORREF back = CLR_INVALID;
        const std::wstring* href = nullptr; // the link the piece lies in
    };
    struct Line {
        int y = 0, height = 0, ascent = 0;
        size_t first = 0, count = 0; // pieces
    };
    struct Box {
        RECT rc{};
        COLORREF fill = CLR_INVALID;
        COLORREF frame = CLR_INVALID;
    };
    struct Label {
        int x = 0, y = 0;
        std::wstring text;
        int font = 0;
        COLORREF color = 0;
    };

    CNoteLayout();
    ~CNoteLayout();
    CNoteLayout(const CNoteLayout&) = delete;
    CNoteLayout& operator=(const CNoteLayout&) = delete;

    // Where pictures come from (null: every picture is a box), and the folder
    // that relative picture addresses start from (empty: none).
    void SetPictureSource(CNotePictures* pictures, const std::wstring& folder);
    // Lays the document's body out for width pixels; measures are made on a
    // memory DC compatible with dc.
    void Layout(HDC dc, const CNoteDocument& doc, int width);
    int GetHeight() const { return m_height; }
    // How wide the laid-out content is, at least the width laid out for.
    int GetWidth() const { return m_width; }
    const std::vector<Line>& GetLines() const { return m_lines; }
    const std::vector<Piece>& GetPieces() const { return m_pieces; }
    COLORREF GetBackground() const { return m_background; }

    // Paints the part of the layout under clip (layout coordinates moved up by
    // scrollY), with the range from..to shown selected when they differ.
    void Paint(HDC dc, const RECT& clip, int scrollY, NoteStop from, NoteStop to) const;

    bool IsEmpty() const { return m_pieces.empty(); }
    // The stop of a document position; false when the layout shows nothing.
    bool StopFromPosition(const CNotePosition& pos, NoteStop& stop) const;
    CNotePosition PositionFromStop(const NoteStop& stop) const;
    // The stop nearest to a point in layout coordinates.
    NoteStop HitTest(POINT pt) const;
    // The caret's rectangle at a stop, in layout coordinates.
    RECT CaretRect(const NoteStop& stop) const;
    int StopX(const NoteStop& stop) const;

    // Caret moves: one character, one line, a line's ends, the whole text.
    NoteStop Next(const NoteStop& stop) const;
    NoteStop Prev(const NoteStop& stop) const;
    NoteStop LineMove(const NoteStop& stop, int x, int delta) const;
    NoteStop LineStart(const NoteStop& stop) const;
    NoteStop LineEnd(const NoteStop& stop) const;
    NoteStop First() const;
    NoteStop Last() const;
    // The text between two stops, lines joined by CR LF.
    std::wstring TextBetween(NoteStop from, NoteStop to) const;

    // The fonts and widths the layout measures with (what they hold is bounded).
    const CNoteFonts& GetFonts() const { return m_fonts; }

private:
    using Style = CNoteRunStyle;
    struct Flow;

    int FontIndex(const Style& style);
    int CharWidth(int font, wchar_t ch) const;
    void LayoutChildren(CNoteNode* parent, Flow& flow, const Style& style);
    void LayoutBlock(CNoteNode* block, Flow& flow, const Style& style);
    void LayoutTable(CNoteNode* table, Flow& flow, const Style& style);
    void AddText(CNoteNode* text, Flow& flow, const Style& style);
    void AddPiece(Flow& flow, const Piece& piece, const Style& style);
    void FlushLine(Flow& flow, const Style& style, bool force);
    int PieceOffsetX(const Piece& piece, size_t offset) const;
    void AddPicture(CNoteNode* img, Flow& flow, const Style& style);
    // The picture's place on the page (avail: the width between the margins);
    // remembers which file it shows.
    SIZE PictureSize(CNoteNode* img, int avail);
    bool ShowsPictures();
    void PaintPicture(HDC dc, const Piece& piece, int baseline, bool selected) const;

    // Caches: a paint or a hit test may measure a width or make a font again.
    mutable CNoteFonts m_fonts;
    std::vector<Line> m_lines;
    std::vector<Piece> m_pieces;
    std::vector<Box> m_boxes;
    std::vector<Label> m_labels;
    std::unordered_map<const CNoteNode*, size_t> m_firstPiece;
    COLORREF m_background = RGB(255, 255, 255);
    int m_height = 0;
    int m_width = 0;

    // Pictures: the file each IMG shows (empty: its box) and its height.
    struct Picture {
        std::wstring path;
        int height = 0;
    };
    CNotePictures* m_pPictures = nullptr; // not owned: the view's
    std::wstring m_pictureFolder;
    int m_nShowPictures = -1; // the setting, read once a layout when a picture is met
    std::unordered_map<const CNoteNode*, Picture> m_pictureOf;
};
