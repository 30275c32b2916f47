/*
 * Defines CPen's run-time class information, with CGdiObject as its base.
 */
#include "framework/CPen.h"

IMPLEMENT_DYNAMIC(CPen, CGdiObject)
