/*
 * Lays a note's node tree out into lines of pieces (text runs, pictures and zero-width anchors
 * that give the caret a place), plus boxes for rules and table cells and labels for list items,
 * then paints that result and maps between tree positions, stops (a piece index and a character
 * offset) and points. Layout walks the body through LayoutChildren, which hands blocks to
 * LayoutBlock, tables to LayoutTable, text to AddText and pictures to AddPicture. These all queue
 * pieces in a Flow's pending list until FlushLine turns them into a Line and moves them to
 * m_pieces. Every method after painting reads only what the last Layout built, so stops become
 * meaningless once Layout runs again.
 */
#include "notes/CNoteLayout.h"

#include "notes/CNoteRunStyle.h"

#include <algorithm>
#include <climits>

namespace {

// Elements that LayoutChildren hands to LayoutBlock, which ends the current line before and after
// them. IsOneOf compares exactly, so only tags that GetTag returns in upper case match.
const wchar_t* const kBlockTags[] = {
    L"DIV",  L"P",    L"H1",   L"H2",    L"H3",    L"H4",    L"H5",         L"H6",     L"UL",
    L"OL",   L"LI",   L"DL",   L"DT",    L"DD",    L"PRE",   L"BLOCKQUOTE", L"CENTER", L"ADDRESS",
    L"FORM", L"BODY", L"HTML", L"TBODY", L"THEAD", L"TFOOT", L"TR",         L"TD",     L"TH"};
// Elements with these tags are skipped together with everything under them: they get no pieces, so
// no stop can fall inside them.
const wchar_t* const kHiddenTags[] = {L"HEAD", L"SCRIPT", L"STYLE", L"TITLE", L"META", L"LINK", L"NOSCRIPT"};

// A linear scan of the array; the lists are short and fixed.
template <size_t N> bool IsOneOf(const std::wstring& tag, const wchar_t* const (&tags)[N])
{
    for (const wchar_t* t : tags)
        if (tag == t)
            return true;
    return false;
}

// The blanks that collapse outside PRE. Other spaces, such as U+00A0, are measured as ordinary
// characters: they neither collapse nor end a word.
bool IsCollapsibleSpace(wchar_t ch)
{
    return ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n';
}

// What a character of a text run is measured and drawn as: a line break or a
// tab left in a run shows as the blank it collapsed into (a font would draw
// it as a box, and wider than the blank the line was measured with).
wchar_t Shown(wchar_t ch)
{
    return IsCollapsibleSpace(ch) ? L' ' : ch;
}

// CJK text (and everything else above U+2E80) may break between any two characters.
bool IsWideBreak(wchar_t ch)
{
    // AddText makes such a character a word of its own, and it also ends a word of narrower
    // characters that comes before it.
    return ch >= 0x2E80;
}

// The colour of HR rules and of table and cell frames.
const COLORREF kBorderColour = RGB(128, 128, 128);

} // namespace

// The state of one column being filled: its left and right edges, the top of the next line, the x
// of the next piece and the pieces of the unfinished line. lastSpace is true at a line start and
// after a kept blank, so that blanks there collapse. Each table cell gets a Flow of its own.
struct CNoteLayout::Flow {
    int left = 0, right = 0, y = 0, x = 0;
    std::vector<Piece> pending;
    bool lastSpace = true;
};

CNoteLayout::CNoteLayout() = default;

CNoteLayout::~CNoteLayout() = default;

// Builds the font key from the run style on each call; the returned index is only good for pieces
// of this layout.
int CNoteLayout::FontIndex(const Style& s)
{
    CNoteFonts::Key key;
    key.px = s.px;
    key.bold = s.bold;
    key.italic = s.italic;
    key.underline = s.underline;
    key.face = s.face;
    return m_fonts.Find(key);
}

// Measures the character as it is drawn, so a tab or line break left in a run measures as the
// blank that Paint draws for it.
int CNoteLayout::CharWidth(int font, wchar_t ch) const
{
    return m_fonts.Width(font, Shown(ch));
}

