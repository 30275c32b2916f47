#include "notes/CNoteWords.h"

#include <cwctype>

namespace {

using Piece = CNoteLayout::Piece;

const std::wstring& TextOf(const Piece& p)
{
    return p.node->GetText();
}

// Whether piece b (text) ends right where text piece p starts on its line.
bool Joined(const Piece& b, const Piece& p)
{
    return b.line == p.line && b.kind == CNoteLayout::TextPiece && p.kind == CNoteLayout::TextPiece &&
           b.end > b.start && p.end > p.start && p.x == b.x + b.width;
}

// The character just after a stop on its line, and the stop after it.
bool After(const CNoteLayout& layout, const NoteStop& s, wchar_t& ch, NoteStop& next)
{
    const auto& pieces = layout.GetPieces();
    const Piece& p = pieces[s.piece];
    if (p.kind != CNoteLayout::TextPiece)
        return false;
    if (s.offset < p.end) {
        ch = TextOf(p)[s.offset];
        next = {s.piece, s.offset + 1};
        return true;
    }
    if (s.piece + 1 >= pieces.size() || !Joined(p, pieces[s.piece + 1]))
        return false;
    const Piece& q = pieces[s.piece + 1];
    ch = TextOf(q)[q.start];
    next = {s.piece + 1, q.start + 1};
    return true;
}

// The character just before a stop on its line, and the stop before it.
bool Before(const CNoteLayout& layout, const NoteStop& s, wchar_t& ch, NoteStop& prev)
{
    const auto& pieces = layout.GetPieces();
    const Piece& p = pieces[s.piece];
    if (p.kind != CNoteLayout::TextPiece)
        return false;
    if (s.offset > p.start) {
        ch = TextOf(p)[s.offset - 1];
        prev = {s.piece, s.offset - 1};
        return true;
    }
    if (s.piece == 0 || !Joined(pieces[s.piece - 1], p))
        return false;
    const Piece& b = pieces[s.piece - 1];
    ch = TextOf(b)[b.end - 1];
    prev = {s.piece - 1, b.end - 1};
    return true;
}

bool Within(wchar_t ch, wchar_t first, wchar_t last)
{
    return ch >= first && ch <= last;
}

} // namespace

CNoteWords::Kind CNoteWords::KindOf(wchar_t ch)
{
    if (ch == L' ' || ch == L'\t' || ch == L'\r' || ch == L'\n' || ch == 0xA0 || ch == 0x3000)
        return Blank;
    if (Within(ch, 0x3040, 0x309F))
        return Hiragana;
    if (Within(ch, 0x30A0, 0x30FF) || Within(ch, 0x31F0, 0x31FF) || Within(ch, 0xFF66, 0xFF9F))
        return Katakana;
    if (Within(ch, 0x1100, 0x11FF) || Within(ch, 0x3130, 0x318F) || Within(ch, 0xAC00, 0xD7AF))
        return Hangul;
    // Ideographs, their radicals and iteration marks; the halves of the
    // characters beyond the basic plane are mostly ideographs too.
    if (Within(ch, 0x2E80, 0x2FDF) || ch == 0x3005 || ch == 0x3007 || Within(ch, 0x3021, 0x3029) ||
        Within(ch, 0x3400, 0x4DBF) || Within(ch, 0x4E00, 0x9FFF) || Within(ch, 0xF900, 0xFAFF) ||
        Within(ch, 0xD800, 0xDFFF))
        return Han;
    if (ch == L'_' || Within(ch, 0x0300, 0x036F) || Within(ch, 0xFF10, 0xFF19) ||
        Within(ch, 0xFF21, 0xFF3A) || Within(ch, 0xFF41, 0xFF5A) || (ch < 0x3000 && std::iswalnum(ch)))
        return Letters;
    return Signs;
}

bool CNoteWords::WordAt(const CNoteLayout& layout, POINT pt, NoteStop& from, NoteStop& to)
{
    if (layout.IsEmpty())
        return false;
    const NoteStop hit = layout.HitTest(pt);
    // The hit is the nearest place between two characters; the character
    // under the pointer is the one on the pointer's side of it.
    const bool leftOfHit = pt.x < layout.StopX(hit);
    wchar_t ch = 0;
    NoteStop other;
    NoteStop left = hit, right = hit;
    if (leftOfHit ? Before(layout, hit, ch, other) : After(layout, hit, ch, other))
        (leftOfHit ? left : right) = other;
    else if (!leftOfHit ? Before(layout, hit, ch, other) : After(layout, hit, ch, other))
        (!leftOfHit ? left : right) = other;
    else
        return false;
    const Kind kind = KindOf(ch);
    while (Before(layout, left, ch, other) && KindOf(ch) == kind)
        left = other;
    while (After(layout, right, ch, other) && KindOf(ch) == kind)
        right = other;
    from = left;
    to = right;
    return true;
}
