/*
 * Writes output files. WriteThroughTemporary hands a writer taking a CString to
 * WriteByNameThroughTemporary and succeeds only when that call reports FileStatus::Ok. WriteBlocks
 * writes its blocks in order into a newly created file.
 */
#include "canvas/MapFileOutput.h"

#include "document/CSafeFileWriter.h"
#include "framework/CFile.h"
#include "imaging/OutputSpace.h"

#include <algorithm>

bool WriteThroughTemporary(const CString& strPath,
                           const std::function<bool(const CString& strTemporary)>& write)
{
    return WriteByNameThroughTemporary(strPath, [&](LPCSTR pszTemporary) { return write(CString(pszTemporary)); }) ==
           FileStatus::Ok;
}

bool WriteBlocks(const CString& strPath, std::initializer_list<OutputBlock> blocks)
{
    CFile file;
    if (!file.Open(strPath, CFile::modeCreate | CFile::modeWrite))
        return false;
    unsigned long long total = 0;
    for (const OutputBlock& block : blocks) {
        const char* bytes = static_cast<const char*>(block.data);
        for (size_t done = 0; done < block.size;) {
            // CFile writes at most a UINT at a time
            const size_t chunk = std::min<size_t>(block.size - done, 1u << 30);
            total += chunk;
            if (!OutputSpaceAllows(total) || !file.Write(bytes + done, static_cast<UINT>(chunk)))
                return false;
            done += chunk;
        }
    }
    return file.Flush() != FALSE;
}
