#include "notes/CNoteEditing.h"

#include "notes/CNoteParser.h"
#include "notes/CNoteWriter.h"

#include <algorithm>

namespace {

size_t IndexOf(const CNoteNode* node)
{
    size_t i = 0;
    for (const CNoteNode* p = node->GetPrev(); p != nullptr; p = p->GetPrev())
        ++i;
    return i;
}

CNoteNode* ChildAt(const CNoteNode* parent, size_t index)
{
    CNoteNode* c = parent->GetFirstChild();
    while (c != nullptr && index-- > 0)
        c = c->GetNext();
    return c;
}

// A boundary between nodes: before `before` (nullptr: after the last child) in parent.
struct Boundary {
    CNoteNodePtr parent;
    CNoteNodePtr before;
};

// Turns a position into a boundary, splitting a text node when the position
// lies inside it.
Boundary ToBoundary(const CNotePosition& pos)
{
    Boundary b;
    CNoteNode* node = pos.node.get();
    if (node == nullptr)
        return b;
    if (!node->IsText() || node->GetParent() == nullptr) {
        b.parent = node;
        b.before = ChildAt(node, pos.offset);
        return b;
    }
    b.parent = node->GetParent();
    size_t len = node->GetText().size();
    if (pos.offset == 0) {
        b.before = node;
    } else if (pos.offset >= len) {
        b.before = node->GetNext();
    } else {
        CNoteNodePtr tail = CNoteNode::CreateText(node->GetText().substr(pos.offset));
        node->Text().resize(pos.offset);
        b.parent->InsertBefore(tail.get(), node->GetNext());
        b.before = tail;
    }
    return b;
}

// Where a position lies in document order: the child indices from the root
// down to its node, then its offset. A shorter key that is a prefix of a
// longer one comes first (a boundary before a child precedes the child).
std::vector<size_t> OrderKey(const CNotePosition& pos)
{
    std::vector<size_t> key{pos.offset};
    for (const CNoteNode* n = pos.node.get(); n != nullptr && n->GetParent() != nullptr; n = n->GetParent())
        key.push_back(IndexOf(n));
    return std::vector<size_t>(key.rbegin(), key.rend());
}

// A selection made backwards (its end before its start) is turned around.
void OrderSelection(CNoteSelection& sel)
{
    if (sel.start.node && sel.end.node && OrderKey(sel.end) < OrderKey(sel.start))
        std::swap(sel.start, sel.end);
}

CNoteNode* FirstNodeAt(const Boundary& b)
{
    if (b.before)
        return b.before.get();
    return b.parent->NextInTree(nullptr, true);
}

// A copy of an element without its content.
CNoteNodePtr ShallowCopy(const CNoteNode* element)
{
    CNoteNodePtr copy = CNoteNode::CreateElement(element->GetTag());
    for (const CNoteNode::Attribute& a : element->GetAttributes())
        copy->SetAttribute(a.first, a.second);
    return copy;
}

// Splits every element from x's parent up to ancestor so that everything after
// x (within ancestor) moves into copies placed after ancestor.
void SplitAfter(CNoteNode* x, CNoteNode* ancestor)
{
    CNoteNodePtr carry;
    for (CNoteNode* cur = x;;) {
        CNoteNode* parent = cur->GetParent();
        CNoteNodePtr copy = ShallowCopy(parent);
        if (carry)
            copy->AppendChild(carry.get());
        while (cur->GetNext() != nullptr)
            copy->AppendChild(cur->GetNext());
        carry = copy->HasChildren() ? copy : CNoteNodePtr();
        if (parent == ancestor) {
            if (carry)
                ancestor->GetParent()->InsertBefore(carry.get(), ancestor->GetNext());
            return;
        }
        cur = parent;
    }
}

// The same, with x itself moving to the copies.
void SplitBefore(CNoteNode* x, CNoteNode* ancestor)
{
    if (x->GetPrev() != nullptr) {
        SplitAfter(x->GetPrev(), ancestor);
        return;
    }
    // x opens every level up to some element: split after nothing there.
    CNoteNode* cur = x;
    while (cur != ancestor && cur->GetPrev() == nullptr)
        cur = cur->GetParent();
    if (cur != ancestor)
        SplitAfter(cur->GetPrev(), ancestor);
}

// Splits ancestor (an element around runs of the selection) so that the
// runs first to last sit in one copy of it, and the text before and after
// them in others; returns the copy that holds the runs.
CNoteNode* Isolate(CNoteNode* ancestor, CNoteNode* first, CNoteNode* last)
{
    CNoteNode* outer = ancestor->GetParent();
    if (last->IsInside(ancestor))
        SplitAfter(last, ancestor);
    if (first->IsInside(ancestor))
        SplitBefore(first, ancestor);
    CNoteNode* holder = first;
    while (holder->GetParent() != outer)
        holder = holder->GetParent();
    return holder;
}

// Takes the format element a off the selected runs inside it.
void TakeOff(CNoteNode* a, CNoteNode* run, const std::vector<CNoteNode*>& runs)
{
    CNoteNode* first = runs.front()->IsInside(a) ? runs.front() : run;
    CNoteNode* last = runs.back()->IsInside(a) ? runs.back() : run;
    Isolate(a, first, last)->Unwrap();
}

bool IsBlockBoundary(const CNoteNode* n)
{
    return n == nullptr || !n->IsElement() || !CNoteEditing::IsInlineFormat(n->GetTag());
}

void SelectRuns(CNoteDocument& doc, const std::vector<CNoteNode*>& runs)
{
    if (runs.empty())
        return;
    doc.Selection() = CNoteSelection();
    doc.Selection().start.node = runs.front();
    doc.Selection().end.node = runs.back();
    doc.Selection().end.offset = runs.back()->GetText().size();
}

// The nearest ancestor of run that is one of the tags, below the first block.
CNoteNode* FormatAncestor(CNoteNode* run, const std::wstring& tag, const std::wstring& alias)
{
    for (CNoteNode* p = run->GetParent(); !IsBlockBoundary(p); p = p->GetParent()) {
        if (p->GetTag() == tag || (!alias.empty() && p->GetTag() == alias))
            return p;
    }
    return nullptr;
}

} // namespace

