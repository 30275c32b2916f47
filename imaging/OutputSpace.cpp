/*
 * Holds the simulated free space; any negative value, -1 at start, allows every size.
 */
#include "imaging/OutputSpace.h"

namespace {

long long s_nSpace = -1;

} // namespace

void SimulateOutputSpace(long long nBytes)
{
    s_nSpace = nBytes;
}

bool OutputSpaceAllows(unsigned long long nTotalBytes)
{
    return s_nSpace < 0 || nTotalBytes <= static_cast<unsigned long long>(s_nSpace);
}
