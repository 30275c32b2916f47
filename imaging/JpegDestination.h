// What the JPEG writers share: an error manager that jumps back to the
// writer instead of ending the process (libjpeg's own does that on a full
// disk or a side above 65,500 pixels), and a stream destination that checks
// every write.
#pragma once

#include "framework/AfxTypes.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

class CRasterFile;

struct JumpingErrorManager {
    jpeg_error_mgr pub; // first, so libjpeg's pointer is also ours
    jmp_buf back;       // the writer's setjmp
    char message[JMSG_LENGTH_MAX];
};

// Errors of the compressor jump to errors->back with the message kept;
// warnings and traces are dropped.
void UseJumpingErrors(jpeg_compress_struct* info, JumpingErrorManager* errors);
// The compressor writes into the stream; a short write (a full disk) is
// libjpeg's write error.
void UseCheckedFile(j_compress_ptr info, CRasterFile* file);