void CNoteLayout::Layout(HDC dc, const CNoteDocument& doc, int width)
{
    // BeginLayout must come before any FontIndex call below and EndLayout after the last one.
    m_fonts.BeginLayout(dc);
    m_lines.clear();
    m_pieces.clear();
    m_boxes.clear();
    m_labels.clear();
    m_firstPiece.clear();
    m_pictureOf.clear();
    m_nShowPictures = -1;
    m_background = RGB(255, 255, 255);
    Style style;
    Flow flow;
    // A 4-pixel margin on each side, and the column is at least 16 pixels wide: a pane 10 pixels
    // wide gets right = max(20, 6) = 20.
    flow.left = flow.x = 4;
    flow.right = std::max(flow.left + 16, width - 4);
    flow.y = 4;
    CNoteNode* body = doc.GetBody();
    if (body != nullptr) {
        // The body's bgcolor is taken first; a background from the body's style attribute
        // overrides it.
        if (const std::wstring* bg = body->FindAttribute(L"bgcolor")) {
            COLORREF c = CNoteRunStyle::ParseColour(*bg);
            if (c != CLR_INVALID)
                m_background = c;
        }
        style.ApplyElement(body);
        if (style.back != CLR_INVALID)
            m_background = style.back;
        // The page colour fills the whole view, so it is cleared from the style to keep runs from
        // painting it again behind each piece.
        style.back = CLR_INVALID;
        LayoutChildren(body, flow, style);
        // Unforced, so a final line is made only when pieces are still pending.
        FlushLine(flow, style, false);
        // A body with no pieces still gets one anchor on one line, because StopFromPosition and
        // the caret need at least one piece.
        if (m_pieces.empty()) {
            Piece anchor;
            anchor.node = body;
            anchor.kind = AnchorPiece;
            AddPiece(flow, anchor, style);
            FlushLine(flow, style, true);
        }
    }
    m_height = flow.y + 4;
    // Ending the layout lets the font set forget styles this layout never found; the indices kept
    // in pieces and labels are for styles it did use.
    m_fonts.EndLayout();
    // What reaches past the right edge: pictures, tables and cells of fixed
    // widths, a character wider than its cell. A blank that ends a wrapped
    // line hangs past the edge unseen and counts for nothing.
    m_width = width;
    // Each box counts with the 4-pixel right margin.
    for (const Box& b : m_boxes)
        m_width = std::max(m_width, static_cast<int>(b.rc.right) + 4);
    for (const Piece& p : m_pieces) {
        int right = p.x + p.width;
        // For a text piece ending in a blank the right edge is measured up to the blank: a piece
        // "ab " at x 100 with widths 7, 7, 4 counts 114, not 118.
        if (p.kind == TextPiece && p.end > p.start && IsCollapsibleSpace(p.node->GetText()[p.end - 1]))
            right = p.x + PieceOffsetX(p, p.end - 1);
        m_width = std::max(m_width, right + 4);
    }
}

// A picture takes its place in the line like a word that does not break.
void CNoteLayout::AddPicture(CNoteNode* img, Flow& flow, const Style& style)
{
    // The picture is sized against the column width, so a cell or indented block gets a narrower
    // limit than the page.
    const SIZE size = PictureSize(img, flow.right - flow.left);
    const int width = size.cx, height = size.cy;
    Piece piece;
    piece.node = img;
    piece.kind = ImagePiece;
    // A picture has two offsets: 0 before it and 1 after it.
    piece.end = 1;
    piece.width = width;
    // The line is broken only when something is already on it, so a picture wider than the column
    // sits alone on its line and reaches past the edge.
    if (flow.x + width > flow.right && !flow.pending.empty())
        FlushLine(flow, style, false);
    piece.x = flow.x;
    flow.x += width;
    // The font is still needed: FlushLine takes the line's descent from it.
    piece.font = FontIndex(style);
    piece.back = static_cast<COLORREF>(height); // a picture keeps its height here until its line is made
    flow.pending.push_back(piece);
    // A blank after a picture is kept rather than collapsed.
    flow.lastSpace = false;
}

void CNoteLayout::LayoutChildren(CNoteNode* parent, Flow& flow, const Style& style)
{
    // Elements that are not hidden, BR, IMG, HR, TABLE or block tags (B, FONT, A and the like)
    // only change the style and flow inline with their parent's text.
    for (CNoteNode* child = parent->GetFirstChild(); child != nullptr; child = child->GetNext()) {
        if (child->IsText()) {
            AddText(child, flow, style);
            continue;
        }
        // Nodes that are neither text nor elements, such as comments, take no space.
        if (!child->IsElement())
            continue;
        const std::wstring& tag = child->GetTag();
        if (IsOneOf(tag, kHiddenTags))
            continue;
        // A BR gets an anchor only when its line is empty; otherwise the line's other pieces give
        // the caret its place and the BR itself has no piece.
        if (tag == L"BR") {
            Piece anchor; // the caret's place on an empty line
            anchor.node = child;
            anchor.kind = AnchorPiece;
            if (flow.pending.empty())
                AddPiece(flow, anchor, style);
            FlushLine(flow, style, true);
        } else if (tag == L"IMG") {
            AddPicture(child, flow, style);
        } else if (tag == L"HR") {
            // A rule takes 16 pixels: 6 above, 2 for the bar, 8 below. The box spans the current
            // column, so an HR in a cell stays within the cell.
            FlushLine(flow, style, false);
            flow.y += 6;
            Box rule;
            rule.rc = {flow.left, flow.y, flow.right, flow.y + 2};
            rule.fill = kBorderColour;
            m_boxes.push_back(rule);
            flow.y += 8;
            flow.lastSpace = true;
        } else if (tag == L"TABLE") {
            LayoutTable(child, flow, style);
        } else if (IsOneOf(tag, kBlockTags)) {
            LayoutBlock(child, flow, style);
        } else {
            Style s = style;
            s.ApplyElement(child);
            LayoutChildren(child, flow, s);
        }
    }
}

