// CNoteSelection: what the user has selected in a note document. Either a
// control selection (one element, such as a picture or a whole table, chosen
// as an object) or a text range between two positions. A position is a text
// node and a character offset in it, or an element and a child index. A
// collapsed range is the caret.
#pragma once

#include "notes/CNoteNodePtr.h"

#include <cstddef>

struct CNotePosition {
    CNoteNodePtr node;
    size_t offset = 0;
};

struct CNoteSelection {
    CNoteNodePtr control; // set for a control selection
    CNotePosition start;
    CNotePosition end;

    bool IsControl() const { return static_cast<bool>(control); }
    bool IsCollapsed() const { return start.node == end.node && start.offset == end.offset; }
};
