/*
 * Writes one byte through Write, succeeding only when that whole byte went out.
 */
#include "imaging/CRasterFile.h"

bool CRasterFile::PutC(unsigned char c)
{
    return Write(&c, 1, 1) == 1;
}
