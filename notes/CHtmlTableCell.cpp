/*
 * Wraps a TD or TH node, keeps its colspan and rowspan attributes between 1 and MAX_SPAN, and
 * edits the table around it through CHtmlTableRow and CHtmlTable. MergeRight checks the merged
 * width with SpanAfterMerge before changing anything, then passes the span to RemoveEmptyColumns.
 * Split keeps every row the same width itself.
 */
#include "notes/CHtmlTableCell.h"

#include "notes/CHtmlTable.h"
#include "notes/HtmlDomHelpers.h"
#include "notes/NoteMessages.h"

#include <cwchar>

namespace {

// A missing attribute, non-numeric text (wcstol gives 0) or a value below 1 reads as 1; "2000"
// reads as 1000.
long ReadSpan(const CNoteNode* cell, const wchar_t* name)
{
    const std::wstring* value = cell != nullptr ? cell->FindAttribute(name) : nullptr;
    if (value == nullptr)
        return 1;
    long n = std::wcstol(value->c_str(), nullptr, 10);
    if (n < 1)
        return 1;
    return n > CHtmlTableCell::MAX_SPAN ? CHtmlTableCell::MAX_SPAN : n;
}

bool IsCell(const CNoteNode* n)
{
    return n != nullptr && (n->IsElement(L"TD") || n->IsElement(L"TH"));
}

} // namespace

CHtmlTableCell::CHtmlTableCell(CNoteNode* element)
    : CHtmlElement(element), m_cell(IsCell(element) ? element : nullptr)
{
}

CHtmlTableRow CHtmlTableCell::GetRow() const
{
    return CHtmlTableRow(GetAncestor("TR").GetNode());
}

CHtmlTable CHtmlTableCell::GetTable() const
{
    return CHtmlTable(GetAncestor("TABLE").GetNode());
}

long CHtmlTableCell::GetRowIndex() const
{
    return GetRow().GetRowIndex();
}

int CHtmlTableCell::GetColumnPosition() const
{
    int position = 0;
    for (CHtmlTableCell c(GetPrevElement().GetNode()); c.IsValid();
         c = CHtmlTableCell(c.GetPrevElement().GetNode()))
        position += c.GetColSpan();
    return position;
}

long CHtmlTableCell::GetColSpan() const
{
    return ReadSpan(m_cell.get(), L"colspan");
}

long CHtmlTableCell::GetRowSpan() const
{
    return ReadSpan(m_cell.get(), L"rowspan");
}

BOOL CHtmlTableCell::SetColSpan(long n)
{
    if (!m_cell)
        return FALSE;
    n = n < 1 ? 1 : (n > MAX_SPAN ? MAX_SPAN : n);
    // A span of 1 is stored as no attribute, which ReadSpan reads back as 1.
    if (n == 1)
        m_cell->RemoveAttribute(L"colspan");
    else
        m_cell->SetAttribute(L"colspan", std::to_wstring(n));
    return TRUE;
}

BOOL CHtmlTableCell::SetContent(CString text)
{
    return SetInnerHTML("<DIV>" + text + "</DIV>");
}

void CHtmlTableCell::SetBgColor(CString colour)
{
    if (m_cell)
        m_cell->SetAttribute(L"bgcolor", AnsiToWide(colour));
}

BOOL CHtmlTableCell::MergeRight()
{
    CHtmlTableCell right(GetNextElement().GetNode());
    if (!IsValid() || !right.IsValid())
        return FALSE;
    CHtmlTable table = GetTable();
    const CHtmlTable::Merge merge{m_cell.get(), static_cast<long long>(GetColSpan()) + right.GetColSpan(),
                                  right.GetNode()};
    // The check comes before any change, so a refused merge leaves both cells as they were.
    if (table.SpanAfterMerge(merge) > MAX_SPAN) {
        // a stored span stops at the cap: the rows would no longer be as wide
        ShowNoteError("此操作当前不被支持!");
        return FALSE;
    }
    CString a = RemoveAffix(StripOuterTag(GetInnerHTML(), "DIV"), "&nbsp;", TRUE);
    CString b = RemoveAffix(StripOuterTag(right.GetInnerHTML(), "DIV"), "&nbsp;", FALSE);
    SetContent(a + "&nbsp;" + b);
    right.Remove();
    // The neighbour is already removed, so gone is null; the span is passed because this cell's
    // colspan still holds its old value.
    table.RemoveEmptyColumns(CHtmlTable::Merge{merge.cell, merge.span, nullptr});
    return TRUE;
}

void CHtmlTableCell::Split()
{
    if (!IsValid())
        return;
    long r = GetRowIndex();
    int c = GetColumnPosition();
    long s = GetColSpan();
    // Column c+s is where the next cell begins or the row ends, so the new cell lands right after
    // this one.
    CHtmlTableCell added = GetRow().InsertCellAtColumn(static_cast<int>(c + s));
    // A span of 1 adds a column, so in every other row the cell starting at or covering column c
    // widens by one.
    if (s == 1) {
        std::vector<CNoteNode*> rows = CHtmlTable::RowsOf(GetTable().GetNode());
        for (long i = 0; i < static_cast<long>(rows.size()); ++i) {
            if (i == r)
                continue;
            CHtmlTableCell other = CHtmlTableRow(rows[static_cast<size_t>(i)]).GetCellAtColumn(c, TRUE);
            if (other.IsValid())
                other.SetColSpan(other.GetColSpan() + 1);
        }
        return;
    }
    // Otherwise the span is shared, e.g. 5 becomes 2 and 3, and the row width is unchanged.
    SetColSpan(s / 2);
    added.SetColSpan(s - s / 2);
}
