// Metafiles are played by GDI, which trusts every size, count, offset and
// handle index in their records. Before any bytes reach it they are copied
// record by record: a record that does not lie inside the data ends the copy,
// a record whose counts, offsets, bitmaps or handle indices do not fit it is
// left out (in a Windows metafile an object it would have made is replaced by
// a hollow brush, so that the numbering of later objects holds), and the
// headers are rewritten to describe what was kept.
#pragma once

#include "framework/AfxTypes.h"

#include <vector>

namespace metafile_records {

// An enhanced metafile; false when its header record is unusable.
bool CleanEmf(const BYTE* data, size_t size, std::vector<BYTE>& out);

// A Windows metafile (its 18-byte header and records, without a placeable
// header); false when the header is unusable.
bool CleanWmf(const BYTE* data, size_t size, std::vector<BYTE>& out);

} // namespace metafile_records