void CNoteLayout::LayoutBlock(CNoteNode* block, Flow& flow, const Style& style)
{
    // Inline content before the block goes on its own line first.
    FlushLine(flow, style, false);
    Style s = style;
    // Cleared before the element's own style is applied, so a parent block's background does not
    // carry into this block's runs.
    s.back = CLR_INVALID;
    s.ApplyElement(block);
    const std::wstring& tag = block->GetTag();
    int left = flow.left;
    int margin = 0;
    // Vertical margins scale with the block's font: a P at 16 pixels gets 8 above and 8 below, an
    // H1 at 24 pixels gets 8.
    if (tag == L"P" || tag == L"UL" || tag == L"OL" || tag == L"BLOCKQUOTE")
        margin = s.px / 2;
    else if (tag.size() == 2 && tag[0] == L'H')
        margin = s.px / 3;
    flow.y += margin;
    if (tag == L"UL" || tag == L"OL" || tag == L"BLOCKQUOTE")
        flow.left = std::min(flow.right - 16, flow.left + 28);
    // A list item's label ends 6 pixels left of the indent. In an OL the number counts the LI
    // elements before it among its siblings, so the third LI reads "3.".
    if (tag == L"LI" && block->GetParent() != nullptr) {
        Label label;
        if (block->GetParent()->IsElement(L"OL")) {
            int n = 1;
            for (CNoteNode* e = block->GetPrevElement(); e != nullptr; e = e->GetPrevElement())
                n += e->IsElement(L"LI") ? 1 : 0;
            label.text = std::to_wstring(n) + L".";
        } else {
            label.text = L"\x2022";
        }
        label.font = FontIndex(s);
        for (wchar_t c : label.text)
            label.x += CharWidth(label.font, c);
        label.x = flow.left - label.x - 6;
        label.y = flow.y;
        label.color = s.color;
        m_labels.push_back(label);
    }
    flow.x = flow.left;
    flow.lastSpace = true;
    // Kept to tell whether the block made any line of its own.
    size_t linesBefore = m_lines.size();
    LayoutChildren(block, flow, s);
    FlushLine(flow, s, false);
    // An empty block still holds a line for the caret, except for the container tags listed, which
    // hold nothing of their own.
    if (m_lines.size() == linesBefore && tag != L"UL" && tag != L"OL" && tag != L"HTML" && tag != L"BODY" &&
        tag != L"TBODY" && tag != L"THEAD" && tag != L"TFOOT" && tag != L"TR") {
        Piece anchor; // an empty block still holds a line for the caret
        anchor.node = block;
        anchor.kind = AnchorPiece;
        AddPiece(flow, anchor, s);
        FlushLine(flow, s, true);
    }
    // The same margin below; the indent and x return to what they were before the block.
    flow.y += margin;
    flow.left = left;
    flow.x = left;
    flow.lastSpace = true;
}

