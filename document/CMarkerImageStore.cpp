/*
 * Holds the one process-wide installed store; Install swaps it and returns the store it replaced.
 */
#include "document/CMarkerImageStore.h"

CMarkerImageStore* CMarkerImageStore::s_pInstalled = nullptr;

CMarkerImageStore* CMarkerImageStore::Install(CMarkerImageStore* pStore)
{
    CMarkerImageStore* previous = s_pInstalled;
    s_pInstalled = pStore;
    return previous;
}
