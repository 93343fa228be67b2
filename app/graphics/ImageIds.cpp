/*
 * Maps picture roles to identifiers in the image library and lists every picture the library
 * holds. Tool and weather identifiers come from file-local tables, and the tool tables feed both
 * the tool icon lookups and the catalogue, so the two agree. Most lookups pick the high-resolution
 * n and move to n + 1 through ImageForDensity. The world clock faces, the zone faces and the
 * mostly-clear night icon use their own numbering instead. The catalogue is built on the first
 * PackImages call and kept for the run.
 */
#include "ImageIds.h"

#include "DeviceFlags.h"

namespace {

// Tool order: currency, units, planner, stopwatch, data update, settings, About.
constexpr int kToolsDark[7] = { 235, 243, 231, 255, 259, 251, 239 };
// Each white-theme icon is its dark counterpart + 2, so the n + 1 of each set is also in use.
constexpr int kToolsWhite[7] = { 237, 245, 233, 257, 261, 253, 241 };

// One condition's identifiers. Day and night are the high-resolution n of the current-conditions
// icon. The two forecast fields are used as they stand, with no n + 1 step.
struct WeatherRow {
    int day;       // n of the current icon by day
    int night;     // n of the current icon at night
    int forecastHi;
    int forecastLo;
};

// By condition code 0-19.
constexpr WeatherRow kWeather[20] = {
    { 156, 156, 157, 214 }, // 0 chance of showers
    { 154, 154, 155, 213 }, // 1 chance of rain
    { 188, 188, 189, 223 }, // 2 chance of rain and snow
    { 156, 156, 157, 214 }, // 3 chance of snow
    { 158, 198, 159, 215 }, // 4 chance of thunderstorm
    { 170, 196, 171, 220 }, // 5 clear
    { 162, 162, 163, 216 }, // 6 cloudy
    { 156, 156, 157, 214 }, // 7 showers
    { 194, 194, 195, 226 }, // 8 fog
    { 190, 192, 191, 224 }, // 9 overcast
    { 166, 211, 167, 218 }, // 10 mostly thunderstorms
    { 164, 200, 165, 217 }, // 11 mostly sunny (night: 200 / 210, see below)
    { 164, 200, 165, 217 }, // 12 scattered thunderstorms
    { 166, 211, 167, 218 }, // 13 partly sunny
    { 168, 168, 169, 219 }, // 14 rain
    { 188, 188, 189, 223 }, // 15 sleet
    { 156, 156, 157, 214 }, // 16 snow
    { 170, 170, 171, 220 }, // 17 sunny
    { 172, 172, 173, 221 }, // 18 thunderstorms
    { 174, 174, 175, 175 }, // 19 unknown
};

const WeatherRow& Weather(int code)
{
    // Codes below 0 or above 18 all land on row 19, so the index stays in range: Weather(-1) and
    // Weather(42) both give the unknown row.
    return kWeather[code >= 0 && code < 19 ? code : 19];
}

}

int ImageForScreen(int n)
{
    return ImageForDensity(n, IsHiRes());
}

int ToolIcon(int tool, int theme, bool hiRes)
{
    // Rejects tools outside [0, 6] before indexing the seven-entry tables.
    if (tool < 0 || tool > 6)
        return 0;
    // Only the white theme has its own set; black, device and any other theme number get the dark
    // set. ToolIcon(0, kThemeWhite, false) → 238.
    const int n = theme == ImageId::kThemeWhite ? kToolsWhite[tool] : kToolsDark[tool];
    return ImageForDensity(n, hiRes);
}

int WorldClockFace(int theme, bool hiRes)
{
    // Black 263, white 267, any other theme 265. These faces keep low resolution at the lower
    // number, so high resolution is low + 1 rather than n.
    const int low = theme == ImageId::kThemeBlack ? 263 : theme == ImageId::kThemeWhite ? 267 : 265;
    return hiRes ? low + 1 : low;
}

int ZoneFace(bool pocketPC, int shortSide, int longSide, int theme)
{
    int device = 0;
    // Only three touch-screen sizes have faces of their own, and the sides must match exactly. A
    // 480 × 720 screen, or any phone-edition screen, falls through to the general faces.
    if (pocketPC && shortSide == 480 && longSide == 480)
        device = 130;
    else if (pocketPC && shortSide == 480 && (longSide == 640 || longSide == 800))
        device = 129;
    else if (pocketPC && shortSide == 320 && longSide == 320)
        device = 128;
    // Here device stays 0: white 184, black 123, and the device or any other theme 127.
    if (device == 0)
        return theme == ImageId::kThemeWhite ? 184 : theme == ImageId::kThemeBlack ? 123 : 127;
    // Worked: device 129 gives white 186, black 125 and device theme 129.
    return theme == ImageId::kThemeWhite ? device + 57 : theme == ImageId::kThemeBlack ? device - 4 : device;
}

int WeatherCurrentIcon(int code, bool night, bool hiRes)
{
    const WeatherRow& row = Weather(code);
    // Code 5 at night gives n 196, returned as 196 or 197. Code 11 at night gives 200, which the
    // next line diverts.
    const int n = night ? row.night : row.day;
    if (n == 200) // the mostly-clear night has its own low-resolution number
        return hiRes ? 200 : 210;
    return ImageForDensity(n, hiRes);
}

int WeatherForecastIcon(int code, bool hiRes)
{
    const WeatherRow& row = Weather(code);
    // Forecast identifiers are taken directly. For code 6, high resolution gives 163 (the current
    // icon's 64-pixel n + 1 picture) and low resolution gives 216, a separate 32-pixel picture.
    return hiRes ? row.forecastHi : row.forecastLo;
}

