#include "ToolPages.h"

#include "CAboutDialog.h"
#include "CCurrencyDlg.h"
#include "CKeymapDlg.h"
#include "CMessagePage.h"
#include "CPlannerDlg.h"
#include "CSettingsDialog.h"
#include "CStopwatchDlg.h"
#include "CToolsView.h"
#include "CUnitDlg.h"
#include "CUpdateDlg.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

// Each tool's page is built on the stack and run modally over the frame. The function returns only
// once the page has closed, and the page is destroyed at the end of its case. The settings page
// gets OpenKeymapPage to open the key map from inside it.
void OpenToolPage(int tool, HWND frame)
{
    switch (tool) {
    case eCurrencyTool: {
        CCurrencyDlg page;
        page.Run(frame);
        break;
    }
    case eUnitTool: {
        CUnitDlg page;
        page.Run(frame);
        break;
    }
    case ePlannerTool: {
        CPlannerDlg page;
        page.Run(frame);
        break;
    }
    case eStopwatchTool: {
        CStopwatchDlg page;
        page.Run(frame);
        break;
    }
    case eSettingsTool: {
        CSettingsDialog page(OpenKeymapPage);
        page.Run(frame);
        break;
    }
    case eUpdateTool: {
        CUpdateDlg page;
        page.Run(frame);
        break;
    }
    case eAboutTool: {
        CAboutDialog page;
        page.Run(frame);
        break;
    }
    default: {
        // Any tool without a case gets a message page: IDS_TOOL_NOT_AVAILABLE with the tool's
        // title from CToolsView::TitleOf filled in.
        CMessagePage page(FormatText(LoadText(IDS_TOOL_NOT_AVAILABLE), { LoadText(CToolsView::TitleOf(tool)) }), false);
        page.Run(frame);
        break;
    }
    }
}
