// CHtmlElementCollection: a snapshot list of elements (an element's children,
// the elements of a tag), shared by copies.
#pragma once

#include "notes/CNoteNodePtr.h"

#include <memory>
#include <vector>

class CHtmlElement;

class CHtmlElementCollection {
public:
    CHtmlElementCollection() = default;
    explicit CHtmlElementCollection(std::vector<CNoteNodePtr> items)
        : m_items(std::make_shared<std::vector<CNoteNodePtr>>(std::move(items)))
    {
    }

    long GetLength() const { return m_items ? static_cast<long>(m_items->size()) : 0; }
    CNoteNode* Item(long index) const;

private:
    std::shared_ptr<std::vector<CNoteNodePtr>> m_items;
};

// Item index of the collection as an element; empty when there is none.
CHtmlElement GetCollectionItem(long index, const CHtmlElementCollection& collection);
