#include "ToolPages.h"

#include "CAboutDialog.h"
#include "CKeymapDlg.h"
#include "CMessagePage.h"
#include "CPlannerDlg.h"
#include "CSettingsDialog.h"
#include "CStopwatchDlg.h"
#include "CToolsView.h"
#include "CUpdateDlg.h"
#include "ProgramGlobals.h"
#include "ResourceIds.h"

void OpenToolPage(int tool, HWND frame)
{
    switch (tool) {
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
        // FIXME: the converters open their pages once they exist.
        CMessagePage page(FormatText(LoadText(IDS_TOOL_NOT_AVAILABLE), { LoadText(CToolsView::TitleOf(tool)) }), false);
        page.Run(frame);
        break;
    }
    }
}
