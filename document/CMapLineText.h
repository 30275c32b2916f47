// CMapLineText: the text of one line of a map's XML text (CMapTextLines), in
// a single block: the count of its holders, its length and its characters
// follow one another, so a map that keeps a line of text for each of its
// topics pays one heap block per topic and one pointer per line. Never
// changed once made, and shared by every text that has the line.
//
// A line may come in two pieces: its own characters (the head) and a tail
// shared with other lines, as a topic's start tag keeps the attributes that
// most topics write alike (CMapNodeChunk). The line holds its tail.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CMapLineText {
public:
    // A shared tail: a text, with a count of the lines that hold it. Whoever
    // makes one says, by overriding Free, what becomes of it when the last
    // line lets it go.
    class Tail {
    public:
        explicit Tail(std::string strText) : m_strText(std::move(strText)) {}
        Tail(const Tail&) = delete;
        Tail& operator=(const Tail&) = delete;

        const std::string& GetText() const { return m_strText; }
        void Hold() const { m_nHolders.fetch_add(1, std::memory_order_relaxed); }
        // Holds it unless its last holder has let it go (it is being freed).
        bool HoldIfHeld() const;
        void Release() const;

    protected:
        virtual ~Tail() = default;
        // The last holder let it go.
        virtual void Free() const { delete this; }

    private:
        const std::string m_strText;
        mutable std::atomic<std::uint32_t> m_nHolders{0};
    };

    // A holder of a line's text: a pointer that counts.
    class Ptr {
    public:
        Ptr() = default;
        Ptr(std::nullptr_t) {}
        Ptr(const Ptr& other) : m_p(other.m_p) { Hold(); }
        Ptr(Ptr&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
        ~Ptr() { reset(); }
        Ptr& operator=(Ptr other) noexcept
        {
            std::swap(m_p, other.m_p);
            return *this;
        }
        void reset();
        const CMapLineText* get() const { return m_p; }
        const CMapLineText* operator->() const { return m_p; }
        const CMapLineText& operator*() const { return *m_p; }
        explicit operator bool() const { return m_p != nullptr; }
        bool operator==(const Ptr& other) const { return m_p == other.m_p; }
        bool operator!=(const Ptr& other) const { return m_p != other.m_p; }
        bool operator==(std::nullptr_t) const { return m_p == nullptr; }
        bool operator!=(std::nullptr_t) const { return m_p != nullptr; }

    private:
        friend class CMapLineText;
        explicit Ptr(const CMapLineText* p) : m_p(p) { Hold(); }
        void Hold() const
        {
            if (m_p != nullptr)
                m_p->m_nHolders.fetch_add(1, std::memory_order_relaxed);
        }

        const CMapLineText* m_p = nullptr;
    };

    // A line of these characters; with pTail, followed by that tail, which
    // the line then holds.
    static Ptr Make(std::string_view head, const Tail* pTail = nullptr);
    // A line of nSize characters that fill writes in place: a line of a
    // picture's bytes is not written twice.
    template <class Fill> static Ptr Make(size_t nSize, Fill fill)
    {
        CMapLineText* line = Allocate(nSize, nullptr);
        Ptr held(line);
        fill(reinterpret_cast<char*>(line + 1));
        return held;
    }

    CMapLineText(const CMapLineText&) = delete;
    CMapLineText& operator=(const CMapLineText&) = delete;

    // The line's own characters, and the tail after them (empty without one).
    std::string_view GetHead() const
    {
        return std::string_view(reinterpret_cast<const char*>(this + 1), m_nSize);
    }
    const Tail* GetTail() const { return m_pTail; }
    std::string_view GetTailText() const
    {
        return m_pTail != nullptr ? std::string_view(m_pTail->GetText()) : std::string_view();
    }
    size_t Size() const { return m_nSize + (m_pTail != nullptr ? m_pTail->GetText().size() : 0); }
    void AppendTo(std::string& out) const
    {
        out.append(GetHead());
        if (m_pTail != nullptr)
            out += m_pTail->GetText();
    }
    // Whether the two lines' texts are the same, however they are split.
    bool SameText(const CMapLineText& other) const;

private:
    CMapLineText(size_t nSize, const Tail* pTail) : m_nSize(static_cast<std::uint32_t>(nSize)), m_pTail(pTail)
    {
    }
    ~CMapLineText() = default;
    // Room for a line of nSize characters, not yet held.
    static CMapLineText* Allocate(size_t nSize, const Tail* pTail);
    void Release() const;

    mutable std::atomic<std::uint32_t> m_nHolders{0};
    // (a line is at most a picture's bytes as hex, well below 4 GB)
    std::uint32_t m_nSize;
    const Tail* m_pTail;
    // the characters follow
};