void CNoteLayout::LayoutTable(CNoteNode* table, Flow& flow, const Style& style)
{
    FlushLine(flow, style, false);
    // Table attributes are clamped to 0..64; an attribute that is absent gives the fallback.
    auto attr = [table](const wchar_t* name, int fallback) {
        const std::wstring* v = table->FindAttribute(name);
        if (v == nullptr)
            return fallback;
        return std::max(0, std::min(64, CNoteRunStyle::ToInt(*v, 1)));
    };
    // The defaults are border 0, cellpadding 1, cellspacing 2. Any positive border draws a 1-pixel
    // frame and takes that many pixels of space.
    int border = attr(L"border", 0);
    int pad = attr(L"cellpadding", 1);
    int spacing = attr(L"cellspacing", 2);
    int frame = border > 0 ? 1 : 0;

    // Rows are the TR children of the table and of its TBODY, THEAD and TFOOT children; each row
    // keeps only its TD and TH children.
    std::vector<std::vector<CNoteNode*>> rows;
    auto addRow = [&rows](CNoteNode* tr) {
        std::vector<CNoteNode*> cells;
        for (CNoteNode* c = tr->GetFirstChild(); c != nullptr; c = c->GetNext())
            if (c->IsElement(L"TD") || c->IsElement(L"TH"))
                cells.push_back(c);
        rows.push_back(std::move(cells));
    };
    for (CNoteNode* c = table->GetFirstChild(); c != nullptr; c = c->GetNext()) {
        if (c->IsElement(L"TR"))
            addRow(c);
        else if (c->IsElement(L"TBODY") || c->IsElement(L"THEAD") || c->IsElement(L"TFOOT"))
            for (CNoteNode* r = c->GetFirstChild(); r != nullptr; r = r->GetNext())
                if (r->IsElement(L"TR"))
                    addRow(r);
    }
    // colspan is clamped to 1..1000; a missing one counts 1.
    auto span = [](CNoteNode* cell) {
        const std::wstring* v = cell->FindAttribute(L"colspan");
        return v ? std::max(1, std::min(1000, CNoteRunStyle::ToInt(*v, 1))) : 1;
    };
    int cols = 0;
    for (const auto& r : rows) {
        int n = 0;
        for (CNoteNode* cell : r)
            n += span(cell);
        cols = std::max(cols, n);
    }
    // A table with no cells adds nothing, though the line before it has already been ended.
    if (cols == 0)
        return;
    int avail = flow.right - flow.left;
    int width = avail;
    if (const std::wstring* w = table->FindAttribute(L"width")) {
        // A width in pixels is kept when the pane is narrower: the view scrolls across.
        int v = CNoteRunStyle::ToInt(*w, avail);
        // A percentage is of the column and capped at 100; a pixel width is capped at 16384, and
        // zero or less means the whole column.
        width = w->find(L'%') != std::wstring::npos ? avail * std::min(100, v) / 100
                                                    : (v > 0 ? std::min(v, 16384) : avail);
    }
    // All columns share one width: a 400-pixel table with border 1, spacing 2 and 3 columns gets
    // (400 - 2 - 8) / 3 = 130 each, but never less than 8.
    int colWidth = std::max(8, (width - 2 * border - spacing * (cols + 1)) / cols);

    // The table's box is reserved before the cells' boxes; Paint draws boxes in order, so its fill
    // lies under the cells.
    size_t tableBox = m_boxes.size();
    m_boxes.push_back(Box());
    int top = flow.y;
    int y = top + border + spacing;
    Style cellStyle = style;
    cellStyle.back = CLR_INVALID;
    for (const auto& r : rows) {
        struct Cell {
            size_t box;
            CNoteNode* node;
            int x, w;
        };
        std::vector<Cell> placed;
        int x = flow.left + border + spacing;
        // A row is at least as high as its padding and frame on both sides plus 4 pixels.
        int bottom = y + 2 * (pad + frame) + 4;
        for (CNoteNode* cell : r) {
            int n = span(cell);
            int w = colWidth * n + spacing * (n - 1);
            // Each cell's box is reserved before its content is laid out, so boxes of tables
            // nested in the cell are drawn above its fill. The box is kept as an index because
            // laying out the cell can grow m_boxes.
            placed.push_back({m_boxes.size(), cell, x, w});
            m_boxes.push_back(Box());
            Flow inner;
            inner.left = inner.x = x + pad + frame;
            inner.right = std::max(inner.left + 4, x + w - pad - frame);
            inner.y = y + pad + frame;
            // Each cell is a block in its own Flow. Cells of a row follow one another in m_pieces,
            // so their lines can share the same y; HitTest picks between them by distance across.
            LayoutBlock(cell, inner, cellStyle);
            // The tallest cell sets the row's bottom, which every cell of the row then takes.
            bottom = std::max(bottom, inner.y + pad + frame);
            x += w + spacing;
        }
        for (const Cell& c : placed) {
            Box& b = m_boxes[c.box];
            b.rc = {c.x, y, c.x + c.w, bottom};
            // A bgcolor attribute gives the fill; a background in the cell's style attribute
            // overrides it. A colour that cannot be parsed leaves the cell unfilled.
            if (const std::wstring* bg = c.node->FindAttribute(L"bgcolor"))
                b.fill = CNoteRunStyle::ParseColour(*bg);
            // A fresh style, so only the cell's own CSS counts here, not what it inherited.
            Style cs;
            if (const std::wstring* css = c.node->FindAttribute(L"style")) {
                cs.ApplyCss(*css);
                if (cs.back != CLR_INVALID)
                    b.fill = cs.back;
            }
            b.frame = frame ? kBorderColour : CLR_INVALID;
        }
        y = bottom + spacing;
    }
    Box& outer = m_boxes[tableBox];
    // The outer box is the table's own width even where fixed-width cells reach past it.
    outer.rc = {flow.left, top, flow.left + width, y + border};
    if (const std::wstring* bg = table->FindAttribute(L"bgcolor"))
        outer.fill = CNoteRunStyle::ParseColour(*bg);
    outer.frame = frame ? kBorderColour : CLR_INVALID;
    // Two pixels of space follow the table.
    flow.y = y + border + 2;
    flow.x = flow.left;
    flow.lastSpace = true;
}

// Places a piece at the current x with the current style. It does not advance x; AddText and
// AddPicture advance x themselves.
void CNoteLayout::AddPiece(Flow& flow, const Piece& piece, const Style& style)
{
    Piece p = piece;
    p.x = flow.x;
    p.font = FontIndex(style);
    p.color = style.color;
    p.back = style.back;
    p.href = style.href;
    flow.pending.push_back(p);
}

