// Tab text: a topic per line, a leading TAB per level. The file's first line
// is not read; then come the central text, the right tree, a second plain
// line and the left tree. The export writes both trees as one outline.
#include "document/formats/CTabTextFormat.h"

#include "document/CMapBase.h"
#include "document/CTextFileReader.h"
#include "document/SafeFile.h"

bool CTabTextFormat::Read(LPCSTR pszFileName)
{
    CTextFileReader reader(pszFileName);
    if (!reader.IsOpen())
        return false;
    CString line;
    reader.ReadLine(line); // the first line is no part of the outline
    enum { BEFORE_CENTRAL, RIGHT_BLOCK, LEFT_BLOCK } state = BEFORE_CENTRAL;
    CString central, rightBlock, leftBlock;
    while (reader.ReadLine(line)) {
        if (line.IsEmpty() || line[0] == '#')
            continue;
        if (line[0] == '\t') {
            if (state == BEFORE_CENTRAL)
                return false;
            (state == RIGHT_BLOCK ? rightBlock : leftBlock) += line + "\n";
            continue;
        }
        if (state == LEFT_BLOCK)
            return false;
        if (state == BEFORE_CENTRAL)
            central = line;
        state = state == BEFORE_CENTRAL ? RIGHT_BLOCK : LEFT_BLOCK;
    }
    if (!central.IsEmpty()) {
        m_map.SetCentralText(central);
        m_map.m_pSelectedTopic = m_map.m_pRightRoot;
        m_map.InsertOutlineLines(rightBlock);
    }
    if (state == LEFT_BLOCK) {
        m_map.m_pSelectedTopic = m_map.m_pLeftRoot;
        m_map.InsertOutlineLines(leftBlock);
    }
    return true;
}

FileStatus CTabTextFormat::Write(LPCSTR pszFileName)
{
    m_map.m_strOutlineBuffer.Empty();
    m_map.AppendOutlineText(m_map.m_pRightRoot, 0);
    m_map.AppendOutlineText(m_map.m_pLeftRoot, 0);
    return WriteWholeFile(pszFileName, m_map.m_strOutlineBuffer.GetString(),
                          m_map.m_strOutlineBuffer.GetLength());
}
