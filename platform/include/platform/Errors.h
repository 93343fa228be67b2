#pragma once
// The calling thread's last error, as the device's calls set it.

#include "platform/Types.h"

// The last error a device call set on this thread (0: none).
DWORD GetLastError();
void SetLastError(DWORD error);
