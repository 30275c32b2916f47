// The one road by which pictures and the codecs' working buffers get their
// memory. It remembers the largest block asked for, so that the tests can
// show a damaged or hostile file never makes a decoder ask for more than the
// limit of decoded pictures allows.
#pragma once

#include <cstddef>

namespace raster_memory {

// A zeroed block of bytes (free it with free()); null when it cannot be had.
void* Allocate(size_t bytes);

// The largest block asked for since the last call, refused ones included.
size_t TakeLargestRequest();

} // namespace raster_memory
