// Resource ids shared by the resource script and the code.
#pragma once

#define IDR_MAINFRAME 128
// The tray icon's menu (its first sub-menu is shown).
#define IDR_TRAY_MENU 367
#define IDS_CENTRAL_TOPIC 1001
// The sign of a topic that carries an attachment, 16 x 16.
#define IDI_EMPTY 160
// The user manual shown by the manual panel (an HTML resource).
#define IDR_MANUAL 417
// The navigation pane's page images: 16 x 16 and 24 x 24 strips (white is
// transparent; made by make-nav-images.sh).
#define IDB_NAV_SMALL 413
#define IDB_NAV_LARGE 414
// The web page's Go button, 16 x 16.
#define IDI_GO 425
// The excerpt window (a dialog without controls of its own).
#define IDD_EXCERPT 416
