// Zip archives of one entry built byte by byte, whose headers may claim
// other sizes than the data has, as damaged or hostile archives do; and the
// process's own memory figures, to see what reading one took.
#pragma once

#include "framework/AfxTypes.h"

#include <psapi.h>
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <string>

namespace crafted_zip {

struct Entry {
    std::string name;
    std::string plain;      // the entry's data before compression
    bool deflated = true;   // else stored
    bool descriptor = true; // flag bit 3 and a data descriptor after the data
    // What the headers claim; KEEP: the data's real value.
    DWORD localCompressed = KEEP;
    DWORD localSize = KEEP;
    DWORD centralSize = KEEP;
    static constexpr DWORD KEEP = 0xFFFFFFFEu;
};

inline void PutLe(std::string& out, DWORD value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Raw deflate data, as zip entries hold it.
inline std::string Deflate(const std::string& plain)
{
    z_stream stream = {};
    deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&stream, static_cast<uLong>(plain.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    stream.avail_in = static_cast<uInt>(plain.size());
    stream.next_out = reinterpret_cast<Bytef*>(&out[0]);
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

inline std::string Archive(const Entry& entry)
{
    const std::string data = entry.deflated ? Deflate(entry.plain) : entry.plain;
    const DWORD crc =
        crc32(0, reinterpret_cast<const Bytef*>(entry.plain.data()), static_cast<uInt>(entry.plain.size()));
    const DWORD compressed = static_cast<DWORD>(data.size());
    const DWORD size = static_cast<DWORD>(entry.plain.size());
    const auto claim = [](DWORD claimed, DWORD real) { return claimed == Entry::KEEP ? real : claimed; };
    const DWORD flags = entry.descriptor ? 8 : 0;
    const DWORD method = entry.deflated ? 8 : 0;
    const DWORD dosTime = 0x6000, dosDate = 0x52CF; // 2021-06-15 12:00
    // What both headers hold, from the version needed on, with their sizes.
    const auto header = [&](std::string& out, DWORD claimedCompressed, DWORD claimedSize) {
        PutLe(out, 20, 2);
        PutLe(out, flags, 2);
        PutLe(out, method, 2);
        PutLe(out, dosTime, 2);
        PutLe(out, dosDate, 2);
        PutLe(out, crc, 4);
        PutLe(out, claimedCompressed, 4);
        PutLe(out, claimedSize, 4);
        PutLe(out, static_cast<DWORD>(entry.name.size()), 2);
        PutLe(out, 0, 2); // extra field
    };
    std::string zip;
    PutLe(zip, 0x04034B50, 4);
    header(zip, claim(entry.localCompressed, compressed), claim(entry.localSize, size));
    zip += entry.name + data;
    if (entry.descriptor) {
        PutLe(zip, 0x08074B50, 4);
        PutLe(zip, crc, 4);
        PutLe(zip, compressed, 4);
        PutLe(zip, size, 4);
    }
    const DWORD directoryAt = static_cast<DWORD>(zip.size());
    PutLe(zip, 0x02014B50, 4);
    PutLe(zip, 20, 2); // made by: MS-DOS
    header(zip, compressed, claim(entry.centralSize, size));
    PutLe(zip, 0, 2); // comment
    PutLe(zip, 0, 2); // disk
    PutLe(zip, 0, 2); // internal attributes
    PutLe(zip, 0x20, 4);
    PutLe(zip, 0, 4); // the local header's offset
    zip += entry.name;
    const DWORD directorySize = static_cast<DWORD>(zip.size()) - directoryAt;
    PutLe(zip, 0x06054B50, 4);
    PutLe(zip, 0, 2);
    PutLe(zip, 0, 2);
    PutLe(zip, 1, 2);
    PutLe(zip, 1, 2);
    PutLe(zip, directorySize, 4);
    PutLe(zip, directoryAt, 4);
    PutLe(zip, 0, 2);
    return zip;
}

// How far the call raised the highest memory the process ever held, as the
// system counts it: its working set's and its committed memory's peaks. A
// call that takes memory the process never held before raises them by that
// much; an earlier, higher peak of the process only hides the part of it
// that stays below that peak.
inline size_t MemoryRiseDuring(const std::function<void()>& call)
{
    PROCESS_MEMORY_COUNTERS before = {}, after = {};
    before.cb = after.cb = sizeof(PROCESS_MEMORY_COUNTERS);
    GetProcessMemoryInfo(GetCurrentProcess(), &before, sizeof(before));
    call();
    GetProcessMemoryInfo(GetCurrentProcess(), &after, sizeof(after));
    const auto rise = [](SIZE_T peak, SIZE_T start) { return peak > start ? peak - start : 0; };
    return std::max(rise(after.PeakWorkingSetSize, before.PeakWorkingSetSize),
                    rise(after.PeakPagefileUsage, before.PeakPagefileUsage));
}

} // namespace crafted_zip
