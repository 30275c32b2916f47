/*
 * Reading past either end, or reading an empty collection, gives nullptr, and GetCollectionItem
 * then returns an invalid element.
 */
#include "notes/CHtmlElementCollection.h"

#include "notes/CHtmlElement.h"

CNoteNode* CHtmlElementCollection::Item(long index) const
{
    if (!m_items || index < 0 || index >= GetLength())
        return nullptr;
    return (*m_items)[static_cast<size_t>(index)].get();
}

CHtmlElement GetCollectionItem(long index, const CHtmlElementCollection& collection)
{
    return CHtmlElement(collection.Item(index));
}