// Splits a text node into pieces for the lines it falls on. cur is the open piece: put grows it
// when the next range follows on directly and otherwise closes it and opens a new one, and close
// queues it. A collapsed blank closes the open piece, so the offsets of one piece are always
// contiguous.
void CNoteLayout::AddText(CNoteNode* node, Flow& flow, const Style& style)
{
    const std::wstring& t = node->GetText();
    int font = FontIndex(style);
    Piece cur;
    cur.node = node;
    cur.font = font;
    cur.color = style.color;
    cur.back = style.back;
    cur.href = style.href;
    bool open = false;
    auto close = [&]() {
        if (open)
            flow.pending.push_back(cur);
        open = false;
    };
    auto put = [&](size_t from, size_t to, int w) {
        if (open && cur.end == from) {
            cur.end = to;
            cur.width += w;
        } else {
            close();
            cur.start = from;
            cur.end = to;
            cur.x = flow.x;
            cur.width = w;
            open = true;
        }
        flow.x += w;
    };
    // An empty text node still gets an empty piece, so the caret can be placed in it.
    if (t.empty()) {
        put(0, 0, 0); // an empty run still takes the caret
        close();
        return;
    }
    size_t n = t.size();
    size_t i = 0;
    while (i < n) {
        wchar_t ch = t[i];
        // In PRE a line break ends the line even when it is empty; CR LF counts as one break.
        if (style.pre && (ch == L'\n' || ch == L'\r')) {
            close();
            FlushLine(flow, style, true);
            i += (ch == L'\r' && i + 1 < n && t[i + 1] == L'\n') ? 2 : 1;
            continue;
        }
        if (!style.pre && IsCollapsibleSpace(ch)) {
            // A blank right after another blank, or at the start of a line, is dropped.
            if (flow.lastSpace) {
                close(); // collapsed into the blank before it
                ++i;
                continue;
            }
            // A kept blank stays in the run and is measured as a space, whatever character it is.
            put(i, i + 1, CharWidth(font, L' '));
            flow.lastSpace = true;
            ++i;
            continue;
        }
        // A word runs up to the next blank or wide character; a wide character stands alone.
        size_t j = i + 1;
        if (!IsWideBreak(ch))
            while (j < n && !IsWideBreak(t[j]) && !IsCollapsibleSpace(t[j]))
                ++j;
        int w = 0;
        for (size_t k = i; k < j; ++k)
            w += CharWidth(font, t[k]);
        // A word that does not fit goes to a new line when the line has anything on it. A blank
        // before it stays at the end of the old line.
        if (flow.x + w > flow.right && (open || !flow.pending.empty())) {
            close();
            FlushLine(flow, style, false);
        }
        // A word wider than the line breaks anywhere: each line takes what
        // fits (one character at least) and the rest goes on, measured once.
        if (flow.x + w > flow.right && j - i > 1) {
            // next always holds the width of character k, so each character is measured once. The
            // inner loop takes at least one character, so a column narrower than one character
            // still moves forward.
            int next = CharWidth(font, t[i]);
            do {
                int room = flow.right - flow.x;
                size_t k = i;
                int part = 0;
                do {
                    part += next;
                    ++k;
                    next = k < j ? CharWidth(font, t[k]) : 0;
                } while (k < j && part + next <= room);
                put(i, k, part);
                close();
                FlushLine(flow, style, false);
                w -= part;
                i = k;
            } while (flow.x + w > flow.right && j - i > 1);
        }
        // What is left of the word, or all of it when it fit.
        put(i, j, w);
        flow.lastSpace = false;
        i = j;
    }
    close();
}

// Ends the current line. Without force an empty pending list makes no line; with force it makes an
// empty line.
void CNoteLayout::FlushLine(Flow& flow, const Style& style, bool force)
{
    if (flow.pending.empty() && !force)
        return;
    Line line;
    line.y = flow.y;
    int ascent = 0, descent = 0;
    if (flow.pending.empty()) { // an empty line is as high as the block's font
        int fontIndex = FontIndex(style);
        ascent = m_fonts.Ascent(fontIndex);
        descent = m_fonts.Descent(fontIndex);
    }
    for (const Piece& p : flow.pending) {
        // A picture counts its whole height above the baseline; its descent is that of its font.
        ascent = std::max(ascent, p.kind == ImagePiece ? static_cast<int>(p.back) : m_fonts.Ascent(p.font));
        descent = std::max(descent, m_fonts.Descent(p.font));
    }
    // The baseline sits one pixel below the top; the line adds three pixels to ascent and descent.
    line.ascent = ascent + 1;
    line.height = ascent + descent + 3;
    line.first = m_pieces.size();
    line.count = flow.pending.size();
    size_t index = m_lines.size();
    for (Piece& p : flow.pending) {
        p.line = index;
        if (p.kind == ImagePiece)
            p.back = CLR_INVALID;
        // emplace keeps an existing entry, so each node maps to its first piece only.
        m_firstPiece.emplace(p.node, m_pieces.size());
        m_pieces.push_back(p);
    }
    m_lines.push_back(line);
    flow.pending.clear();
    flow.y += line.height;
    flow.x = flow.left;
    flow.lastSpace = true;
}

// ---- painting

