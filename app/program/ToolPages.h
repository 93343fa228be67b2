#pragma once
// What each entry of the tools screen opens: the pages of the layers above the screens.
// A tool whose page the program does not have yet says so on a message page.

#include "platform/Windows.h"

// Opens tool `tool` (eTool, CToolsView.h) modally over `frame`.
void OpenToolPage(int tool, HWND frame);
