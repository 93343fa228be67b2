#pragma once
// The currency page's Update: brings the rates up to date over the network, showing the
// progress page in its currency mode over `owner`. True when it ended with Done (new rates
// installed; the page then reads its files anew). The one place where the currency page
// reaches the data update.

#include "platform/Windows.h"

bool RunCurrencyUpdate(HWND owner);
