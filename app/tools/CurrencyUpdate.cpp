/*
 * Runs the progress dialog in currency-update mode; true only when it ends with ID_DONE.
 */
#include "CurrencyUpdate.h"

#include "CProgressDlg.h"
#include "ResourceIds.h"

bool RunCurrencyUpdate(HWND owner)
{
    CProgressDlg progress;
    progress.SetKind(CProgressDlg::eCurrencyUpdate);
    return progress.Run(owner) == ID_DONE;
}
