#include "document/CMapNodeChunk.h"

#include "document/CMapNode.h"
#include "document/CMapXmlWriter.h"

#include <cstring>
#include <mutex>
#include <string_view>
#include <unordered_map>

namespace {

// The tails of the tags, one text for each distinct tail while a tag holds
// it. A tail forgets its entry as it is freed.
class TailTable {
public:
    std::shared_ptr<const std::string> Share(std::string text)
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        const auto found = m_tails.find(std::string_view(text));
        if (found != m_tails.end()) {
            if (std::shared_ptr<const std::string> kept = found->second.weak.lock())
                return kept;
            // (its text is being freed, and waits to forget it)
            m_tails.erase(found);
        }
        auto* owned = new std::string(std::move(text));
        std::shared_ptr<const std::string> shared(owned, [this](const std::string* p) { Forget(p); });
        m_tails.emplace(std::string_view(*owned), Entry{owned, shared});
        return shared;
    }

private:
    struct Entry {
        const std::string* pText;
        std::weak_ptr<const std::string> weak;
    };

    void Forget(const std::string* pText)
    {
        {
            std::lock_guard<std::recursive_mutex> lock(m_mutex);
            const auto found = m_tails.find(std::string_view(*pText));
            if (found != m_tails.end() && found->second.pText == pText)
                m_tails.erase(found);
        }
        delete pText;
    }

    std::recursive_mutex m_mutex;
    std::unordered_map<std::string_view, Entry> m_tails;
};

// Never destroyed: tags may be freed after the program's statics.
TailTable& Tails()
{
    static TailTable* table = new TailTable;
    return *table;
}

// Longer tails (long attachment texts or colour runs) are not looked up.
const size_t MAX_SHARED_TAIL = 1024;

} // namespace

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
    if (bCache && chunk->m_strText.size() + chunk->m_pTail->size() <= MAX_CACHED) {
        chunk->m_nFlags = static_cast<std::uint16_t>(chunk->m_nFlags | FlagsOf(topic, nDirect));
        chunk->m_nUnit = static_cast<std::uint8_t>(topic.GetUnitFlags());
        chunk->m_nIcon = topic.m_icon.m_nValue;
        chunk->m_nHgap = topic.m_nHgap;
        chunk->m_nVshift = topic.m_nVshift;
        chunk->m_nType = topic.m_nBranchStyle;
        chunk->m_nSize = topic.m_nSize;
        chunk->m_crText = topic.m_crText;
        chunk->m_crEdge = topic.m_crEdge;
        chunk->m_crBranch = topic.m_crBranch;
        topic.m_pTextChunk = chunk;
    }
    return chunk->GetPieces(chunk);
}

std::uint16_t CMapNodeChunk::FlagsOf(const CMapNode& topic, int nDirect)
{
    return static_cast<std::uint16_t>((topic.m_pMemo != nullptr ? HAS_MEMO : 0) | (nDirect ? DIRECT : 0) |
                                      (topic.m_bExpanded ? OPEN : 0) | (topic.m_nConn ? CONN : 0) |
                                      (topic.m_nBoundary ? ROUND : 0) | (topic.m_nPassword ? PASSWORD : 0) |
                                      (topic.m_nBlink ? BLINK : 0));
}