void CNoteLayout::Paint(HDC dc, const RECT& clip, int scrollY, NoteStop from, NoteStop to) const
{
    // The stops may come in either order; equal stops mean no selection.
    if (to < from)
        std::swap(from, to);
    bool selection = !(from == to);
    HBRUSH background = ::CreateSolidBrush(m_background);
    ::FillRect(dc, &clip, background);
    ::DeleteObject(background);
    auto visible = [&](int top, int bottom) {
        return bottom - scrollY > clip.top && top - scrollY < clip.bottom;
    };
    // Boxes come first in the order they were made, so later boxes cover earlier ones, then the
    // labels and then the text.
    for (const Box& b : m_boxes) {
        if (!visible(b.rc.top, b.rc.bottom))
            continue;
        RECT rc = b.rc;
        ::OffsetRect(&rc, 0, -scrollY);
        if (b.fill != CLR_INVALID) {
            HBRUSH br = ::CreateSolidBrush(b.fill);
            ::FillRect(dc, &rc, br);
            ::DeleteObject(br);
        }
        if (b.frame != CLR_INVALID) {
            HBRUSH br = ::CreateSolidBrush(b.frame);
            ::FrameRect(dc, &rc, br);
            ::DeleteObject(br);
        }
    }
    ::SetBkMode(dc, TRANSPARENT);
    UINT oldAlign = ::SetTextAlign(dc, TA_LEFT | TA_TOP);
    HGDIOBJ oldFont = nullptr;
    for (const Label& l : m_labels) {
        // A label's height is not kept, so 64 pixels below its top stand in for its extent when
        // checking visibility.
        if (!visible(l.y, l.y + 64))
            continue;
        HGDIOBJ f = ::SelectObject(dc, m_fonts.Handle(l.font));
        if (oldFont == nullptr)
            oldFont = f;
        ::SetTextColor(dc, l.color);
        ::TextOutW(dc, l.x, l.y + 1 - scrollY, l.text.c_str(), static_cast<int>(l.text.size()));
    }
    ::SetTextAlign(dc, TA_LEFT | TA_BASELINE);
    COLORREF highlight = ::GetSysColor(COLOR_HIGHLIGHT);
    COLORREF highlightText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
    std::wstring shown; // the piece's text as it was measured
    for (const Line& line : m_lines) {
        if (!visible(line.y, line.y + line.height))
            continue;
        int top = line.y - scrollY;
        int baseline = top + line.ascent;
        for (size_t i = line.first; i < line.first + line.count; ++i) {
            const Piece& p = m_pieces[i];
            // a == b marks nothing selected in the piece; for a picture, 0 to 1 selects it.
            size_t a = p.end, b = p.end; // the selected characters of the piece
            if (selection && i >= from.piece && i <= to.piece) {
                a = i == from.piece ? from.offset : p.start;
                b = i == to.piece ? to.offset : p.end;
            }
            if (p.kind == ImagePiece) {
                PaintPicture(dc, p, baseline, a < b);
                continue;
            }
            if (p.kind != TextPiece || p.start == p.end)
                continue;
            HGDIOBJ old = ::SelectObject(dc, m_fonts.Handle(p.font));
            if (oldFont == nullptr)
                oldFont = old;
            // The text is drawn as it was measured, with tabs and line breaks shown as blanks.
            shown.assign(p.node->GetText(), p.start, p.end - p.start);
            std::transform(shown.begin(), shown.end(), shown.begin(), Shown);
            const wchar_t* text = shown.c_str();
            int count = static_cast<int>(shown.size());
            RECT whole = {p.x, top, p.x + p.width, top + line.height};
            if (p.back != CLR_INVALID) {
                HBRUSH br = ::CreateSolidBrush(p.back);
                ::FillRect(dc, &whole, br);
                ::DeleteObject(br);
            }
            ::SetTextColor(dc, p.color);
            ::ExtTextOutW(dc, p.x, baseline, 0, nullptr, text, static_cast<UINT>(count), nullptr);
            // The selected part is filled with the highlight colour and the whole run drawn again,
            // clipped to it, in the highlight text colour.
            if (a < b) {
                RECT sel = {p.x + PieceOffsetX(p, a), top, p.x + PieceOffsetX(p, b), top + line.height};
                HBRUSH br = ::CreateSolidBrush(highlight);
                ::FillRect(dc, &sel, br);
                ::DeleteObject(br);
                ::SetTextColor(dc, highlightText);
                ::ExtTextOutW(dc, p.x, baseline, ETO_CLIPPED, &sel, text, static_cast<UINT>(count), nullptr);
            }
        }
    }
    // The first font the DC had before any selection is put back.
    if (oldFont != nullptr)
        ::SelectObject(dc, oldFont);
    ::SetTextAlign(dc, oldAlign);
}

// ---- positions

int CNoteLayout::PieceOffsetX(const Piece& p, size_t offset) const
{
    // A picture's offset 0 is its left edge and offset 1 its right edge; anchors have no width.
    if (p.kind == ImagePiece)
        return offset > 0 ? p.width : 0;
    if (p.kind != TextPiece)
        return 0;
    const std::wstring& t = p.node->GetText();
    int x = 0;
    // Offsets are clamped to the piece and to the text, so an offset past the end gives the full
    // width.
    for (size_t k = p.start; k < offset && k < p.end && k < t.size(); ++k)
        x += CharWidth(p.font, t[k]);
    return x;
}

int CNoteLayout::StopX(const NoteStop& stop) const
{
    if (stop.piece >= m_pieces.size())
        return 0;
    const Piece& p = m_pieces[stop.piece];
    return p.x + PieceOffsetX(p, stop.offset);
}

