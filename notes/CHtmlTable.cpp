/*
 * Wraps a TABLE node and edits its rows and columns, handing the work inside a row to
 * CHtmlTableRow. No row list is kept: each call rebuilds it with RowsOf, so results follow the
 * current tree. Column clean-up works in steps. ReadSpans reads each row's cells and spans into
 * SpanRows. A grid with row spans or unequal widths is refused through Refuse. Otherwise
 * NarrowSpans renumbers the spans, and only then are they written back. A Merge carries the span
 * of a merged cell whose colspan attribute has not been written yet.
 */
#include "notes/CHtmlTable.h"

#include "notes/NoteMessages.h"

#include <algorithm>
#include <climits>

// m_table stays null for a node that is not a TABLE, so RowsOf finds no rows and the edits below
// do nothing.
CHtmlTable::CHtmlTable(CNoteNode* element)
    : CHtmlElement(element), m_table(element != nullptr && element->IsElement(L"TABLE") ? element : nullptr)
{
}

// Looks only one level into THEAD, TBODY and TFOOT, so rows of a table nested in a cell never
// reach the list; other children are skipped.
std::vector<CNoteNode*> CHtmlTable::RowsOf(const CNoteNode* table)
{
    std::vector<CNoteNode*> rows;
    for (CNoteNode* c = table != nullptr ? table->GetFirstChild() : nullptr; c != nullptr; c = c->GetNext()) {
        if (c->IsElement(L"TR")) {
            rows.push_back(c);
        } else if (c->IsElement(L"THEAD") || c->IsElement(L"TBODY") || c->IsElement(L"TFOOT")) {
            for (CNoteNode* r = c->GetFirstChild(); r != nullptr; r = r->GetNext()) {
                if (r->IsElement(L"TR"))
                    rows.push_back(r);
            }
        }
    }
    return rows;
}

long CHtmlTable::GetRowCount() const
{
    return static_cast<long>(RowsOf(m_table.get()).size());
}

int CHtmlTable::GetColumnCount() const
{
    // Without rows GetRow gives an invalid row whose cell count is 0, so the result is 0.
    CHtmlTableRow first = GetRow(0);
    int count = 0;
    for (long i = 0, n = first.GetCellCount(); i < n; ++i)
        count += first.GetCell(i).GetColSpan();
    return count;
}

CHtmlTableRow CHtmlTable::GetRow(long index) const
{
    std::vector<CNoteNode*> rows = RowsOf(m_table.get());
    if (index < 0 || index >= static_cast<long>(rows.size()))
        return CHtmlTableRow();
    return CHtmlTableRow(rows[static_cast<size_t>(index)]);
}

CHtmlTableCell CHtmlTable::GetCellAt(long row, int column, BOOL takeCovering) const
{
    CHtmlTableRow r = GetRow(row);
    return r.IsValid() ? r.GetCellAtColumn(column, takeCovering) : CHtmlTableCell();
}

CHtmlTableRow CHtmlTable::InsertRow(long index, int cells)
{
    if (!m_table)
        return CHtmlTableRow();
    // The count comes from the first row's colSpans, taken before the new row exists.
    if (cells < 0)
        cells = GetColumnCount();
    std::vector<CNoteNode*> rows = RowsOf(m_table.get());
    long count = static_cast<long>(rows.size());
    // Both -1 and count append; any other index outside 0..count leaves the table untouched.
    if (index < -1 || index > count)
        return CHtmlTableRow();
    CNoteNodePtr row = CNoteNode::CreateElement(L"TR");
    if (index >= 0 && index < count) {
        CNoteNode* before = rows[static_cast<size_t>(index)];
        before->GetParent()->InsertBefore(row.get(), before);
    } else if (count > 0) {
        // Appending goes after the last row inside that row's own parent, so the new row joins the
        // last section.
        CNoteNode* last = rows.back();
        last->GetParent()->InsertBefore(row.get(), last->GetNext());
    } else {
        // A table without rows gets a TBODY to hold the first row.
        CNoteNodePtr body = CNoteNode::CreateElement(L"TBODY");
        m_table->AppendChild(body.get());
        body->AppendChild(row.get());
    }
    CHtmlTableRow wrapped(row.get());
    // The new cells are all alike, so inserting each at index 0 gives the same row as appending.
    for (int i = 0; i < cells; ++i)
        wrapped.InsertCell(0);
    return wrapped;
}

