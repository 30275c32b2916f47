// Basic Windows and framework types shared by every framework header.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <tchar.h>
#include <windows.h>

#include <cstddef>

// The framework's opaque iteration handle (collections' GetStartPosition).
struct __POSITION {};
typedef __POSITION* POSITION;

#ifndef ASSERT
#include <cassert>
#define ASSERT(f) assert(f)
#endif
#ifndef VERIFY
#define VERIFY(f) ((void)(f))
#endif
#ifndef TRACE
#define TRACE(...) ((void)0)
#endif
