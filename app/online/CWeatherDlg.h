#pragma once
// The weather page of the selected city: a header with the city, its country, the time of
// the observation and two arrows, then a list of the current conditions, one item per valid
// forecast day and the observation-distance line. A city never fetched shows the header
// alone. Refresh (or the action key) runs the progress page in weather mode; Left and Right
// (keys, or taps on the header's halves) move to the previous or next city. It never fetches
// on its own. Done or Back closes it.

#include "CPage.h"
#include "CTouchList.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CImage;

class CWeatherDlg final : public CPage, private IRowDrawer {
public:
    CWeatherDlg();
    ~CWeatherDlg() override;

    // What the list shows, for tests.
    CTouchList& List() { return m_list; }
    const std::wstring& WindLine() const { return m_wind; }
    const std::wstring& DistanceLine() const { return m_distance; }
    const std::wstring& CreditLine() const { return m_credit; }

private:
    struct ForecastRow {
        int day;           // [0, 6]
        std::size_t icon;  // into the icon cache
        std::wstring label;
    };

    void OnInit() override;
    void PaintBody(HDC dc, const RECT& body) override;
    void OnCommand(WORD command) override;
    void OnKeyDown(WPARAM key) override;
    void OnKeyUp(WPARAM key) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    int DrawRow(HDC dc, const RECT& rect, int index, bool selected, bool measureOnly) override;
    void SelectionChanged(int) override {}

    // Reads the selected city's report again and lays out the list.
    void Fill();
    void Refresh();
    void Move(bool next);
    void ReleaseArrows();
    RECT HeaderRect() const;
    std::size_t CachedIcon(int id);
    void DrawCurrent(HDC dc, const RECT& rect) const;
    void DrawForecast(HDC dc, const RECT& rect, const ForecastRow& row) const;
    void DrawDistance(HDC dc, const RECT& rect) const;
    int DistanceHeight(HDC dc, int width) const;
    // The height of `text` wrapped to `width` in `font`.
    static int WrappedHeight(HDC dc, HFONT font, const std::wstring& text, int width);

    CTouchList m_list;
    // The selected city's texts and report, copied under the list's lock.
    bool m_hasCity { false };
    std::wstring m_cityName;
    std::wstring m_countryName;
    std::wstring m_observed;
    std::wstring m_condition;
    std::wstring m_temperature;
    std::wstring m_temperatureUnit;
    std::wstring m_humidity;
    std::wstring m_wind;
    std::wstring m_distance;
    std::wstring m_credit; // the open source's attribution, under the distance
    int m_distanceHeight { -1 }; // the last item's measured height; -1 until measured
    std::vector<std::wstring> m_highs;
    std::vector<std::wstring> m_lows;
    std::vector<std::wstring> m_conditions;
    std::unique_ptr<CImage> m_currentIcon;
    std::vector<std::pair<int, std::unique_ptr<CImage>>> m_icons;
    std::vector<ForecastRow> m_rows;
    bool m_leftPressed { false };
    bool m_rightPressed { false };
};
