// Resource ids of the framework tests' own resources (FrameworkTest.rc).
#pragma once

#define IDD_TEST_DIALOG 9001
#define IDC_TEST_EDIT 9002
#define IDR_TEST_FRAME 9010
#define ID_TEST_ACCEL 9011
