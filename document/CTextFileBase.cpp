/*
 * Converts between the file's code page and UTF-16 for the writer and the reader. AnsiToWide
 * widens what callers write, and WideToAnsi narrows what the reader decodes. WideToAnsi also
 * records, in m_bUsedDefault and m_nUnkept, the characters the code page cannot hold.
 */
#include "document/CTextFileBase.h"

#include <vector>

std::wstring CTextFileBase::AnsiToWide(LPCSTR pszText) const
{
    const int length = static_cast<int>(strlen(pszText));
    if (length == 0)
        return std::wstring();
    // The first call passes no buffer and only asks how many UTF-16 units the text needs; a failed
    // call returns 0 and leaves an empty result.
    const int units = MultiByteToWideChar(m_nCodePage, 0, pszText, length, nullptr, 0);
    std::wstring wide(static_cast<size_t>(units > 0 ? units : 0), L'\0');
    if (units > 0)
        MultiByteToWideChar(m_nCodePage, 0, pszText, length, &wide[0], units);
    return wide;
}

std::string CTextFileBase::WideToAnsi(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int units = static_cast<int>(text.size());
    LPCSTR defaultChar = m_chDefault != 0 ? &m_chDefault : nullptr;
    BOOL usedDefault = FALSE;
    const int bytes =
        WideCharToMultiByte(m_nCodePage, 0, text.data(), units, nullptr, 0, defaultChar, nullptr);
    std::string ansi(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
    if (bytes > 0)
        WideCharToMultiByte(m_nCodePage, 0, text.data(), units, &ansi[0], bytes, defaultChar, &usedDefault);
    if (usedDefault) {
        m_bUsedDefault = true;
        // Rare: each character of the text alone says whether it was kept.
        for (size_t i = 0; i < text.size();) {
            // A high surrogate followed by a low one is converted as one piece, so a character
            // outside the basic plane counts once in m_nUnkept, not twice.
            const bool pair =
                IS_HIGH_SURROGATE(text[i]) && i + 1 < text.size() && IS_LOW_SURROGATE(text[i + 1]);
            const int n = pair ? 2 : 1;
            char one[8];
            BOOL lost = FALSE;
            WideCharToMultiByte(m_nCodePage, 0, &text[i], n, one, sizeof(one), defaultChar, &lost);
            m_nUnkept += lost ? 1 : 0;
            i += static_cast<size_t>(n);
        }
    }
    return ansi;
}
