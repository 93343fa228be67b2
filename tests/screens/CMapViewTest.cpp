/*
 * Tests the map screen in a 480-wide window. It covers the layout on resize, city and zone markers
 * and labels, arrow keys and taps that step through the places, dragging and flick gliding with
 * wrap-around, a missing day map, the time shown and the periodic night refresh. The fixture
 * copies the built day map into the test folder before opening the view. It reads drawn text
 * through Drawn and reads pixels from the device's screen buffer at map-window coordinates. Map
 * positions are columns of an 840-wide composed map at 420 pixels high, and WindowColumn turns one
 * into a window column under the current scroll. Post runs the message loop until idle, so each
 * expectation sees the handled result.
 */
#include "CMapView.h"

#include "CAppSettings.h"
#include "ResourceIds.h"

#include "Scale.h"

#include "ScreenFixture.h"

#include "platform/Display.h"
#include "platform/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>

namespace {

// The map screen as a child of the harness's window (480 × 640 screen), over the places the
// test writes first; the built day map is in the program folder unless a test leaves it out.
struct MapFixture : ScreenFixture<CMapView> {
    void Open(int screenHeight = 0, bool dayMap = true)
    {
        // The copy must come before OpenView so the day map is there when the view is created.
        if (dayMap) {
            std::filesystem::create_directories(folder.Path() + "Graphics");
            // copy_file with default options throws if the target exists, so Open runs once per
            // test.
            std::filesystem::copy_file(std::string(HV_PROGRAM_DIR) + "Graphics/daymap_640x320.jpg",
                                       folder.Path() + "Graphics/daymap_640x320.jpg");
        }
        OpenView(screenHeight);
    }
    CMapWindow& Map() { return view.Map(); }
    RECT MapRect()
    {
        RECT r {};
        GetWindowRect(Map().Handle(), &r);
        return r;
    }
    std::vector<Device::DrawnText> Texts()
    {
        return Drawn([&] { InvalidateRect(Map().Handle(), nullptr, FALSE); });
    }
    // The screen's pixel at a point of the map window: blue, green, red.
    std::array<int, 3> Pixel(int x, int y)
    {
        const RECT r = MapRect();
        const Device::ScreenPixels screen = Device::Screen();
        // Pixels are 4 bytes each in rows of pitch bytes. Adding the window's screen position
        // makes (0, 0) the map window's top-left corner.
        const BYTE* p = screen.pixels + (r.top + y) * screen.pitch + (r.left + x) * 4;
        return { p[0], p[1], p[2] };
    }
    // Where the map window's (x, y) is on the screen.
    POINT OnScreen(int x, int y)
    {
        POINT p { x, y };
        ClientToScreen(Map().Handle(), &p);
        return p;
    }
    void Post(UINT message, WPARAM key)
    {
        PostMessageW(view.Handle(), message, key, 0);
        Device::RunUntilIdle();
    }
    // The white label of `text` (its shadow is drawn first, in black).
    static const Device::DrawnText* Label(const std::vector<Device::DrawnText>& texts, const std::wstring& text)
    {
        // Matching on white skips the black shadow drawn first. Returns nullptr when no white text
        // matches.
        for (const Device::DrawnText& t : texts)
            if (t.text == text && t.colour == RGB(255, 255, 255))
                return &t;
        return nullptr;
    }
    static int CentreX(const Device::DrawnText& text) { return (text.rect.left + text.rect.right) / 2; }
    // Subtracts the scroll and wraps into 0..839. The +840 before the second % undoes C++'s
    // negative remainder: column 100 with scroll 700 gives (100 - 700) % 840 = -600, then +840 =
    // 240.
    int WindowColumn(int mapColumn) { return ((mapColumn - Map().ScrollColumn()) % 840 + 840) % 840; }
};

using MapScreen = MapFixture;

}

TEST_F(MapScreen, TheMapWindowIsAtMost420HighAndCentred)
{
    struct Row {
        int screen, top, height;
    };
    Open(640);
    // Each row gives the screen height, the map's top within the view and its height. At 640 the
    // 420-high map is centred at (640 - 420) / 2 = 110. At 420 and 300 it fills the screen from
    // the top. The last row grows back to 640.
    for (const Row row : { Row { 640, 110, 420 }, Row { 420, 0, 420 }, Row { 300, 0, 300 }, Row { 640, 110, 420 } }) {
        SCOPED_TRACE(row.screen);
        MoveWindow(view.Handle(), 0, 0, 480, row.screen, TRUE);
        Device::RunUntilIdle();
        RECT screen {};
        GetWindowRect(view.Handle(), &screen);
        const RECT map = MapRect();
        EXPECT_EQ(map.top - screen.top, row.top);
        EXPECT_EQ(map.bottom - map.top, row.height);
        EXPECT_EQ(map.right - map.left, 480);
        // The width follows twice the height: 840 at 420, 600 at 300.
        EXPECT_EQ(Map().MapWidth(), 2 * row.height);
        EXPECT_EQ(Map().ComposedMap().Width(), 2 * row.height) << "recomputed on the resize";
    }
}