BOOL CHtmlTable::InsertColumn(int column)
{
    BOOL all = TRUE;
    // Each row places its cell on its own; a column inside a spanned cell widens that cell
    // instead. A table without rows gives TRUE.
    for (CNoteNode* r : RowsOf(m_table.get())) {
        if (!CHtmlTableRow(r).InsertCellAtColumn(column).IsValid())
            all = FALSE;
    }
    return all;
}

BOOL CHtmlTable::DeleteRow(long index)
{
    CHtmlTableRow row = GetRow(index);
    if (!row.IsValid())
        return FALSE;
    row.Remove();
    // The table goes with its last row; otherwise the deleted row may have held the only beginning
    // of some column, which RemoveEmptyColumns then drops or declines with a message.
    if (GetRowCount() == 0)
        Remove();
    else
        RemoveEmptyColumns();
    return TRUE;
}

BOOL CHtmlTable::DeleteColumn(int column)
{
    // Rows are taken before the loop: a row that loses its last cell leaves
    // the table, and the rows after it must still be worked on.
    std::vector<CNoteNode*> rows = RowsOf(m_table.get());
    std::vector<CNoteNodePtr> held(rows.begin(), rows.end());
    BOOL all = TRUE;
    // A row that fails makes the result FALSE, but the remaining rows are still changed.
    for (CNoteNodePtr& r : held) {
        if (!CHtmlTableRow(r.get()).DeleteCellAtColumn(column))
            all = FALSE;
    }
    return all;
}

namespace {

bool IsGridCell(const CNoteNode* n)
{
    return n != nullptr && (n->IsElement(L"TD") || n->IsElement(L"TH"));
}

} // namespace

CHtmlTable::GridStatus CHtmlTable::ReadSpans(SpanRows* rows, long long* cols, const Merge& merge) const
{
    rows->clear();
    *cols = 0;
    std::vector<bool> spansRows;
    for (CNoteNode* r : RowsOf(m_table.get())) {
        rows->emplace_back();
        spansRows.push_back(false);
        // Text or other nodes before the first cell are skipped.
        CNoteNode* cell = r->GetFirstChild();
        while (cell != nullptr && !IsGridCell(cell))
            cell = cell->GetNext();
        // a row's cells run up to the first element that is not one
        for (; IsGridCell(cell); cell = cell->GetNextElement()) {
            CHtmlTableCell wrapped(cell);
            if (wrapped.GetRowSpan() > 1)
                spansRows.back() = true;
            // With a merge, the removed neighbour is left out and the merged cell counts as
            // merge.span instead of its stored colSpan, which is capped at MAX_SPAN.
            if (cell != merge.gone)
                rows->back().push_back({cell, cell == merge.cell ? merge.span : wrapped.GetColSpan()});
        }
    }
    if (rows->empty())
        return GridStatus::Empty;
    // The first row sets the width every other row must match; a first row with no cells counts as
    // empty.
    for (const CellSpan& c : rows->front())
        *cols += c.span;
    if (*cols == 0)
        return GridStatus::Empty;
    // Rows are checked in order and the first failing one decides, so a row span in row 0 reports
    // RowSpan even when a later row is too wide.
    for (size_t r = 0; r < rows->size(); ++r) {
        if (spansRows[r])
            return GridStatus::RowSpan;
        long long width = 0;
        for (const CellSpan& c : (*rows)[r])
            width += c.span;
        if (width != *cols)
            return GridStatus::Mismatch;
    }
    return GridStatus::Ok;
}

BOOL CHtmlTable::Refuse(GridStatus status)
{
    if (status == GridStatus::RowSpan)
        ShowNoteError("此操作当前不被支持!");
    else if (status == GridStatus::Mismatch)
        ShowNoteError("行内的列数不匹配!");
    return FALSE;
}

