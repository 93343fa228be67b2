/*
 * Builds the weather page of the selected city. Fill copies the city's names and report into the
 * page's own strings while the place list is locked, then sizes the list: one current-conditions
 * item, one item per valid forecast day and a distance item, or no items at all. PaintBody draws
 * the header, with its arrows, above the list. The list calls DrawRow for each item, and DrawRow
 * picks DrawCurrent, DrawForecast or DrawDistance by index. Refresh, Move and UM_WEATHERREFILL
 * each end in Fill, so the texts the page draws are only replaced there.
 */
#include "CWeatherDlg.h"

#include "CAppSettings.h"
#include "CProgressDlg.h"
#include "FittedText.h"
#include "PlaceText.h"
#include "ProgramGlobals.h"
#include "ProgramMessages.h"
#include "ResourceIds.h"
#include "WeatherText.h"

#include "CAppFonts.h"
#include "CImage.h"
#include "DeviceFlags.h"
#include "Scale.h"

#include "CPlace.h"
#include "Sun.h"

#include "Servers.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

// HeaderRect scales this height with ScaleY. OnInit starts the list at the header's bottom, so the
// list never covers what PaintBody draws there.
constexpr int kHeaderHeight = 62; // 96-dpi pixels: name, country and observation time

}

CWeatherDlg::CWeatherDlg() : CPage(IDR_WEATHER)
{
    SetBackCommand(ID_DONE);
    // Loading the unknown-condition forecast icon here gives it the first slot of the icon cache
    // before any Fill runs.
    CachedIcon(ForecastIcon(eConditionUnknown, IsHiRes()));
}

CWeatherDlg::~CWeatherDlg() = default;

void CWeatherDlg::OnInit()
{
    // The list fills the body below the header.
    RECT list = Body();
    list.top = HeaderRect().bottom;
    m_list.Create(Handle(), list);
    m_list.SetDrawer(this);
    m_list.SetRowHeight(-1);
    Fill();
}

RECT CWeatherDlg::HeaderRect() const
{
    RECT header = Body();
    header.bottom = header.top + ScaleY(kHeaderHeight);
    return header;
}

// Finds the cache slot by picture id with a linear search. On a miss it loads the picture and
// appends it. Entries are never removed, so an index stored in a ForecastRow stays valid across
// later Fills. A picture that fails to load is still cached; DrawForecast checks IsLoaded before
// drawing it.
std::size_t CWeatherDlg::CachedIcon(int id)
{
    for (std::size_t i = 0; i < m_icons.size(); ++i) {
        if (m_icons[i].first == id)
            return i;
    }
    auto image = std::make_unique<CImage>();
    image->LoadResource(ImageLibrary(), UINT(id));
    m_icons.emplace_back(id, std::move(image));
    return m_icons.size() - 1;
}

