#include "document/CMapNodeChunk.h"

#include "document/CMapNode.h"
#include "document/CMapXmlWriter.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>

class CMapNodeChunk::Tail : public CMapLineText::Tail {
public:
    Tail(std::string strText, const TailValues& values, bool bShared)
        : CMapLineText::Tail(std::move(strText)), m_values(values), m_bShared(bShared)
    {
    }
    const TailValues& GetValues() const { return m_values; }

private:
    void Free() const override;

    const TailValues m_values;
    const bool m_bShared; // in the table
};

// The tails of the tags, one for each distinct tail while a tag holds it. A
// tail forgets its entry as it is freed.
class CMapNodeChunk::TailTable {
public:
    // A tail of this text and these values, held once for the caller.
    const Tail* Share(std::string_view text, const TailValues& values)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_tails.find(text);
        if (found != m_tails.end()) {
            const Tail* kept = found->second;
            if (kept->HoldIfHeld()) {
                // (a text written alike from other values, such as a colour
                // beyond what its text says, keeps a tail of its own)
                if (kept->GetValues() == values)
                    return kept;
                kept->Release();
                return Held(new Tail(std::string(text), values, false));
            }
            // (it is being freed, and waits to forget it)
            m_tails.erase(found);
        }
        const Tail* owned = Held(new Tail(std::string(text), values, true));
        m_tails.emplace(std::string_view(owned->GetText()), owned);
        return owned;
    }

    void Forget(const Tail* pTail)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_tails.find(std::string_view(pTail->GetText()));
        if (found != m_tails.end() && found->second == pTail)
            m_tails.erase(found);
    }

    static const Tail* Held(const Tail* pTail)
    {
        pTail->Hold();
        return pTail;
    }

private:
    std::recursive_mutex m_mutex;
    std::unordered_map<std::string_view, const Tail*> m_tails;
};

void CMapNodeChunk::Tail::Free() const
{
    if (m_bShared)
        Tails().Forget(this);
    delete this;
}

// Never destroyed: tags may be freed after the program's statics.
CMapNodeChunk::TailTable& CMapNodeChunk::Tails()
{
    static TailTable* table = new TailTable;
    return *table;
}

namespace {

// Longer tails (long attachment texts or colour runs) are not looked up.
const size_t MAX_SHARED_TAIL = 1024;

} // namespace

bool CMapNodeChunk::TailValues::operator==(const TailValues& other) const
{
    const auto spans = [](const TailValues& v) {
        return std::make_tuple(v.font.nStart, v.font.nLength, v.tach.nStart, v.tach.nLength, v.runs.nStart,
                               v.runs.nLength, v.memoRuns.nStart, v.memoRuns.nLength);
    };
    return nHgap == other.nHgap && nVshift == other.nVshift && nType == other.nType && nSize == other.nSize &&
           nIcon == other.nIcon && crText == other.crText && crEdge == other.crEdge &&
           crBranch == other.crBranch && nFlags == other.nFlags && nUnit == other.nUnit &&
           spans(*this) == spans(other);
}

CMapLineText::Ptr CMapNodeChunk::Of(const CMapNode& topic, int nDirect, bool bWithCode,
                                    const std::string* pMarkerHex)
{
    const bool bCache = bWithCode && pMarkerHex == nullptr;
    if (bCache && topic.m_pTextChunk != nullptr && Matches(*topic.m_pTextChunk, topic, nDirect))
        return topic.m_pTextChunk;
    CMapLineText::Ptr tag = Write(topic, nDirect, bWithCode, pMarkerHex, bCache);
    // (the places of its texts in the tail are 16-bit: a longer tag, of a
    // long memo or text, is written again by every snapshot)
    if (bCache && tag->Size() <= MAX_CACHED)
        topic.m_pTextChunk = tag;
    return tag;
}

std::uint16_t CMapNodeChunk::FlagsOf(const CMapNode& topic, int nDirect)
{
    return static_cast<std::uint16_t>((nDirect ? DIRECT : 0) | (topic.m_bExpanded ? OPEN : 0) |
                                      (topic.m_nConn ? CONN : 0) | (topic.m_nBoundary ? ROUND : 0) |
                                      (topic.m_nPassword ? PASSWORD : 0) | (topic.m_nBlink ? BLINK : 0));
}

bool CMapNodeChunk::Matches(const CMapLineText& tag, const CMapNode& topic, int nDirect)
{
    const auto* pTail = static_cast<const Tail*>(tag.GetTail());
    const TailValues& v = pTail->GetValues();
    const std::string& tail = pTail->GetText();
    const int unit = topic.GetUnitFlags();
    if (!(v.nHgap == topic.m_nHgap && v.nVshift == topic.m_nVshift && v.nType == topic.m_nBranchStyle &&
          v.nSize == topic.m_nSize && v.nUnit == unit &&
          ((unit & CMapNode::UNIT_ICON) == 0 || v.nIcon == topic.m_icon.m_nValue) &&
          (v.nFlags & ~(OWN_RUNS | MEMO_RUNS)) == FlagsOf(topic, nDirect) && v.crText == topic.m_crText &&
          v.crEdge == topic.m_crEdge && v.crBranch == topic.m_crBranch &&
          Holds(tail, v.font, topic.m_strFont) &&
          ((unit & CMapNode::UNIT_ATTACHMENT) == 0 || Holds(tail, v.tach, topic.m_attachment.GetText()))))
        return false;
    thread_local std::string head;
    head.clear();
    CMapXmlWriter node(head);
    WriteHead(node, topic, true);
    if (tag.GetHead() != head)
        return false;
    if (topic.m_pMemo != nullptr &&
        ((v.nFlags & MEMO_RUNS) != 0 ? !Holds(tail, v.memoRuns, topic.m_pMemo->GetEncodedText())
                                     : topic.m_pMemo->HasOwnRuns()))
        return false;
    // The text and its colour are those of the tag by now, and with them
    // the plain runs.
    if (v.nFlags & OWN_RUNS)
        return Holds(tail, v.runs, topic.m_text.m_strExtra);
    return !topic.HasOwnRuns();
}