void CHtmlTable::NarrowSpans(SpanRows& rows)
{
    // A column in which no cell begins goes, and every cell that covers it
    // is one narrower: a cell keeps as many columns as there are cell
    // beginnings within its own. The beginnings are ranked once, so the cost
    // follows the number of cells, not the number of columns they span.
    std::vector<long long> starts;
    // Each row starts at 0, so 0 is always among the starts.
    for (const std::vector<CellSpan>& row : rows) {
        long long position = 0;
        for (const CellSpan& c : row) {
            starts.push_back(position);
            position += c.span;
        }
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    // rank(p) counts the distinct starts below p; since every row has the table's width, a row's
    // end ranks as the total number of starts.
    const auto rank = [&starts](long long position) {
        return std::lower_bound(starts.begin(), starts.end(), position) - starts.begin();
    };
    for (std::vector<CellSpan>& row : rows) {
        long long position = 0;
        for (CellSpan& c : row) {
            const long long next = position + c.span;
            // Rows [2,1] and [2,1] have starts {0,2}: the first cell gets rank(2)-rank(0)=1, the
            // second rank(3)-rank(2)=1, so width 3 becomes 2.
            c.span = rank(next) - rank(position);
            position = next;
        }
    }
}

BOOL CHtmlTable::BuildSpanGrid(int* rows, int* cols, std::vector<int>* grid)
{
    SpanRows spans;
    long long width = 0;
    const GridStatus status = ReadSpans(&spans, &width, Merge());
    *rows = static_cast<int>(spans.size());
    *cols = static_cast<int>(width);
    // rows and cols are reported even for a refused grid; only grid stays empty then.
    grid->clear();
    if (status != GridStatus::Ok)
        return Refuse(status);
    // Row-major: entry r*cols+column. A row with spans [2,1] gives 2, 0, 1.
    grid->assign(static_cast<size_t>(*rows) * static_cast<size_t>(*cols), 0);
    for (size_t r = 0; r < spans.size(); ++r) {
        size_t position = 0;
        for (const CellSpan& c : spans[r]) {
            (*grid)[r * static_cast<size_t>(*cols) + position] = static_cast<int>(c.span);
            position += static_cast<size_t>(c.span);
        }
    }
    return TRUE;
}

void CHtmlTable::RemoveEmptyColumns()
{
    RemoveEmptyColumns(Merge());
}

void CHtmlTable::RemoveEmptyColumns(const Merge& merge)
{
    SpanRows rows;
    long long cols = 0;
    const GridStatus status = ReadSpans(&rows, &cols, merge);
    if (status != GridStatus::Ok) {
        // On refusal the merged cell still gets its joined span; the value is clipped to LONG_MAX
        // for the call, and SetColSpan then caps it at MAX_SPAN.
        if (merge.cell != nullptr)
            CHtmlTableCell(merge.cell)
                .SetColSpan(static_cast<long>(std::min<long long>(merge.span, LONG_MAX)));
        Refuse(status);
        return;
    }
    NarrowSpans(rows);
    for (const std::vector<CellSpan>& row : rows) {
        for (const CellSpan& c : row) {
            CHtmlTableCell cell(c.cell);
            // Only changed spans are written, except the merged cell, whose stored colSpan still
            // holds its value from before the merge.
            if (c.cell == merge.cell || cell.GetColSpan() != c.span)
                cell.SetColSpan(static_cast<long>(c.span));
        }
    }
}

// Works on read spans only and writes nothing; 0 for a refused grid or when merge.cell is not
// among the cells read.
long long CHtmlTable::SpanAfterMerge(const Merge& merge) const
{
    SpanRows rows;
    long long cols = 0;
    if (ReadSpans(&rows, &cols, merge) != GridStatus::Ok)
        return 0;
    NarrowSpans(rows);
    for (const std::vector<CellSpan>& row : rows) {
        for (const CellSpan& c : row) {
            if (c.cell == merge.cell)
                return c.span;
        }
    }
    return 0;
}