bool CNoteEditing::IsInlineFormat(const std::wstring& tag)
{
    static const wchar_t* const tags[] = {L"B",    L"I",    L"U",   L"S",   L"STRIKE", L"STRONG", L"EM",
                                          L"FONT", L"SPAN", L"SUB", L"SUP", L"BIG",    L"SMALL",  L"TT"};
    for (const wchar_t* t : tags) {
        if (tag == t)
            return true;
    }
    return false;
}

std::vector<CNoteNode*> CNoteEditing::SelectedTextRuns(CNoteDocument& doc)
{
    std::vector<CNoteNode*> runs;
    CNoteSelection& sel = doc.Selection();
    if (sel.IsControl() || !sel.start.node || !sel.end.node || sel.IsCollapsed())
        return runs;
    OrderSelection(sel);
    // The end is split first: splitting it cannot move the start's offset.
    Boundary end = ToBoundary(sel.end);
    Boundary start = ToBoundary(sel.start);
    CNoteNode* stop = FirstNodeAt(end);
    for (CNoteNode* n = FirstNodeAt(start); n != nullptr && n != stop; n = n->NextInTree(nullptr)) {
        if (n->IsText() && !n->GetText().empty())
            runs.push_back(n);
    }
    SelectRuns(doc, runs);
    return runs;
}

bool CNoteEditing::ApplyInline(CNoteDocument& doc, const std::wstring& tag, const std::wstring& name,
                               const std::wstring& value)
{
    std::vector<CNoteNode*> runs = SelectedTextRuns(doc);
    for (CNoteNode* run : runs) {
        CNoteNodePtr element = CNoteNode::CreateElement(tag);
        if (!name.empty())
            element->SetAttribute(name, value);
        run->GetParent()->InsertBefore(element.get(), run);
        element->AppendChild(run);
    }
    return !runs.empty();
}