bool CMapNodeChunk::Matches(const CMapNode& topic, int nDirect) const
{
    const int unit = topic.GetUnitFlags();
    if (!(m_nHgap == topic.m_nHgap && m_nVshift == topic.m_nVshift && m_nType == topic.m_nBranchStyle &&
          m_nSize == topic.m_nSize && m_nUnit == unit &&
          ((unit & CMapNode::UNIT_ICON) == 0 || m_nIcon == topic.m_icon.m_nValue) &&
          (m_nFlags & ~(OWN_RUNS | MEMO_RUNS)) == FlagsOf(topic, nDirect) && m_crText == topic.m_crText &&
          m_crEdge == topic.m_crEdge && m_crBranch == topic.m_crBranch &&
          ((m_nFlags & HAS_MEMO) == 0 || Holds(m_memo, topic.m_pMemo->GetTextRef())) &&
          Holds(m_name, topic.m_text.m_strText) && Holds(m_code, topic.GetCode()) &&
          Holds(m_font, topic.m_strFont) &&
          ((unit & CMapNode::UNIT_ATTACHMENT) == 0 || Holds(m_tach, topic.m_attachment.GetText()))))
        return false;
    if ((m_nFlags & HAS_MEMO) != 0 &&
        ((m_nFlags & MEMO_RUNS) != 0 ? !Holds(m_memoRuns, topic.m_pMemo->GetEncodedText())
                                     : topic.m_pMemo->HasOwnRuns()))
        return false;
    // The text and its colour are those of the tag by now, and with them
    // the plain runs.
    if (m_nFlags & OWN_RUNS)
        return Holds(m_runs, topic.m_text.m_strExtra);
    return !topic.HasOwnRuns();
}

bool CMapNodeChunk::Holds(Span span, const CString& strValue) const
{
    // Escaping keeps every character apart, so equal escaped texts are equal
    // values.
    thread_local std::string escaped;
    escaped.clear();
    CMapXmlWriter::AppendEscaped(escaped, strValue.GetString(), static_cast<size_t>(strValue.GetLength()));
    const size_t head = m_strText.size();
    if (span.nStart < head)
        return m_strText.compare(span.nStart, span.nLength, escaped) == 0;
    return m_pTail->compare(span.nStart - head, span.nLength, escaped) == 0;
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
    // A text attribute, its value's place noted: it follows ' name="'.
    const auto text = [&](const char* pszName, const CString& strValue, Span& span) {
        const size_t start = out.size() + strlen(pszName) + 3;
        node.Attribute(pszName, strValue);
        span.nStart = static_cast<std::uint16_t>(start);
        span.nLength = static_cast<std::uint16_t>(out.size() - 1 - start);
    };
    node.Start("Node");
    if (topic.m_pMemo != nullptr)
        text("Memo", topic.m_pMemo->GetTextRef(), m_memo);
    text("Name", topic.m_text.m_strText, m_name);
    text("Code", bWithCode ? topic.GetCode() : CString(), m_code);
    const size_t head = out.size();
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
    text("Font", topic.m_strFont, m_font);
    node.Flag("Direct", nDirect);
    const int unit = topic.GetUnitFlags();
    node.Attribute("Unit", unit);
    if (unit & CMapNode::UNIT_ICON) {
        node.Attribute("Icon", topic.m_icon.m_nValue);
        if (pMarkerHex != nullptr)
            node.Attribute("ImageBin", *pMarkerHex);
    }
    if (unit & CMapNode::UNIT_ATTACHMENT)
        text("Tach", topic.m_attachment.GetText(), m_tach);
    // Colours typed in the editor; a reader without them draws the text in
    // the colour of "Color".
    if (topic.HasOwnRuns()) {
        text("Runs", topic.m_text.m_strExtra, m_runs);
        m_nFlags = OWN_RUNS;
    }
    // The same for the memo's text, which is red without them.
    if (topic.m_pMemo != nullptr && topic.m_pMemo->HasOwnRuns()) {
        text("MemoRuns", topic.m_pMemo->GetEncodedText(), m_memoRuns);
        m_nFlags = static_cast<std::uint16_t>(m_nFlags | MEMO_RUNS);
    }
    m_strText.assign(out.data(), head);
    std::string tail(out.data() + head, out.size() - head);
    m_pTail = bShare && tail.size() <= MAX_SHARED_TAIL ? Tails().Share(std::move(tail))
                                                       : std::make_shared<const std::string>(std::move(tail));
    // A marker image's hex is no size to keep around.
    if (out.capacity() > 64 * 1024)
        std::string().swap(out);
}
