// Identifiers of kelvane-admin's resources and of its window's controls,
// shared by the resource script, the window code and its tests.
#ifndef KELVANE_ADMIN_RESOURCE_H
#define KELVANE_ADMIN_RESOURCE_H

// Dialogs: an authorization code asked once, a new one twice, and a change.
#define IDD_CURRENT_CODE 101
#define IDD_NEW_CODE 102
#define IDD_CHANGE_CODE 103
#define IDR_ACCELERATORS 110
#define IDR_ENTRY_MENU 111

// The Start-menu shortcut's name and tip in the user's language: the
// installer points the shortcut at these strings of the program
// (packaging/windows/make_msi.py reads them here).
#define IDS_SHORTCUT_NAME 256
#define IDS_SHORTCUT_DESCRIPTION 257

// The code dialogs' controls.
#define IDC_CODE_PROMPT 1001
#define IDC_CODE_CURRENT 1002
#define IDC_CODE_NEW 1003
#define IDC_CODE_AGAIN 1004
#define IDC_CODE_ERROR 1005

// The main window's controls, in the order they are made; Tab follows it,
// save the page tabs, which come last (page_tabs.cpp).
#define IDC_PAGES 2001
#define IDC_BANNER 2002
#define IDC_START_SERVICE 2003
#define IDC_FILTER_LABEL 2004
#define IDC_FILTER 2005
#define IDC_ENTRIES 2006
#define IDC_ADD 2007
#define IDC_ADD_FOLDERS 2008
#define IDC_REMOVE 2009
#define IDC_CHANGE_CODE 2010
#define IDC_REFRESH 2011
#define IDC_RESULTS_LABEL 2012
#define IDC_RESULTS 2013
#define IDC_PROGRESS 2014
#define IDC_PROGRESS_TEXT 2015
#define IDC_CANCEL 2016
#define IDC_STATUS 2017

// Commands of the keyboard alone.
#define ID_NEXT_PAGE 3001
#define ID_PREVIOUS_PAGE 3002
#define ID_FIND 3003
#define ID_SELECT_ALL 3004

#endif  // KELVANE_ADMIN_RESOURCE_H
