#include "document/CMapNodeChunk.h"

#include "document/CMapNode.h"
#include "document/CMapXmlWriter.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <tuple>
#include <unordered_map>

// The tails of the tags, one for each distinct tail while a tag holds it. A
// tail forgets its entry as it is freed.
class CMapNodeChunk::TailTable {
public:
    std::shared_ptr<const Tail> Share(Tail tail)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_tails.find(std::string_view(tail.strText));
        if (found != m_tails.end()) {
            if (std::shared_ptr<const Tail> kept = found->second.weak.lock()) {
                // (a text written alike from other values, such as a colour
                // beyond what its text says, keeps a tail of its own)
                if (kept->values == tail.values)
                    return kept;
                return std::make_shared<const Tail>(std::move(tail));
            }
            // (it is being freed, and waits to forget it)
            m_tails.erase(found);
        }
        auto* owned = new Tail(std::move(tail));
        std::shared_ptr<const Tail> shared(owned, [this](const Tail* p) { Forget(p); });
        m_tails.emplace(std::string_view(owned->strText), Entry{owned, shared});
        return shared;
    }

private:
    struct Entry {
        const Tail* pTail;
        std::weak_ptr<const Tail> weak;
    };

    void Forget(const Tail* pTail)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            const auto found = m_tails.find(std::string_view(pTail->strText));
            if (found != m_tails.end() && found->second.pTail == pTail)
                m_tails.erase(found);
        }
        delete pTail;
    }

    std::recursive_mutex m_mutex;
    std::unordered_map<std::string_view, Entry> m_tails;
};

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

CMapNodeChunk::Pieces CMapNodeChunk::Of(const CMapNode& topic, int nDirect, bool bWithCode,
                                        const std::string* pMarkerHex)
{
    const bool bCache = bWithCode && pMarkerHex == nullptr;
    if (bCache && topic.m_pTextChunk != nullptr && topic.m_pTextChunk->Matches(topic, nDirect))
        return topic.m_pTextChunk->GetPieces(topic.m_pTextChunk);
    auto chunk = std::make_shared<CMapNodeChunk>();
    chunk->Write(topic, nDirect, bWithCode, pMarkerHex, bCache);
    // (the places of its texts are 16-bit: a longer tag, of a long memo or
    // text, is written again by every snapshot)
    if (bCache && chunk->m_strText.size() + chunk->m_pTail->strText.size() <= MAX_CACHED)
        topic.m_pTextChunk = chunk;
    return chunk->GetPieces(chunk);
}

std::uint16_t CMapNodeChunk::FlagsOf(const CMapNode& topic, int nDirect)
{
    return static_cast<std::uint16_t>((nDirect ? DIRECT : 0) | (topic.m_bExpanded ? OPEN : 0) |
                                      (topic.m_nConn ? CONN : 0) | (topic.m_nBoundary ? ROUND : 0) |
                                      (topic.m_nPassword ? PASSWORD : 0) | (topic.m_nBlink ? BLINK : 0));
}

bool CMapNodeChunk::Matches(const CMapNode& topic, int nDirect) const
{
    const TailValues& v = m_pTail->values;
    const std::string& tail = m_pTail->strText;
    const int unit = topic.GetUnitFlags();
    if (!(v.nHgap == topic.m_nHgap && v.nVshift == topic.m_nVshift && v.nType == topic.m_nBranchStyle &&
          v.nSize == topic.m_nSize && v.nUnit == unit &&
          ((unit & CMapNode::UNIT_ICON) == 0 || v.nIcon == topic.m_icon.m_nValue) &&
          (v.nFlags & ~(OWN_RUNS | MEMO_RUNS)) == FlagsOf(topic, nDirect) &&
          m_bMemo == (topic.m_pMemo != nullptr) && v.crText == topic.m_crText && v.crEdge == topic.m_crEdge &&
          v.crBranch == topic.m_crBranch &&
          (!m_bMemo || Holds(m_strText, m_memo, topic.m_pMemo->GetTextRef())) &&
          Holds(m_strText, m_name, topic.m_text.m_strText) && Holds(m_strText, m_code, topic.GetCode()) &&
          Holds(tail, v.font, topic.m_strFont) &&
          ((unit & CMapNode::UNIT_ATTACHMENT) == 0 || Holds(tail, v.tach, topic.m_attachment.GetText()))))
        return false;
    if (m_bMemo && ((v.nFlags & MEMO_RUNS) != 0 ? !Holds(tail, v.memoRuns, topic.m_pMemo->GetEncodedText())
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

void CMapNodeChunk::Write(const CMapNode& topic, int nDirect, bool bWithCode, const std::string* pMarkerHex,
                          bool bShare)
{
    // Written where it can grow, then copied at its size: grown in place
    // the text would keep up to twice the room it needs.
    thread_local std::string scratch;
    std::string& out = scratch;
    out.clear();
    CMapXmlWriter node(out);
    size_t head = 0; // where the tail starts, once the head is written
    // A text attribute, its value's place in its piece noted: it follows
    // ' name="'.
    const auto text = [&](const char* pszName, const CString& strValue, Span& span) {
        const size_t start = out.size() + strlen(pszName) + 3;
        node.Attribute(pszName, strValue);
        span.nStart = static_cast<std::uint16_t>(start - head);
        span.nLength = static_cast<std::uint16_t>(out.size() - 1 - start);
    };
    node.Start("Node");
    m_bMemo = topic.m_pMemo != nullptr;
    if (m_bMemo)
        text("Memo", topic.m_pMemo->GetTextRef(), m_memo);
    text("Name", topic.m_text.m_strText, m_name);
    text("Code", bWithCode ? topic.GetCode() : CString(), m_code);
    head = out.size();
    Tail tail;
    TailValues& values = tail.values;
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
    m_strText.assign(out.data(), head);
    tail.strText.assign(out.data() + head, out.size() - head);
    m_pTail = bShare && tail.strText.size() <= MAX_SHARED_TAIL
                  ? Tails().Share(std::move(tail))
                  : std::make_shared<const Tail>(std::move(tail));
    // A marker image's hex is no size to keep around.
    if (out.capacity() > 64 * 1024)
        std::string().swap(out);
}