bool CMapNodeChunk::Holds(const std::string& strText, Span span, const CString& strValue)
{
    // Escaping keeps every character apart, so equal escaped texts are equal
    // values.
    thread_local std::string escaped;
    escaped.clear();
    CMapXmlWriter::AppendEscaped(escaped, strValue.GetString(), static_cast<size_t>(strValue.GetLength()));
    return strText.compare(span.nStart, span.nLength, escaped) == 0;
}

void CMapNodeChunk::WriteHead(CMapXmlWriter& node, const CMapNode& topic, bool bWithCode)
{
    node.Start("Node");
    if (topic.m_pMemo != nullptr)
        node.Attribute("Memo", topic.m_pMemo->GetTextRef());
    node.Attribute("Name", topic.m_text.m_strText);
    node.Attribute("Code", bWithCode ? topic.GetCode() : CString());
}

CMapLineText::Ptr CMapNodeChunk::Write(const CMapNode& topic, int nDirect, bool bWithCode,
                                       const std::string* pMarkerHex, bool bShare)
{
    // Written where it can grow, then copied at its size: grown in place
    // the text would keep up to twice the room it needs.
    thread_local std::string scratch;
    std::string& out = scratch;
    out.clear();
    CMapXmlWriter node(out);
    WriteHead(node, topic, bWithCode);
    const size_t head = out.size(); // where the tail starts
    // A text attribute, its value's place in the tail noted: it follows
    // ' name="'.
    const auto text = [&](const char* pszName, const CString& strValue, Span& span) {
        const size_t start = out.size() + strlen(pszName) + 3;
        node.Attribute(pszName, strValue);
        span.nStart = static_cast<std::uint16_t>(start - head);
        span.nLength = static_cast<std::uint16_t>(out.size() - 1 - start);
    };
    TailValues values;
    node.Attribute("Hgap", topic.m_nHgap);
    node.Attribute("Vshift", topic.m_nVshift);
    node.Attribute("Type", topic.m_nBranchStyle);
    node.Attribute("Color", topic.GetColorText());
    node.Attribute("Edge", topic.GetEdgeText());
    node.Attribute("Border", topic.GetBorderText());
    node.Flag("Open", topic.m_bExpanded);
    node.Flag("Conn", topic.m_nConn);
    node.Flag("Round", topic.m_nBoundary);
    node.Attribute("Size", topic.m_nSize);
    node.Flag("Password", topic.m_nPassword);
    node.Flag("Blink", topic.m_nBlink);
    text("Font", topic.m_strFont, values.font);
    node.Flag("Direct", nDirect);
    const int unit = topic.GetUnitFlags();
    node.Attribute("Unit", unit);
    if (unit & CMapNode::UNIT_ICON) {
        node.Attribute("Icon", topic.m_icon.m_nValue);
        if (pMarkerHex != nullptr)
            node.Attribute("ImageBin", *pMarkerHex);
    }
    if (unit & CMapNode::UNIT_ATTACHMENT)
        text("Tach", topic.m_attachment.GetText(), values.tach);
    values.nFlags = FlagsOf(topic, nDirect);
    // Colours typed in the editor; a reader without them draws the text in
    // the colour of "Color".
    if (topic.HasOwnRuns()) {
        text("Runs", topic.m_text.m_strExtra, values.runs);
        values.nFlags = static_cast<std::uint16_t>(values.nFlags | OWN_RUNS);
    }
    // The same for the memo's text, which is red without them.
    if (topic.m_pMemo != nullptr && topic.m_pMemo->HasOwnRuns()) {
        text("MemoRuns", topic.m_pMemo->GetEncodedText(), values.memoRuns);
        values.nFlags = static_cast<std::uint16_t>(values.nFlags | MEMO_RUNS);
    }
    values.nUnit = static_cast<std::uint8_t>(unit);
    values.nIcon = (unit & CMapNode::UNIT_ICON) ? topic.m_icon.m_nValue : 0;
    values.nHgap = topic.m_nHgap;
    values.nVshift = topic.m_nVshift;
    values.nType = topic.m_nBranchStyle;
    values.nSize = topic.m_nSize;
    values.crText = topic.m_crText;
    values.crEdge = topic.m_crEdge;
    values.crBranch = topic.m_crBranch;
    // (a tail the table has is not copied)
    const std::string_view tailText(out.data() + head, out.size() - head);
    const Tail* tail = bShare && tailText.size() <= MAX_SHARED_TAIL
                           ? Tails().Share(tailText, values)
                           : TailTable::Held(new Tail(std::string(tailText), values, false));
    CMapLineText::Ptr tag = CMapLineText::Make(std::string_view(out.data(), head), tail);
    tail->Release();
    // A marker image's hex is no size to keep around.
    if (out.capacity() > 64 * 1024)
        std::string().swap(out);
    return tag;
}