RECT CNoteLayout::CaretRect(const NoteStop& stop) const
{
    // With no pieces the caret sits at the page margin, one default font high.
    if (stop.piece >= m_pieces.size())
        return RECT{4, 4, 5, 4 + CNoteRunStyle::DEFAULT_PX + 4};
    const Line& line = m_lines[m_pieces[stop.piece].line];
    int x = StopX(stop);
    return RECT{x, line.y, x + 1, line.y + line.height};
}

// The number of earlier siblings, counted one by one.
static size_t ChildIndex(const CNoteNode* node)
{
    size_t i = 0;
    for (const CNoteNode* n = node->GetPrev(); n != nullptr; n = n->GetPrev())
        ++i;
    return i;
}

// Maps a tree position to a stop. In a text node the offset finds its piece; an offset that falls
// in collapsed blanks between two pieces goes to the start of the next piece, and one past all
// pieces to the end of the last. In an element the offset is a child index.
bool CNoteLayout::StopFromPosition(const CNotePosition& pos, NoteStop& stop) const
{
    if (m_pieces.empty())
        return false;
    CNoteNode* node = pos.node.get();
    if (node == nullptr)
        return false;
    auto found = m_firstPiece.find(node);
    if (node->IsText() && found != m_firstPiece.end()) {
        size_t i = found->second;
        for (; i < m_pieces.size() && m_pieces[i].node == node; ++i) {
            const Piece& p = m_pieces[i];
            if (pos.offset <= p.end) {
                // For pieces "ab " at 0..3 and "cd" at 5..7, offset 4 gives piece two at 5.
                stop = {i, std::max(pos.offset, p.start)};
                return true;
            }
        }
        stop = {i - 1, m_pieces[i - 1].end};
        return true;
    }
    // An element and a child index: the piece of that child or of what follows it.
    CNoteNode* start = node;
    if (!node->IsText()) {
        CNoteNode* child = node->GetFirstChild();
        for (size_t k = 0; child != nullptr && k < pos.offset; ++k)
            child = child->GetNext();
        if (child == nullptr) {
            // Past the last child: the element's own anchor if it has one, else the end of the
            // last piece of any node below it in tree order.
            if (found != m_firstPiece.end() && m_pieces[found->second].kind == AnchorPiece) {
                stop = {found->second, 0};
                return true;
            }
            // after the element's last child: the end of the last piece inside it
            bool any = false;
            for (CNoteNode* n = node->GetFirstChild() ? node : nullptr; n != nullptr;
                 n = n->NextInTree(node)) {
                auto f = m_firstPiece.find(n);
                if (f != m_firstPiece.end() && n != node) {
                    size_t i = f->second;
                    while (i + 1 < m_pieces.size() && m_pieces[i + 1].node == n)
                        ++i;
                    stop = {i, m_pieces[i].end};
                    any = true;
                }
            }
            if (any)
                return true;
            start = node->NextInTree(nullptr, true);
        } else {
            start = child;
        }
    } else {
        start = node->NextInTree(nullptr, true);
    }
    // Otherwise the first piece met from here on in the tree, and failing that the end of the
    // layout.
    for (CNoteNode* n = start; n != nullptr; n = n->NextInTree(nullptr)) {
        auto f = m_firstPiece.find(n);
        if (f != m_firstPiece.end()) {
            stop = {f->second, m_pieces[f->second].start};
            return true;
        }
    }
    stop = Last();
    return true;
}

CNotePosition CNoteLayout::PositionFromStop(const NoteStop& stop) const
{
    CNotePosition pos;
    if (stop.piece >= m_pieces.size())
        return pos;
    const Piece& p = m_pieces[stop.piece];
    // Pictures and BR anchors stand for a child of their parent, so the position is the parent and
    // the child index, one further after a picture.
    if (p.kind == ImagePiece || (p.kind == AnchorPiece && p.node->IsElement(L"BR"))) {
        pos.node = CNoteNodePtr(p.node->GetParent());
        pos.offset = ChildIndex(p.node) + (p.kind == ImagePiece ? stop.offset : 0);
    } else {
        pos.node = CNoteNodePtr(p.node);
        pos.offset = p.kind == TextPiece ? stop.offset : 0;
    }
    return pos;
}

