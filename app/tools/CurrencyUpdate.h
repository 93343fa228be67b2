#pragma once
// The currency page's Update: brings the rates up to date over the network, showing its
// progress over `owner`. True when it ended with new rates installed (the page then reads
// its files anew). The one place where the currency page reaches the data update.
//
// FIXME: the progress screen of the data update runs here once it exists; until then
// nothing is shown and the rates stay as they are.

#include "platform/Windows.h"

bool RunCurrencyUpdate(HWND owner);