void CWeatherDlg::Fill()
{
    // Clears the previous city's state first, so a selection that is not a city leaves no rows and
    // m_hasCity false. A -1 height forces the distance item to be measured again for the new
    // texts.
    m_rows.clear();
    m_hasCity = false;
    m_distanceHeight = -1;
    m_currentIcon.reset();
    CAppSettings& settings = CAppSettings::Instance();
    const Settings& values = settings.Values();
    CPlaceList& places = settings.Places();
    {
        // Every text is copied while the lock is held. Drawing later reads only these copies, not
        // the place list.
        CPlaceListLock lock(places);
        if (places.IsSelectedCity()) {
            // This static_cast is only reached after IsSelectedCity confirmed that the selected
            // place is a city.
            const auto& city = static_cast<const CCityPlace&>(*places.GetPlace(places.GetSelected()));
            const CWeatherReport& report = city.weather;
            m_hasCity = true;
            m_cityName = WidenPlaceText(city.cityName);
            m_countryName = WidenPlaceText(city.countryName);
            // A zero time stamp means no observation yet, so the header's third line stays empty.
            m_observed = report.time ? ReportDate(report.time, city, true, values.use24) : std::wstring();

            m_currentIcon = std::make_unique<CImage>();
            m_currentIcon->LoadResource(ImageLibrary(), UINT(CurrentIcon(report.condition, IsNightAt(city), IsHiRes())));
            m_condition = LoadText(ConditionString(report.condition));
            const ShownValue temperature = ShownTemperature(report.temperature, values.useFH);
            m_temperature = std::to_wstring(temperature.value);
            m_temperatureUnit = LoadText(temperature.unit);
            m_humidity = std::to_wstring(report.humidity) + L"%";
            m_wind = WindText(report.windSpeed, report.windDirection, values.useMPH);
            m_distance = DistanceText(ObservationDistance(city, report), values.useMPH);
            m_credit = WeatherProvider() == eOpenMeteo ? LoadText(IDS_WEATHER_CREDIT) : std::wstring();

            // Sized by day number, not by count of valid days, so m_highs[day] and the rest line
            // up with ForecastRow::day even when some days are skipped. Skipped days keep empty
            // strings and get no row.
            m_highs.assign(CWeatherReport::kDays, L"");
            m_lows.assign(CWeatherReport::kDays, L"");
            m_conditions.assign(CWeatherReport::kDays, L"");
            for (int day = 0; day < int(CWeatherReport::kDays); ++day) {
                const CWeatherEntry& entry = report.days[day];
                if (!entry.valid)
                    continue;
                const ShownValue high = ShownTemperature(entry.high, values.useFH);
                const ShownValue low = ShownTemperature(entry.low, values.useFH);
                m_highs[std::size_t(day)] = FormatText(L"%s : %s%s", { LoadText(IDS_MAX), std::to_wstring(high.value),
                                                                        LoadText(high.unit) });
                m_lows[std::size_t(day)] = FormatText(L"%s : %s%s", { LoadText(IDS_MIN), std::to_wstring(low.value),
                                                                       LoadText(low.unit) });
                m_conditions[std::size_t(day)] = LoadText(ConditionString(entry.condition));
                // The row keeps the day number. For example, with only days 0 and 2 valid, list
                // item 2 draws the texts at index 2.
                m_rows.push_back({ day, CachedIcon(ForecastIcon(entry.condition, IsHiRes())),
                                   ReportDate(entry.time, city, false, values.use24) });
            }
        }
    }
    const int forecast = int(m_rows.size());
    // Item 0 is the current conditions, items 1 to forecast are the days, and the last item is the
    // distance. For example, 5 valid days give 7 items. With no valid day the list is hidden and
    // the header shows alone.
    m_list.SetCount(forecast > 0 ? forecast + 2 : 0);
    ShowWindow(m_list.Handle(), forecast > 0 ? SW_SHOW : SW_HIDE);
    SetMenu(IDR_WEATHER);
    // The whole page is invalidated because the header's texts changed too.
    InvalidateRect(Handle(), nullptr, FALSE);
    if (forecast > 0)
        InvalidateRect(m_list.Handle(), nullptr, FALSE);
}

void CWeatherDlg::Refresh()
{
    bool fetched = false;
    {
        // The progress page lives in its own scope, so it is destroyed before the save and the
        // refill. Any result other than ID_DONE leaves the page as it was.
        CProgressDlg progress;
        progress.SetKind(CProgressDlg::eWeatherFetch);
        fetched = progress.Run(Handle()) == ID_DONE;
    }
    if (!fetched)
        return;
    // The report is in the city's record now: keep it even if the program ends abruptly.
    CAppSettings::Instance().Places().SavePlaces();
    Fill();
}

// Moves the selection among cities while the list is locked. The chosen arrow then shows its
// pressed image until a key-up or button-up calls ReleaseArrows.
void CWeatherDlg::Move(bool next)
{
    CPlaceList& places = CAppSettings::Instance().Places();
    {
        CPlaceListLock lock(places);
        if (next)
            places.SelectNext(CPlaceList::eCities);
        else
            places.SelectPrevious(CPlaceList::eCities);
    }
    (next ? m_rightPressed : m_leftPressed) = true;
    Fill();
}

// Only the header is invalidated, because only the arrows change.
void CWeatherDlg::ReleaseArrows()
{
    m_leftPressed = m_rightPressed = false;
    const RECT header = HeaderRect();
    InvalidateRect(Handle(), &header, FALSE);
}