bool CNoteEditing::ToggleInline(CNoteDocument& doc, const std::wstring& tag, const std::wstring& alias)
{
    std::vector<CNoteNode*> runs = SelectedTextRuns(doc);
    if (runs.empty())
        return false;
    bool all = true;
    for (CNoteNode* run : runs)
        all = all && FormatAncestor(run, tag, alias) != nullptr;
    if (!all)
        return ApplyInline(doc, tag);
    for (CNoteNode* run : runs) {
        while (CNoteNode* a = FormatAncestor(run, tag, alias))
            TakeOff(a, run, runs);
    }
    SelectRuns(doc, runs);
    return true;
}

bool CNoteEditing::RemoveFormat(CNoteDocument& doc)
{
    std::vector<CNoteNode*> runs = SelectedTextRuns(doc);
    for (CNoteNode* run : runs) {
        for (CNoteNode* a = run->GetParent(); !IsBlockBoundary(a); a = run->GetParent())
            TakeOff(a, run, runs);
    }
    SelectRuns(doc, runs);
    return !runs.empty();
}

void CNoteEditing::DeleteSelection(CNoteDocument& doc)
{
    CNoteSelection& sel = doc.Selection();
    if (sel.IsControl()) {
        CNoteNodePtr control = sel.control;
        CNoteNode* parent = control->GetParent();
        size_t index = parent != nullptr ? IndexOf(control.get()) : 0;
        control->Detach();
        if (parent != nullptr)
            doc.SetCaret(parent, index);
        else
            doc.ClearSelection();
        return;
    }
    if (!sel.start.node || !sel.end.node || sel.IsCollapsed())
        return;
    OrderSelection(sel);
    const CNoteNodePtr startBlock(BlockOf(sel.start.node.get()));
    const CNoteNodePtr endBlock(BlockOf(sel.end.node.get()));
    // The end is split first: splitting it cannot move the start's offset.
    Boundary end = ToBoundary(sel.end);
    Boundary start = ToBoundary(sel.start);
    size_t caret = 0;
    for (CNoteNode* c = start.parent->GetFirstChild(); c != nullptr && c != start.before.get();
         c = c->GetNext())
        ++caret;
    // Every node whose whole subtree lies in the range goes; nodes the end
    // lies in are entered instead.
    CNoteNode* stop = FirstNodeAt(end);
    std::vector<CNoteNodePtr> doomed;
    for (CNoteNode* n = FirstNodeAt(start); n != nullptr && n != stop;) {
        if (stop == nullptr || !stop->IsInside(n)) {
            doomed.emplace_back(n);
            n = n->NextInTree(nullptr, true);
        } else {
            n = n->NextInTree(nullptr);
        }
    }
    for (CNoteNodePtr& n : doomed)
        n->Detach();
    // A range from one block into the next leaves one block, as the user
    // sees the text that was either side of it joined.
    if (startBlock && endBlock && startBlock != endBlock && startBlock->GetParent() != nullptr &&
        endBlock->GetParent() != nullptr)
        JoinBlocks(startBlock.get(), endBlock.get());
    doc.SetCaret(start.parent.get(), caret);
}

static bool IsTextBlock(const CNoteNode* n)
{
    static const wchar_t* const kTags[] = {L"DIV", L"P",  L"H1", L"H2",         L"H3",     L"H4",
                                           L"H5",  L"H6", L"LI", L"PRE",        L"CENTER", L"ADDRESS",
                                           L"DD",  L"DT", L"TD", L"BLOCKQUOTE", L"TH",     L"BODY"};
    if (!n->IsElement())
        return false;
    for (const wchar_t* t : kTags)
        if (n->GetTag() == t)
            return true;
    return false;
}

CNoteNode* CNoteEditing::BlockOf(CNoteNode* n)
{
    for (; n != nullptr; n = n->GetParent())
        if (IsTextBlock(n))
            return n;
    return nullptr;
}

static CNoteNode* CellOf(CNoteNode* n)
{
    for (; n != nullptr; n = n->GetParent())
        if (n->IsElement(L"TD") || n->IsElement(L"TH"))
            return n;
    return nullptr;
}

