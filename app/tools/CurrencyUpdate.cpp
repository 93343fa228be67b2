#include "CurrencyUpdate.h"

bool RunCurrencyUpdate(HWND)
{
    return false;
}