void CWeatherDlg::OnCommand(WORD command)
{
    switch (command) {
    case ID_REFRESH: Refresh(); break;
    case IDOK:
    case IDCANCEL:
    // Each closing command ends the page with that same value.
    case ID_DONE: End(command); break;
    default: break;
    }
}

void CWeatherDlg::OnKeyDown(WPARAM key)
{
    switch (key) {
    case VK_RETURN: Refresh(); break;
    case VK_LEFT: Move(false); break;
    case VK_RIGHT: Move(true); break;
    // Up scrolls by a positive step and Down by a negative one, each step 10 scaled pixels.
    case VK_UP: m_list.ScrollBy(ScaleY(10)); break;
    case VK_DOWN: m_list.ScrollBy(-ScaleY(10)); break;
    default: break;
    }
}

void CWeatherDlg::OnKeyUp(WPARAM key)
{
    if (key == VK_UP || key == VK_DOWN)
        m_list.EndScroll();
    // Any key release restores both arrows, whatever key pressed them.
    ReleaseArrows();
}

LRESULT CWeatherDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    // Enter refreshes rather than closing the page.
    case WM_GETDLGCODE: return DLGC_WANTALLKEYS;
    case WM_LBUTTONDOWN: {
        // Capturing the mouse makes the matching WM_LBUTTONUP arrive here even if the pointer
        // leaves, so the arrows are released.
        SetCapture(Handle());
        const RECT client = Body();
        // A press at or right of the body's middle moves to the next city. For example, with a
        // body from 0 to 240, x = 120 moves forward.
        Move(GET_X_LPARAM(lParam) >= (client.left + client.right) / 2);
        return 0;
    }
    case WM_LBUTTONUP:
        ReleaseCapture();
        ReleaseArrows();
        return 0;
    case UM_WEATHERREFILL: Fill(); return 0;
    default: break;
    }
    return CPage::WindowProc(message, wParam, lParam);
}

