// The table commands of the note editor that start from the caret.
#include "notes/CHtmlDocument.h"

#include "notes/CHtmlTable.h"
#include "notes/NoteMessages.h"

BOOL CHtmlDocument::InsertTable(UINT rows, UINT cols)
{
    // Zero rows or zero columns build no table and paste nothing.
    if (rows == 0 || cols == 0)
        return FALSE;
    CString html = "<TABLE border=1 cellpadding=3>";
    for (UINT r = 0; r < rows; ++r) {
        html += "<TR>";
        // Each cell starts as a DIV holding a non-breaking space; 2 rows by 3 columns give two TRs
        // of three such TDs.
        for (UINT c = 0; c < cols; ++c)
            html += "<TD><DIV>&nbsp;</DIV></TD>";
        html += "</TR>";
    }
    html += "</TABLE>";
    return PasteHTML(html);
}

CHtmlTableCell CHtmlDocument::GetCaretCell()
{
    CHtmlElement at = GetSelectedElement(TRUE);
    CString tag = at.GetTagName();
    // With the caret on the table's own structure rather than in a cell, an error is shown and an
    // invalid cell returned.
    if (tag == "TR" || tag == "TBODY" || tag == "TABLE") {
        ShowNoteError("此操作不允许执行.");
        return CHtmlTableCell();
    }
    // The nearest enclosing TD is the caret's cell; without one the caret is outside any table.
    CHtmlElement cell = at.GetAncestor("TD");
    if (!cell.IsValid()) {
        ShowNoteError("只有光标在表格内才能执行表格操作!");
        return CHtmlTableCell();
    }
    return CHtmlTableCell(cell.GetNode());
}

void CHtmlDocument::InsertRow(BOOL below)
{
    CHtmlTableCell cell = GetCaretCell();
    if (!cell.IsValid())
        return;
    CHtmlTable table = cell.GetTable();
    table.InsertRow(cell.GetRowIndex() + (below ? 1 : 0), -1);
}

void CHtmlDocument::InsertColumn(BOOL right)
{
    CHtmlTableCell cell = GetCaretCell();
    if (!cell.IsValid())
        return;
    // To the right of a spanning cell, its span is added: position 2 with colspan 2 inserts at 4,
    // past both columns it covers.
    int column = cell.GetColumnPosition() + (right ? static_cast<int>(cell.GetColSpan()) : 0);
    cell.GetTable().InsertColumn(column);
}
