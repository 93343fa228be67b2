#pragma once
// The program's private window messages; their values are fixed, since pages and screens
// of every part send them to each other.

#include "platform/Windows.h"

constexpr UINT UM_STARTUP = WM_USER + 1;            // the frame to itself: run the deferred start
constexpr UINT UM_VIEWSELECTED = WM_USER + 4001;    // the icon bar's cell changed: switch screens
constexpr UINT UM_LETTERCHOSEN = WM_USER + 4004;    // a letter of the search bar was chosen
constexpr UINT UM_SELECTIONCHANGED = WM_USER + 4005; // wParam: the selected row or place
constexpr UINT UM_WEATHERREFILL = WM_USER + 4007;   // the weather page reads its report again
constexpr UINT UM_REFRESHALL = WM_USER + 4008;      // every screen re-reads theme and settings
// UM_REFRESHALL's wParam after a data update resolved the places again: every screen re-reads them.
constexpr WPARAM kPlacesRefresh = 2;
constexpr UINT UM_RELAYOUT = WM_USER + 4009;        // the icon bar was shown or hidden