void CWeatherDlg::PaintBody(HDC dc, const RECT&)
{
    // Without a city nothing is drawn, not even the arrows.
    if (!m_hasCity)
        return;
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    const RECT header = HeaderRect();
    const CBitmapBuffer& left = settings.Arrow(m_leftPressed ? CAppSettings::eArrowLeftPressed : CAppSettings::eArrowLeft);
    const CBitmapBuffer& right =
        settings.Arrow(m_rightPressed ? CAppSettings::eArrowRightPressed : CAppSettings::eArrowRight);
    const int arrowTop = header.top + ScaleY(6);
    left.BlitTransparent(dc, header.left + ScaleX(4), arrowTop, kTransparentKey);
    right.BlitTransparent(dc, header.right - ScaleX(4) - right.Width(), arrowTop, kTransparentKey);

    SetBkMode(dc, TRANSPARENT);
    // The name and country lines are inset by the wider arrow plus 8 pixels each side, so centred
    // text ends with an ellipsis before it reaches an arrow.
    const int inset = ScaleX(8) + std::max(left.Width(), right.Width());
    RECT line { header.left + inset, header.top + ScaleY(2), header.right - inset, header.top + ScaleY(22) };
    SetTextColor(dc, settings.Colour(eAccentText));
    HGDIOBJ old = SelectObject(dc, fonts.Bold10());
    DrawTextW(dc, m_cityName.c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    OffsetRect(&line, 0, ScaleY(20));
    SetTextColor(dc, settings.Colour(eTextColour));
    SelectObject(dc, fonts.Regular9());
    DrawTextW(dc, m_countryName.c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    OffsetRect(&line, 0, ScaleY(18));
    // The observation line widens to 4-pixel margins. It has no ellipsis flag.
    line.left = header.left + ScaleX(4);
    line.right = header.right - ScaleX(4);
    SelectObject(dc, fonts.Regular8());
    DrawTextW(dc, m_observed.c_str(), -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
    SelectObject(dc, old);
    // The separator sits on the header's last pixel row, just above where the list starts.
    settings.DrawSeparator(dc, header.bottom - 1, header.right - header.left);
}

// With measureOnly, returns the item's height without drawing. Otherwise it draws the item and
// returns the same height. Item 0 is at least 100 scaled pixels, or the icon's height plus 8 if
// that is larger. Day items are 58. The distance item is measured once and cached in
// m_distanceHeight until the next Fill. Indexes outside 0 to forecast + 1 give 0.
int CWeatherDlg::DrawRow(HDC dc, const RECT& rect, int index, bool, bool measureOnly)
{
    const int forecast = int(m_rows.size());
    if (index < 0 || index > forecast + 1)
        return 0;
    int height = 0;
    if (index == 0)
        height = std::max(ScaleY(100), m_currentIcon ? m_currentIcon->Height() + ScaleY(8) : 0);
    else if (index <= forecast)
        height = ScaleY(58);
    else
        height = m_distanceHeight >= 0 ? m_distanceHeight
                                       : (m_distanceHeight = DistanceHeight(dc, rect.right - rect.left));
    if (measureOnly)
        return height;
    // The drawn row starts at rect.top and takes the computed height, whatever rect's own bottom
    // is.
    const RECT row { rect.left, rect.top, rect.right, rect.top + height };
    if (index == 0)
        DrawCurrent(dc, row);
    else if (index <= forecast)
        DrawForecast(dc, row, m_rows[std::size_t(index - 1)]);
    else
        DrawDistance(dc, row);
    CAppSettings::Instance().DrawSeparator(dc, row.bottom - 1, row.right - row.left);
    return height;
}

void CWeatherDlg::DrawCurrent(HDC dc, const RECT& rect) const
{
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    int x = rect.left + ScaleX(4);
    // The icon is centred vertically at the left, and the texts start 4 pixels to its right.
    if (m_currentIcon && m_currentIcon->IsLoaded()) {
        m_currentIcon->Draw(dc, x, rect.top + (rect.bottom - rect.top - m_currentIcon->Height()) / 2);
        x += m_currentIcon->Width() + ScaleX(4);
    }
    SetBkMode(dc, TRANSPARENT);
    // The temperature large on the right, its unit beside it.
    HGDIOBJ old = SelectObject(dc, fonts.Bold20());
    SIZE number {};
    GetTextExtentPoint32W(dc, m_temperature.c_str(), int(m_temperature.size()), &number);
    SelectObject(dc, fonts.Bold10());
    SIZE unit {};
    GetTextExtentPoint32W(dc, m_temperatureUnit.c_str(), int(m_temperatureUnit.size()), &unit);
    // The unit's width is measured in its own Bold10 font, so the unit sits flush 6 pixels from
    // the right edge. The Bold20 number ends where the unit starts.
    const int unitLeft = rect.right - ScaleX(6) - unit.cx;
    RECT unitRect { unitLeft, rect.top + ScaleY(10), rect.right - ScaleX(6), rect.top + ScaleY(30) };
    SetTextColor(dc, settings.Colour(eAccentText));
    DrawTextW(dc, m_temperatureUnit.c_str(), -1, &unitRect, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, fonts.Bold20());
    RECT numberRect { unitLeft - number.cx - ScaleX(2), rect.top + ScaleY(6), unitLeft, rect.top + ScaleY(6) + number.cy };
    DrawTextW(dc, m_temperature.c_str(), -1, &numberRect, DT_RIGHT | DT_SINGLELINE | DT_NOPREFIX);

    // The condition, wind and humidity to the left of it.
    const int textRight = numberRect.left - ScaleX(4);
    SetTextColor(dc, settings.Colour(eTextColour));
    SelectObject(dc, fonts.Bold9());
    RECT line { x, rect.top + ScaleY(8), textRight, rect.top + ScaleY(40) };
    // DrawFittedText returns the height it used, so the wind line starts right under the condition
    // however tall the condition turned out.
    line.bottom = line.top + DrawFittedText(dc, m_condition, line, DT_LEFT, false);
    SelectObject(dc, fonts.Regular9());
    const std::wstring wind = LoadText(IDS_WIND) + L": " + m_wind;
    const std::wstring humidity = LoadText(IDS_HUMIDITY) + L": " + m_humidity;
    for (const std::wstring* text : { &wind, &humidity }) {
        // Each line is placed 4 pixels below the previous one, is 18 pixels tall and runs to the
        // row's right edge.
        RECT next { x, line.bottom + ScaleY(4), rect.right - ScaleX(4), line.bottom + ScaleY(22) };
        DrawTextW(dc, text->c_str(), -1, &next, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        line = next;
    }
    SelectObject(dc, old);
}

void CWeatherDlg::DrawForecast(HDC dc, const RECT& rect, const ForecastRow& row) const
{
    const CAppSettings& settings = CAppSettings::Instance();
    const CAppFonts& fonts = CAppFonts::Instance();
    const CImage& icon = *m_icons[row.icon].second;
    int iconLeft = rect.right - ScaleX(6) - icon.Width();
    if (icon.IsLoaded())
        icon.Draw(dc, iconLeft, rect.top + (rect.bottom - rect.top - icon.Height()) / 2);
    else
        iconLeft = rect.right - ScaleX(6);
    SetBkMode(dc, TRANSPARENT);
    const std::size_t day = std::size_t(row.day);
    HGDIOBJ old = SelectObject(dc, fonts.Bold9());
    SetTextColor(dc, settings.Colour(eAccentText));
    RECT label { rect.left + ScaleX(6), rect.top + ScaleY(4), rect.left + ScaleX(60), rect.top + ScaleY(22) };
    DrawTextW(dc, row.label.c_str(), -1, &label, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    SetTextColor(dc, settings.Colour(eTextColour));
    SelectObject(dc, fonts.Regular9());
    // Three lines stacked 17 scaled pixels apart from 4 pixels down: 4 + 3 × 17 = 55, inside the
    // 58-pixel row.
    RECT line { rect.left + ScaleX(64), rect.top + ScaleY(4), iconLeft - ScaleX(4), rect.top + ScaleY(20) };
    for (const std::wstring* text : { &m_highs[day], &m_lows[day], &m_conditions[day] }) {
        DrawTextW(dc, text->c_str(), -1, &line, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        OffsetRect(&line, 0, ScaleY(17));
    }
    SelectObject(dc, old);
}

int CWeatherDlg::WrappedHeight(HDC dc, HFONT font, const std::wstring& text, int width)
{
    // Empty text measures 0, which lets DistanceHeight drop the credit's 4-pixel gap when there is
    // no credit.
    if (text.empty())
        return 0;
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect { 0, 0, width, 0 };
    // DT_CALCRECT only measures the text: its height wrapped to the given width comes back in
    // rect.
    DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
    return int(rect.bottom - rect.top);
}

int CWeatherDlg::DistanceHeight(HDC dc, int width) const
{
    const CAppFonts& fonts = CAppFonts::Instance();
    // Matches DrawDistance's 6-pixel side margins. For example, a distance text of 16 and a credit
    // of 22 give 16 + 22 + 4 + 12 = 54.
    const int textWidth = width - ScaleX(12);
    const int credit = WrappedHeight(dc, fonts.Regular7(), m_credit, textWidth);
    return WrappedHeight(dc, fonts.Regular9(), m_distance, textWidth) + (credit ? credit + ScaleY(4) : 0) + ScaleY(12);
}

void CWeatherDlg::DrawDistance(HDC dc, const RECT& rect) const
{
    const CAppFonts& fonts = CAppFonts::Instance();
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, CAppSettings::Instance().Colour(eTextColour));
    HGDIOBJ old = SelectObject(dc, fonts.Regular9());
    RECT text { rect.left + ScaleX(6), rect.top + ScaleY(6), rect.right - ScaleX(6), rect.bottom };
    // DrawTextW returns the height it drew, so the credit starts 4 pixels under the distance text.
    text.top += DrawTextW(dc, m_distance.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX) + ScaleY(4);
    SelectObject(dc, fonts.Regular7());
    DrawTextW(dc, m_credit.c_str(), -1, &text, DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, old);
}