TEST_F(MapScreen, ACityIsMarkedAndNamedOverItsPlace)
{
    WritePlaces(Places(City(kGermany, 0)));
    Open(640);
    // Berlin, 13.41 E: column 451 of 840, centred in the 480-wide window.
    EXPECT_EQ(Map().ScrollColumn(), 451 - 240);
    auto texts = Texts();
    const Device::DrawnText* name = Label(texts, L"Berlin");
    ASSERT_NE(name, nullptr);
    EXPECT_NEAR(CentreX(*name), 240, 1);
    // Latitude maps to y = (90 - lat) * 420 / 180: 52.52 gives 87.45, truncated to 87.
    const int markerY = int((90 - 52.52) * 420 / 180);
    EXPECT_LT(name->rect.bottom, markerY) << "above the marker";
    EXPECT_GE(name->rect.top, 0);
    const Device::DrawnText* shadow = Find(texts, L"Berlin");
    EXPECT_EQ(shadow->colour, RGB(0, 0, 0)) << "a shadow under it, for the polar ice";
    // Find returns the first drawn "Berlin", which is the shadow, shifted right by ScaleY(1) from
    // the label.
    EXPECT_EQ(shadow->rect.left, name->rect.left + ScaleY(1));
    SaveReview("map-berlin.png");

    // Near the pole the name goes under the marker.
    CPlaceList& places = CAppSettings::Instance().Places();
    // At 88 the marker sits at (90 - 88) * 420 / 180 = 4, leaving no room above it, so the label's
    // top must be below that.
    static_cast<CCityPlace*>(places.GetPlace(0))->latitude = 88;
    texts = Texts();
    name = Label(texts, L"Berlin");
    ASSERT_NE(name, nullptr);
    EXPECT_GT(name->rect.top, int((90 - 88) * 420 / 180));
}

TEST_F(MapScreen, ZoneLabelsSitByTheirWholeOffsetHours)
{
    WritePlaces(Places(Zone(0)));
    Open(640);
    struct Row {
        int offset;
        const wchar_t* label;
        int column; // of 840
    };
    // Each expected column is 840 * (175 + 14h) / 360 for the whole hours h of the offset: 0 gives
    // 175, +12 gives 343 and -12 gives 7.
    const Row rows[] = {
        { 720, L"+12", 840 * 343 / 360 },
        { -720, L"-12", 840 * 7 / 360 },
        { 330, L"+5", 840 * 245 / 360 }, // 5:30 counts its whole hours
        { 0, L"0", 840 * 175 / 360 },
    };
    CPlaceList& places = CAppSettings::Instance().Places();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        // Offsets are in minutes: 720 is +12 hours and 330 is 5:30.
        static_cast<CZonePlace*>(places.GetPlace(0))->utcOffset = std::int16_t(row.offset);
        view.PlacesChanged();
        const auto texts = Texts();
        const Device::DrawnText* offset = Label(texts, row.label);
        const Device::DrawnText* abbreviation = Label(texts, L"CET");
        ASSERT_NE(offset, nullptr);
        ASSERT_NE(abbreviation, nullptr);
        EXPECT_NEAR(CentreX(*offset), WindowColumn(row.column), 1);
        EXPECT_NEAR(CentreX(*abbreviation), WindowColumn(row.column), 1);
        // ScaleY(12) serves as a text row. The offset must be in the bottom two rows and the
        // abbreviation in the top two.
        EXPECT_GT(offset->rect.top, 420 - 2 * ScaleY(12)) << "at the bottom";
        EXPECT_LT(abbreviation->rect.bottom, 2 * ScaleY(12)) << "at the top";
    }
    SaveReview("map-zone.png");
}

