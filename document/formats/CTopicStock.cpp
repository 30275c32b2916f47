#include "document/formats/CTopicStock.h"

#include "document/CMapTreeNode.h"

#include <cstring>
#include <new>
#include <system_error>

CTopicStock::~CTopicStock()
{
    Clear();
}

void CTopicStock::Clear()
{
    Finish();
    for (size_t i = m_nTaken; i < m_nMade; ++i)
        delete m_topics[i];
    m_nMade = m_nTaken = 0;
}

void CTopicStock::Start(const char* pText, size_t nLength, const char* pszMark, size_t nMost)
{
    Clear();
    m_topics.reset(nMost > 0 ? new (std::nothrow) CMapTreeNode*[nMost] : nullptr);
    if (m_topics == nullptr)
        return; // the reader makes every topic itself
    m_bStop = false;
    try {
        m_thread = std::thread(&CTopicStock::Make, this, pText, nLength, pszMark, nMost);
    } catch (const std::system_error&) {
        // No thread: the reader makes every topic itself.
    }
}

void CTopicStock::Finish()
{
    m_bStop = true;
    if (m_thread.joinable())
        m_thread.join();
}

void CTopicStock::Make(const char* pText, size_t nLength, const char* pszMark, size_t nMost)
{
    const size_t mark = strlen(pszMark);
    const char* const end = pText + nLength;
    try {
        for (const char* p = pText; m_nMade < nMost && !m_bStop;) {
            p = static_cast<const char*>(memchr(p, pszMark[0], static_cast<size_t>(end - p)));
            if (p == nullptr || static_cast<size_t>(end - p) < mark)
                break;
            if (memcmp(p, pszMark, mark) == 0) {
                CMapTreeNode* topic = new CMapTreeNode;
                m_topics[m_nMade++] = topic;
            }
            ++p;
        }
    } catch (const std::bad_alloc&) {
        // The reader makes the rest itself, and says so when it cannot.
    }
}
