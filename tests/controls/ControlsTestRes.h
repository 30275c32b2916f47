// Resource ids of the controls tests' own resources.
#pragma once

#define IDD_CONTROLS_TEST_DIALOG 300
#define IDC_CONTROLS_TEST_EDIT 301
