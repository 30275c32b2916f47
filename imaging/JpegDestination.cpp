/*
 * Connects a libjpeg compressor to a CRasterFile and gives it an error path that returns to the
 * caller. UseJumpingErrors comes before jpeg_create_compress, so any failure during compression
 * formats its text into the manager and longjmps to the writer's setjmp. That includes a write
 * refused or cut short in PutOut and a failed flush in EndOutput. UseCheckedFile comes after
 * creation, because it allocates the destination from the compressor's permanent pool, which lasts
 * until the compressor is destroyed.
 */
#include "imaging/JpegDestination.h"

#include "imaging/CRasterFile.h"
#include "imaging/OutputSpace.h"

#include <jerror.h>

namespace {

void JumpBack(j_common_ptr info)
{
    // The cast holds because pub is the manager's first member. The text is formatted before the
    // jump so the writer can read it afterwards.
    JumpingErrorManager* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
    manager->pub.format_message(info, manager->message);
    longjmp(manager->back, 1);
}

void KeepQuiet(j_common_ptr) {}

// The stream destination, with every write checked: a short write (a full
// disk) is libjpeg's write error, which comes back through JumpBack.
struct CheckedFileDestination {
    jpeg_destination_mgr pub; // first, so libjpeg's pointer is also ours
    CRasterFile* file;
    unsigned long long written;
    JOCTET buffer[65536];
};

void PutOut(j_compress_ptr info, size_t count)
{
    CheckedFileDestination* dest = reinterpret_cast<CheckedFileDestination*>(info->dest);
    // written is a running total of every byte handed over, so the space check judges the whole
    // output so far, not only this chunk.
    dest->written += count;
    if (!OutputSpaceAllows(dest->written) ||
        (count != 0 && dest->file->Write(dest->buffer, 1, static_cast<DWORD>(count)) != count))
        ERREXIT(info, JERR_FILE_WRITE);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof(dest->buffer);
}

void StartOutput(j_compress_ptr info)
{
    CheckedFileDestination* dest = reinterpret_cast<CheckedFileDestination*>(info->dest);
    dest->pub.next_output_byte = dest->buffer;
    dest->pub.free_in_buffer = sizeof(dest->buffer);
}

boolean EmptyOutput(j_compress_ptr info)
{
    // libjpeg calls this only when the buffer is full, so the whole buffer is written whatever
    // free_in_buffer says.
    PutOut(info, sizeof(CheckedFileDestination::buffer));
    return TRUE;
}

void EndOutput(j_compress_ptr info)
{
    CheckedFileDestination* dest = reinterpret_cast<CheckedFileDestination*>(info->dest);
    // Only the filled part goes out here: 65536 minus the bytes still free.
    PutOut(info, sizeof(dest->buffer) - dest->pub.free_in_buffer);
    if (!dest->file->Flush())
        ERREXIT(info, JERR_FILE_WRITE);
}

} // namespace

void UseCheckedFile(j_compress_ptr info, CRasterFile* file)
{
    CheckedFileDestination* dest = static_cast<CheckedFileDestination*>((*info->mem->alloc_small)(
        reinterpret_cast<j_common_ptr>(info), JPOOL_PERMANENT, sizeof(CheckedFileDestination)));
    dest->pub.init_destination = StartOutput;
    dest->pub.empty_output_buffer = EmptyOutput;
    dest->pub.term_destination = EndOutput;
    dest->file = file;
    dest->written = 0;
    info->dest = &dest->pub;
}

void UseJumpingErrors(jpeg_compress_struct* info, JumpingErrorManager* errors)
{
    info->err = jpeg_std_error(&errors->pub);
    errors->pub.error_exit = JumpBack;
    errors->pub.output_message = KeepQuiet;
}