TEST_F(MapScreen, UpAndDownStepThroughThePlacesAndPressTheArrows)
{
    WritePlaces(Places(City(kGermany, 0), Zone(0), City(kAustralia, 2)));
    Open(640);
    CPlaceList& places = CAppSettings::Instance().Places();

    // Up from Berlin wraps to Sydney and holds the upper arrow until key up. It also centres
    // Sydney: (151.21 + 180) * 840 / 360 = 772.8, truncated to 772, minus 240.
    Post(WM_KEYDOWN, VK_UP);
    EXPECT_EQ(places.GetSelected(), 2);
    EXPECT_EQ(Map().Pressed(), CMapWindow::eUpperArrow);
    EXPECT_EQ(Map().ScrollColumn(), int((151.21 + 180) * 840 / 360) - 240) << "centred on Sydney";
    Post(WM_KEYUP, VK_UP);
    EXPECT_EQ(Map().Pressed(), CMapWindow::eNoArrow);
    Post(WM_KEYDOWN, VK_DOWN);
    EXPECT_EQ(places.GetSelected(), 0);
    EXPECT_EQ(Map().Pressed(), CMapWindow::eLowerArrow);
    Post(WM_KEYUP, VK_DOWN);
    EXPECT_EQ(owner.log, (std::vector<std::string> { "user 4005 2", "user 4005 0" }));

    // Taps on the arrows act as the keys; the release lets the arrow go.
    for (const auto& [arrow, expected] : { std::pair { CMapWindow::eLowerArrow, 1 }, std::pair { CMapWindow::eUpperArrow, 0 } }) {
        const RECT area = Map().ArrowArea(arrow);
        // Stylus events take screen positions, so the arrow's centre is converted from map-window
        // coordinates.
        const POINT at = OnScreen((area.left + area.right) / 2, (area.top + area.bottom) / 2);
        Device::StylusDown(at.x, at.y);
        Device::RunUntilIdle();
        EXPECT_EQ(places.GetSelected(), expected);
        EXPECT_EQ(Map().Pressed(), arrow);
        Device::StylusUp(at.x, at.y);
        Device::RunUntilIdle();
        EXPECT_EQ(Map().Pressed(), CMapWindow::eNoArrow);
    }
    const RECT upper = Map().ArrowArea(CMapWindow::eUpperArrow), lower = Map().ArrowArea(CMapWindow::eLowerArrow);
    // Both arrows sit at the left edge, the lower one ending at the map's bottom and the upper
    // directly above it.
    EXPECT_EQ(lower.bottom, 420);
    EXPECT_EQ(upper.bottom, lower.top);
    EXPECT_EQ(lower.left, 0);
}

TEST_F(MapScreen, ReturnOpensTheWeatherOfACityOnly)
{
    WritePlaces(Places(City(kGermany, 0), Zone(0)));
    Open(640);
    // Return on a city sends ID_WEATHER to the owner. On the zone at index 1 it sends nothing.
    Post(WM_KEYDOWN, VK_RETURN);
    EXPECT_EQ(owner.log, (std::vector<std::string> { "command " + std::to_string(ID_WEATHER) }));
    CAppSettings::Instance().Places().Select(1);
    owner.log.clear();
    Post(WM_KEYDOWN, VK_RETURN);
    EXPECT_TRUE(owner.log.empty());
}

TEST_F(MapScreen, DraggingMoreThanTheMapWidthWrapsSeamlessly)
{
    WritePlaces(Places(City(kGermany, 0)));
    Open(640);
    const int start = Map().ScrollColumn();
    // Three strokes of 300 pixels to the left, 900 in all: more than the 840 of the map.
    for (int i = 0; i < 3; ++i) {
        const POINT from = OnScreen(400, 200), to = OnScreen(100, 200);
        Device::Drag(from.x, from.y, to.x, to.y, 10);
        Device::RunUntilIdle();
    }
    // The leftward drags raise the scroll by 900, and the modulo wraps the start past 839.
    EXPECT_EQ(Map().ScrollColumn(), (start + 900) % 840);
    // Every pixel of a row away from the labels is the map's column x0 + x, across the seam.
    const CBitmapBuffer& map = Map().ComposedMap();
    const int y = 200;
    for (int x = 0; x < 480; ++x) {
        // The expected pixel is column (scroll + x) mod 840 of the composed map, so window columns
        // past the seam come from the map's start.
        const BYTE* m = map.Row(y) + (Map().ScrollColumn() + x) % 840 * 4;
        const auto p = Pixel(x, y);
        ASSERT_EQ(p, (std::array<int, 3> { m[0], m[1], m[2] })) << x;
    }
}

