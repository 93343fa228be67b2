/*
 * Posts the frame's Weather command only when the selected place is a city.
 */
#include "CScreenView.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

void CScreenView::OpenWeather() const
{
    HWND frame = GetParent(Handle());
    if (frame && CAppSettings::Instance().Places().IsSelectedCity())
        PostMessageW(frame, WM_COMMAND, ID_WEATHER, 0);
}
