// CNoteNodePtr: a counted reference to a note node. Copies add a reference,
// destruction and reassignment release one; the new target gets its reference
// before the old one is released, so self-assignment is safe.
#pragma once

#include <cstddef>
#include <utility>

class CNoteNode;

class CNoteNodePtr {
public:
    CNoteNodePtr() = default;
    CNoteNodePtr(std::nullptr_t) {}
    CNoteNodePtr(CNoteNode* p);
    CNoteNodePtr(const CNoteNodePtr& other) : CNoteNodePtr(other.m_p) {}
    CNoteNodePtr(CNoteNodePtr&& other) noexcept : m_p(std::exchange(other.m_p, nullptr)) {}
    ~CNoteNodePtr();

    CNoteNodePtr& operator=(const CNoteNodePtr& other);
    CNoteNodePtr& operator=(CNoteNodePtr&& other) noexcept;

    CNoteNode* get() const { return m_p; }
    CNoteNode* operator->() const { return m_p; }
    CNoteNode& operator*() const { return *m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    bool operator==(const CNoteNodePtr& other) const { return m_p == other.m_p; }
    bool operator!=(const CNoteNodePtr& other) const { return m_p != other.m_p; }
    void reset() { *this = CNoteNodePtr(); }

private:
    CNoteNode* m_p = nullptr;
};
