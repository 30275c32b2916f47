#include "document/formats/CTopicStock.h"

#include "document/CMapTreeNode.h"

#include <cstring>
#include <new>
#include <system_error>

CTopicStock::~CTopicStock()
{
    Finish();
    for (size_t i = m_nTaken; i < m_topics.size(); ++i)
        delete m_topics[i];
}

void CTopicStock::Start(const char* pText, size_t nLength, const char* pszMark, size_t nMost)
{
    Finish();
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
        for (const char* p = pText; m_topics.size() < nMost && !m_bStop;) {
            p = static_cast<const char*>(memchr(p, pszMark[0], static_cast<size_t>(end - p)));
            if (p == nullptr || static_cast<size_t>(end - p) < mark)
                break;
            if (memcmp(p, pszMark, mark) == 0) {
                // Room first, so that a topic made is never lost.
                if (m_topics.size() == m_topics.capacity())
                    m_topics.reserve(m_topics.empty() ? 1024 : 2 * m_topics.size());
                m_topics.push_back(new CMapTreeNode);
            }
            ++p;
        }
    } catch (const std::bad_alloc&) {
        // The reader makes the rest itself, and says so when it cannot.
    }
}
