/*
 * Each request first raises the atomic largest-request record, even when calloc then fails; taking
 * the record resets it to 0.
 */
#include "imaging/RasterMemory.h"

#include <atomic>
#include <cstdlib>

namespace {

std::atomic<size_t> g_largest{0};

} // namespace

namespace raster_memory {

void* Allocate(size_t bytes)
{
    size_t seen = g_largest.load();
    while (bytes > seen && !g_largest.compare_exchange_weak(seen, bytes)) {
    }
    return calloc(1, bytes);
}

size_t TakeLargestRequest()
{
    return g_largest.exchange(0);
}

} // namespace raster_memory
