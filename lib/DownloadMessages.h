#pragma once
// What the data job and the weather service tell their window. All are sent (the worker
// waits until the window handled them) except WM_DL_PROGRESS, which is posted. lParam is 0.

#include "platform/Windows.h"

constexpr UINT WM_DL_CONNECTED = WM_USER + 5000;    // the server answered; a transfer begins
constexpr UINT WM_DL_SIZE = WM_USER + 5001;         // wParam: length of the coming file, 0 unknown
constexpr UINT WM_DL_NAME = WM_USER + 5002;         // wParam: const WCHAR* label, valid while handled
constexpr UINT WM_DL_PROGRESS = WM_USER + 5003;     // wParam: bytes of this file so far
constexpr UINT WM_DL_FILEDONE = WM_USER + 5004;     // this file is complete
constexpr UINT WM_DL_COMPLETE = WM_USER + 5005;     // the whole job succeeded
constexpr UINT WM_DL_FAILED = WM_USER + 5006;       // a transfer failed, or the job did not succeed
constexpr UINT WM_DL_NOCONNECTION = WM_USER + 5007; // no connection, or no server answered