TEST_F(MapScreen, AFlickGlidesAndSlowsToAStop)
{
    WritePlaces(Places(City(kGermany, 0)));
    Open(640);
    struct Row {
        const char* what;
        int to;    // the stroke from x 400, in 10 moves
        int glide; // then
    };
    // Each row gives a stroke from 400 to `to` in 10 moves and the glide speed expected after it.
    // The 300-pixel stroke moves 30 a step, giving -30. The 30-pixel stroke is raised to
    // -ScaleX(5), and the 10-pixel stroke leaves no glide.
    const Row rows[] = {
        { "a flick keeps its last movement", 100, -30 },
        { "a short one glides at least ScaleX(5)", 370, -ScaleX(5) },
        { "a slow end stops at once", 390, 0 },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const POINT from = OnScreen(400, 200), to = OnScreen(row.to, 200);
        Device::Drag(from.x, from.y, to.x, to.y, 10);
        Device::RunUntilIdle();
        EXPECT_EQ(Map().GlideSpeed(), row.glide);
        const int before = Map().ScrollColumn();
        // A pixel a frame less each frame: 30 + 29 + ... + 1.
        int travel = 0;
        // A glide of -30 travels 465 columns. A glide of 0 skips the loop, so the travel is 0.
        for (int speed = -row.glide; speed > 0; --speed)
            travel += speed;
        // 40 frames of 16 ms outlast the longest glide of 30 frames, so every glide has ended
        // before the check.
        for (int frame = 0; frame < 40; ++frame) {
            DeviceClock::Advance(16);
            Device::RunUntilIdle();
        }
        EXPECT_EQ(Map().GlideSpeed(), 0);
        // A negative glide speed raises the scroll column, the same way as the leftward drag.
        EXPECT_EQ(Map().ScrollColumn(), (before + travel) % 840);
    }
}

TEST_F(MapScreen, AMissingDayMapLeavesTheMapBlackAndDrawsTheRest)
{
    WritePlaces(Places(City(kGermany, 0)));
    Open(640, false);
    EXPECT_FALSE(Map().HasDayMap());
    const auto texts = Texts();
    EXPECT_NE(Label(texts, L"Berlin"), nullptr);
    // Returns the largest channel of any pixel inside a rectangle given in map-window coordinates.
    auto brightest = [&](const RECT& r) {
        int most = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                for (int c : Pixel(x, y))
                    most = std::max(most, c);
        return most;
    };
    // A block to the right of Berlin's centred label, away from the arrows and the time.
    EXPECT_LE(brightest(RECT { 300, 150, 400, 250 }), 2) << "black, the night's shade at most";
    EXPECT_GT(brightest(Map().ArrowArea(CMapWindow::eUpperArrow)), 100) << "arrows";
    // A 90 by 26 block in the lower right corner, inset ScaleY(8) from both edges, where the time
    // is drawn.
    EXPECT_GT(brightest(RECT { 480 - ScaleY(8) - 90, 420 - ScaleY(8) - 26, 480 - ScaleY(8), 420 - ScaleY(8) }), 100)
        << "the time";
    SaveReview("map-no-day-map.png");
}

TEST_F(MapScreen, TheTimeIsThePlacesOrWithNoPlacesTheDevicesOwn)
{
    DeviceClock::SetLocalBias(180);
    Open(640);
    EXPECT_EQ(Map().Time().wHour, 15); // 12:30 UTC + 3 hours
    EXPECT_EQ(Map().Time().wMinute, 30);
    EXPECT_TRUE(Texts().empty()) << "no marker, no label";

    CPlaceList& places = CAppSettings::Instance().Places();
    places.AddPlace(City(kGermany, 0));
    // The added city is resolved and the view told of the change before the map's time is expected
    // to switch to Berlin's.
    places.ResolveAll();
    view.PlacesChanged();
    EXPECT_EQ(Map().Time().wHour, 14); // Berlin in summer
}

TEST_F(MapScreen, TheNightIsRecomputedEveryFiveMinutesWhileShown)
{
    Open(640);
    const DWORD first = Map().LastRefresh();
    // 299 seconds is one short of the 300,000 ms timer, so nothing refreshes. The next second
    // fires it, and LastRefresh records that tick.
    DeviceClock::Advance(299'000);
    Device::RunUntilIdle();
    EXPECT_EQ(Map().LastRefresh(), first);
    DeviceClock::Advance(1'000);
    Device::RunUntilIdle();
    EXPECT_EQ(Map().LastRefresh(), first + 300'000) << "the refresh timer";

    // Hidden, it waits; shown again within five minutes it keeps its picture, later not.
    view.Deactivate();
    // While hidden there is no refresh. After 200 s hidden, 200 s have passed since the last
    // refresh, under five minutes, so the picture is kept. After 600 s more it is 800 s, so
    // showing refreshes at first + 300,000 + 200,000 + 600,000 = first + 1,100,000.
    DeviceClock::Advance(200'000);
    Device::RunUntilIdle();
    view.Activate();
    EXPECT_EQ(Map().LastRefresh(), first + 300'000);
    view.Deactivate();
    DeviceClock::Advance(600'000);
    Device::RunUntilIdle();
    EXPECT_EQ(Map().LastRefresh(), first + 300'000);
    view.Activate();
    EXPECT_EQ(Map().LastRefresh(), first + 1'100'000);
}
