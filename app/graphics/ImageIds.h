#pragma once
// Identifiers of the pictures in the image library "graphics.dll" (resource type "PNG").
//
// Most pictures come twice: identifier n for high-resolution screens (IsHiRes) and n + 1,
// the same drawing at half the size, for the others. The exceptions are written beside
// them: the world clock list's faces (low resolution first), the time-zone page's faces
// (one per screen size and theme), and the weather icons' own table.
//
// Three kinds of picture, by how the screens use them:
// - keyed: opaque, magenta 0xFF00FF where nothing is drawn, no blended edge pixels, since
//   the themes replace exact colours (arrows: white, black; option marks: one colour;
//   digit strip: red 0x0000FF digits on green 0x00FF00);
// - alpha: 32-bit with transparency, blended where they are drawn.

#include <vector>

namespace ImageId {

// Arrows, keyed. Normal: a white chevron in a white ring. Pressed: a black disc with a
// white chevron.
constexpr int kArrowDown = 101;
constexpr int kArrowDownPressed = 103;
constexpr int kArrowLeft = 105;
constexpr int kArrowLeftPressed = 107;
constexpr int kArrowRight = 109;
constexpr int kArrowRightPressed = 111;
constexpr int kArrowUp = 113;
constexpr int kArrowUpPressed = 115;

// Settings option marks, keyed (white on magenta): an empty ring and a ring with a dot.
constexpr int kOptionOff = 119;
constexpr int kOptionOn = 121;

// Icon bar cells 1-3, alpha, light on the dark bar.
constexpr int kIconBarMap = 136;
constexpr int kIconBarTools = 142;
constexpr int kIconBarZone = 150;

// The digit strip of the digit clock, keyed (see CDigitClock.h for its cells).
constexpr int kDigitStrip = 146;

// Date picker header line pieces (device theme), alpha: first column, middle, last.
constexpr int kHeaderFirst = 176;
constexpr int kHeaderMiddle = 178;
constexpr int kHeaderLast = 180;

// The day/night map's place marker, alpha.
constexpr int kMapMarker = 182;

// Themes as the settings number them.
constexpr int kThemeBlack = 0;
constexpr int kThemeWhite = 1;
constexpr int kThemeDevice = 2;

}

// n on high-resolution screens, n + 1 on the others.
int ImageForScreen(int n);
constexpr int ImageForDensity(int n, bool hiRes) { return hiRes ? n : n + 1; }

// Tool icons, alpha, by tool [0, 6] (currency, units, planner, stopwatch, data update,
// settings, About): the white theme has a set of its own; 0 for a tool out of range.
int ToolIcon(int tool, int theme, bool hiRes);

// The world clock list's row face, alpha: black 263 / 264, white 267 / 268, device
// 265 / 266 (low / high resolution).
int WorldClockFace(int theme, bool hiRes);

// The time-zone page's face, alpha, by the screen's short and long side: on the touch
// screen edition 480 × 480 → 130, 480 × 640 or 480 × 800 → 129, 320 × 320 → 128 (white
// theme + 57, black − 4); every other screen 127, white 184, black 123.
// ZoneFace(true, 480, 640, kThemeWhite) → 186. The faces are 288 (480 × 640/800),
// 208 (480 × 480), 160 (320 × 320) and 140 pixels (others) across, leaving room under
// them for the page's list.
int ZoneFace(bool pocketPC, int shortSide, int longSide, int theme);

// Weather condition codes [0, 19] (19 unknown; any other code counts as 19).
// The current conditions' icon: WeatherCurrentIcon(5, true, true) → 196 (clear night).
int WeatherCurrentIcon(int code, bool night, bool hiRes);
// A forecast row's icon: WeatherForecastIcon(5, false) → 220.
int WeatherForecastIcon(int code, bool hiRes);

// What the image library holds: every picture's identifier, size and kind. The build
// makes the library from app/res/graphics; tests and `hvctl render sheet` read it.
enum class eImageKind {
    eKeyed, // opaque, magenta key, flat colours
    eDigits, // opaque, only pure red and pure green
    eAlpha, // with transparency
};

struct PackImage {
    int id;
    int width;
    int height;
    eImageKind kind;
    const char* what;
};

const std::vector<PackImage>& PackImages();