// The nearest line wins: each pixel of vertical distance weighs 100000 pixels across, so across
// only decides between lines at the same distance, such as cells of one row. A point 3 pixels
// above a line and 50 to its right scores 300050.
NoteStop CNoteLayout::HitTest(POINT pt) const
{
    if (m_lines.empty())
        return NoteStop();
    size_t best = 0;
    long long bestScore = LLONG_MAX;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const Line& l = m_lines[i];
        // Lines without pieces, such as empty PRE lines, cannot take the caret.
        if (l.count == 0)
            continue;
        int left = m_pieces[l.first].x;
        const Piece& last = m_pieces[l.first + l.count - 1];
        int right = last.x + last.width;
        long long dy = pt.y < l.y ? l.y - pt.y : (pt.y >= l.y + l.height ? pt.y - (l.y + l.height) + 1 : 0);
        long long dx = pt.x < left ? left - pt.x : (pt.x > right ? pt.x - right : 0);
        long long score = dy * 100000 + dx; // lines first, then the nearest across (table cells)
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    const Line& l = m_lines[best];
    for (size_t i = l.first; i < l.first + l.count; ++i) {
        const Piece& p = m_pieces[i];
        bool last = i + 1 == l.first + l.count;
        // Pieces left of the point are passed over; the last piece of the line takes any point
        // beyond it.
        if (pt.x >= p.x + p.width && !last)
            continue;
        if (p.kind == ImagePiece)
            return {i, static_cast<size_t>(pt.x > p.x + p.width / 2 ? 1 : 0)};
        if (p.kind != TextPiece)
            return {i, p.start};
        size_t offset = p.start;
        int x = p.x;
        const std::wstring& t = p.node->GetText();
        while (offset < p.end) {
            int w = CharWidth(p.font, t[offset]);
            // A character is passed when the point is at or beyond its middle: with width 7 that
            // is 4 pixels in.
            if (pt.x < x + (w + 1) / 2)
                break;
            x += w;
            ++offset;
        }
        return {i, offset};
    }
    return NoteStop();
}

NoteStop CNoteLayout::Next(const NoteStop& stop) const
{
    if (stop.piece >= m_pieces.size())
        return stop;
    const Piece& p = m_pieces[stop.piece];
    if (stop.offset < p.end)
        return {stop.piece, stop.offset + 1};
    if (stop.piece + 1 >= m_pieces.size())
        return stop;
    const Piece& n = m_pieces[stop.piece + 1];
    // When the next piece starts where this one ends on the same line, its start and this end are
    // one caret place, so moving skips one character into it.
    bool joined = n.line == p.line && n.x == p.x + p.width && n.end > n.start;
    return {stop.piece + 1, joined ? n.start + 1 : n.start};
}

NoteStop CNoteLayout::Prev(const NoteStop& stop) const
{
    if (stop.piece >= m_pieces.size())
        return stop;
    const Piece& p = m_pieces[stop.piece];
    if (stop.offset > p.start)
        return {stop.piece, stop.offset - 1};
    if (stop.piece == 0)
        return stop;
    const Piece& b = m_pieces[stop.piece - 1];
    // The same join as in Next, taken backwards.
    bool joined = b.line == p.line && p.x == b.x + b.width && b.end > b.start;
    return {stop.piece - 1, joined ? b.end - 1 : b.end};
}

NoteStop CNoteLayout::LineMove(const NoteStop& stop, int x, int delta) const
{
    if (stop.piece >= m_pieces.size())
        return stop;
    // The caret keeps its x, given by the caller; moving past the first or last line goes to the
    // first or last stop.
    long target = static_cast<long>(m_pieces[stop.piece].line) + delta;
    if (target < 0 || target >= static_cast<long>(m_lines.size()))
        return delta < 0 ? First() : Last();
    const Line& l = m_lines[static_cast<size_t>(target)];
    return HitTest(POINT{x, l.y + l.height / 2});
}

NoteStop CNoteLayout::LineStart(const NoteStop& stop) const
{
    if (stop.piece >= m_pieces.size())
        return stop;
    const Line& l = m_lines[m_pieces[stop.piece].line];
    return {l.first, m_pieces[l.first].start};
}

NoteStop CNoteLayout::LineEnd(const NoteStop& stop) const
{
    if (stop.piece >= m_pieces.size())
        return stop;
    const Line& l = m_lines[m_pieces[stop.piece].line];
    size_t last = l.first + l.count - 1;
    const Piece& p = m_pieces[last];
    size_t end = p.end;
    // a blank that ends a wrapped line belongs to it, but the caret stays before it
    if (p.kind == TextPiece && end > p.start && IsCollapsibleSpace(p.node->GetText()[end - 1]) &&
        last + 1 < m_pieces.size() && m_pieces[last + 1].node == p.node)
        --end;
    return {last, end};
}

NoteStop CNoteLayout::First() const
{
    return m_pieces.empty() ? NoteStop() : NoteStop{0, m_pieces[0].start};
}

NoteStop CNoteLayout::Last() const
{
    return m_pieces.empty() ? NoteStop() : NoteStop{m_pieces.size() - 1, m_pieces.back().end};
}

// A change of line between pieces gives CR LF; pictures and anchors add no text, and U+00A0 comes
// out as a plain space.
std::wstring CNoteLayout::TextBetween(NoteStop from, NoteStop to) const
{
    if (to < from)
        std::swap(from, to);
    std::wstring out;
    for (size_t i = from.piece; i <= to.piece && i < m_pieces.size(); ++i) {
        const Piece& p = m_pieces[i];
        if (i > from.piece && p.line != m_pieces[i - 1].line)
            out += L"\r\n";
        if (p.kind != TextPiece)
            continue;
        size_t a = i == from.piece ? from.offset : p.start;
        size_t b = i == to.piece ? to.offset : p.end;
        if (a < b)
            out.append(p.node->GetText(), a, b - a);
    }
    for (wchar_t& c : out)
        if (c == 0xA0)
            c = L' ';
    return out;
}