bool CNoteEditing::IsContainerBlock(const CNoteNode* n)
{
    return n->IsElement(L"BODY") || n->IsElement(L"TD") || n->IsElement(L"TH");
}

bool CNoteEditing::JoinBlocks(CNoteNode* first, CNoteNode* second)
{
    if (first == nullptr || second == nullptr || first == second || IsContainerBlock(first) ||
        IsContainerBlock(second) || CellOf(first) != CellOf(second))
        return false;
    if (second->IsInside(first)) {
        second->Unwrap(); // a block nested at the end of the other: its content joins the line
        return true;
    }
    if (first->IsInside(second))
        return false;
    while (second->GetFirstChild() != nullptr)
        first->AppendChild(second->GetFirstChild());
    CNoteNode* parent = second->GetParent();
    second->Detach();
    // wrappers left empty by the move go too
    while (parent != nullptr && !parent->HasChildren() && !IsContainerBlock(parent) && parent != first &&
           !first->IsInside(parent)) {
        CNoteNode* up = parent->GetParent();
        parent->Detach();
        parent = up;
    }
    return true;
}

bool CNoteEditing::InsertNodes(CNoteDocument& doc, const std::vector<CNoteNodePtr>& nodes)
{
    if (doc.Selection().IsControl() || !doc.Selection().IsCollapsed())
        DeleteSelection(doc);
    CNotePosition caret = doc.Selection().start;
    if (!caret.node)
        return false;
    // The place holder of an empty line gives way to what is put there, as
    // it does to what is typed.
    CNoteNode* only = caret.node->IsText() ? caret.node.get() : caret.node->GetFirstChild();
    if (only != nullptr && only->IsText() && only->GetText() == L"\xA0" &&
        (only == caret.node.get() || only->GetNext() == nullptr)) {
        only->Text().clear();
        if (only == caret.node.get())
            caret.offset = 0;
    }
    Boundary at = ToBoundary(caret);
    for (const CNoteNodePtr& n : nodes)
        at.parent->InsertBefore(n.get(), at.before.get());
    size_t index = at.before ? IndexOf(at.before.get()) : 0;
    if (!at.before) {
        for (CNoteNode* c = at.parent->GetFirstChild(); c != nullptr; c = c->GetNext())
            ++index;
    }
    doc.SetCaret(at.parent.get(), index);
    return true;
}

std::wstring CNoteEditing::SelectedHtml(const CNoteDocument& doc)
{
    const CNoteSelection& sel = doc.Selection();
    if (doc.GetHtmlElement() == nullptr)
        return std::wstring();
    if (sel.IsControl())
        return CNoteWriter::Outer(sel.control.get());
    if (!sel.start.node || !sel.end.node || sel.IsCollapsed())
        return std::wstring();
    // A copy of the note as it stands, cut down to the selection: what lies
    // after it and before it is deleted as the user would delete it.
    CNoteDocument copy;
    copy.CopyFrom(doc);
    CNoteSelection range = copy.Selection();
    OrderSelection(range);
    CNoteNode* body = copy.GetBody();
    if (!range.start.node || !range.end.node || body == nullptr)
        return std::wstring();
    size_t children = 0;
    for (CNoteNode* c = body->GetFirstChild(); c != nullptr; c = c->GetNext())
        ++children;
    copy.Selection() = CNoteSelection();
    copy.Selection().start = range.end;
    copy.Selection().end = CNotePosition{CNoteNodePtr(body), children};
    DeleteSelection(copy);
    copy.Selection() = CNoteSelection();
    copy.Selection().start = CNotePosition{CNoteNodePtr(body), 0};
    copy.Selection().end = range.start;
    DeleteSelection(copy);
    return CNoteWriter::Inner(body);
}

bool CNoteEditing::InsertHtml(CNoteDocument& doc, const std::wstring& html)
{
    std::vector<std::wstring> removed;
    std::vector<CNoteNodePtr> nodes = CNoteParser::ParseFragment(html, &removed);
    doc.AddRemovedTags(removed);
    return InsertNodes(doc, nodes);
}