namespace {

// Appends entries in the order written, without sorting or checking for repeated identifiers.
std::vector<PackImage> MakeCatalogue()
{
    using K = eImageKind;
    std::vector<PackImage> all;
    // pair adds n at hiSize square and n + 1 at half that size by integer division.
    // pair(kMapMarker, 28, ...) adds 182 at 28 × 28 and 183 at 14 × 14.
    auto pair = [&](int n, int hiSize, K kind, const char* what) {
        all.push_back({ n, hiSize, hiSize, kind, what });
        all.push_back({ n + 1, hiSize / 2, hiSize / 2, kind, what });
    };
    pair(ImageId::kArrowDown, 32, K::eKeyed, "arrow down");
    pair(ImageId::kArrowDownPressed, 32, K::eKeyed, "arrow down pressed");
    pair(ImageId::kArrowLeft, 32, K::eKeyed, "arrow left");
    pair(ImageId::kArrowLeftPressed, 32, K::eKeyed, "arrow left pressed");
    pair(ImageId::kArrowRight, 32, K::eKeyed, "arrow right");
    pair(ImageId::kArrowRightPressed, 32, K::eKeyed, "arrow right pressed");
    pair(ImageId::kArrowUp, 32, K::eKeyed, "arrow up");
    pair(ImageId::kArrowUpPressed, 32, K::eKeyed, "arrow up pressed");
    pair(ImageId::kOptionOff, 32, K::eKeyed, "option off");
    pair(ImageId::kOptionOn, 32, K::eKeyed, "option on");
    pair(ImageId::kIconBarMap, 40, K::eAlpha, "icon bar: map");
    pair(ImageId::kIconBarTools, 40, K::eAlpha, "icon bar: tools");
    pair(ImageId::kIconBarZone, 40, K::eAlpha, "icon bar: time zone");
    // The digit strip and header pieces are not square, so both sizes are written out: 202 × 26
    // halves to 101 × 13.
    all.push_back({ ImageId::kDigitStrip, 202, 26, K::eDigits, "digit strip" });
    all.push_back({ ImageId::kDigitStrip + 1, 101, 13, K::eDigits, "digit strip" });
    all.push_back({ ImageId::kHeaderFirst, 64, 4, K::eAlpha, "header line, first" });
    all.push_back({ ImageId::kHeaderFirst + 1, 32, 2, K::eAlpha, "header line, first" });
    all.push_back({ ImageId::kHeaderMiddle, 64, 4, K::eAlpha, "header line" });
    all.push_back({ ImageId::kHeaderMiddle + 1, 32, 2, K::eAlpha, "header line" });
    all.push_back({ ImageId::kHeaderLast, 64, 4, K::eAlpha, "header line, last" });
    all.push_back({ ImageId::kHeaderLast + 1, 32, 2, K::eAlpha, "header line, last" });
    pair(ImageId::kMapMarker, 28, K::eAlpha, "map marker");

    const char* tools[7] = { "currency", "units", "planner", "stopwatch", "update", "settings", "about" };
    for (int t = 0; t < 7; ++t) {
        // Uses the same tables ToolIcon indexes, so the four pictures per tool listed here are the
        // numbers the lookups return.
        pair(kToolsDark[t], 64, K::eAlpha, tools[t]);
        pair(kToolsWhite[t], 64, K::eAlpha, tools[t]);
    }
    // World clock faces reverse the pattern to match WorldClockFace: low is the 32-pixel face and
    // low + 1 the 64-pixel one.
    for (int low : { 263, 265, 267 }) {
        all.push_back({ low, 32, 32, K::eAlpha, "world clock face" });
        all.push_back({ low + 1, 64, 64, K::eAlpha, "world clock face" });
    }
    // Time-zone page faces: other screens, 320 × 320, 480 × 640/800, 480 × 480.
    const int sizes[4] = { 140, 160, 288, 208 };
    // i follows the device number as ZoneFace picks it: 127 for other screens, 128 for 320 × 320,
    // 129 for 480 × 640/800, 130 for 480 × 480. The black and white faces sit at 123 + i and 184 +
    // i with the same sizes.
    for (int i = 0; i < 4; ++i) {
        all.push_back({ 127 + i, sizes[i], sizes[i], K::eAlpha, "zone face, device" });
        all.push_back({ 123 + i, sizes[i], sizes[i], K::eAlpha, "zone face, black" });
        all.push_back({ 184 + i, sizes[i], sizes[i], K::eAlpha, "zone face, white" });
    }
    // Weather: current n is 128 px, n + 1 (also the high-resolution forecast) 64 px, the
    // low-resolution forecast 32 px.
    for (int n : { 154, 156, 158, 162, 164, 166, 168, 170, 172, 174, 188, 190, 192, 194, 196, 198, 211 })
        pair(n, 128, K::eAlpha, "weather");
    // The mostly-clear night icon has no n + 1 partner. As WeatherCurrentIcon returns them, 200 is
    // the 128-pixel picture and 210 its 64-pixel one.
    all.push_back({ 200, 128, 128, K::eAlpha, "weather" });
    all.push_back({ 210, 64, 64, K::eAlpha, "weather" });
    // These forecast pictures stand alone at 32 pixels. The unknown code's 175 is already listed
    // through pair(174, ...).
    for (int id : { 213, 214, 215, 216, 217, 218, 219, 220, 221, 223, 224, 226 })
        all.push_back({ id, 32, 32, K::eAlpha, "weather forecast" });
    return all;
}

}

const std::vector<PackImage>& PackImages()
{
    // Built on the first call under the language's once-only initialisation of function statics,
    // then returned by reference for the rest of the run.
    static const std::vector<PackImage> all = MakeCatalogue();
    return all;
}
