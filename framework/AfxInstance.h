// The module whose resources the framework loads: the program's own unless
// the application sets another one.
#pragma once

#include "framework/AfxTypes.h"

HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);
