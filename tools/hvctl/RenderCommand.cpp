// hvctl render: draws one of the program's drawings to a PNG, for review and as a smoke
// test of the drawing stack. The pictures come from the program folder's graphics.dll.
//
//   hvctl render clock [--time 10:09:30] [--theme 0|1|2] [--hires 1|0] [--row 0|1] --out F
//   hvctl render digits [--time 13:05] [--use24 0|1] [--hires 1|0] [--theme 0|1|2] --out F
//   hvctl render sheet [--pack graphics.dll] [--type PNG] [--zoom 1] --out F
//   hvctl render picture --in FILE [--zoom 1] --out F      (e.g. Graphics/daymap_640x320.jpg)

#include "Commands.h"

#include "CAnalogClock.h"
#include "CBitmapBuffer.h"
#include "CDigitClock.h"
#include "CImage.h"
#include "ImageIds.h"
#include "ThemeColours.h"
#include "ThemeDrawing.h"

#include "platform/Imaging.h"
#include "platform/Module.h"
#include "platform/Registry.h"
#include "platform/Text.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The program's colours of a theme, for the device's colour hue.
ThemeColours Colours(int theme)
{
    // The device's colour hue comes from the local machine registry, with 0 when the value is
    // absent.
    const DWORD hue = Device::RegistryDword(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"BaseHue", 0);
    // The theme is clamped to 0 to 2 for the colours, so --theme 7 takes theme 2's colours; the
    // hand colours in RenderClock compare the unclamped number.
    return DeriveThemeColours(eTheme(std::clamp(theme, 0, 2)), HueIndex(hue));
}

// The theme's background as the program fills it: black, white, or the device colour's
// vertical gradient.
void FillTheme(HDC dc, int width, int height, int theme)
{
    const ThemeColours colours = Colours(theme);
    VerticalGradient(dc, RECT { 0, 0, width, height }, colours[eBackgroundStart], colours[eBackgroundEnd]);
}

bool ParseTime(const std::string& text, SYSTEMTIME* time)
{
    int h = 0, m = 0, s = 0;
    // sscanf counts the fields it filled: "10:09" gives 2 and leaves the seconds at 0, while "10"
    // gives 1 and is refused.
    const int n = std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s);
    if (n < 2 || h < 0 || h > 23 || m < 0 || m > 59 || s < 0 || s > 59)
        return false;
    *time = SYSTEMTIME { 2026, 3, 0, 29, WORD(h), WORD(m), WORD(s), 0 };
    return true;
}

HMODULE OpenPack(const std::string& name)
{
    // A name containing '/' is used as a path as given; a bare name such as "graphics.dll" is
    // looked up in the program folder.
    const std::wstring path = name.find('/') != std::string::npos ? Device::FromUtf8(name)
                                                                  : Device::ProgramPath(Device::FromUtf8(name).c_str());
    // Loaded as a data file, the module is mapped for its resources only. Each caller frees it as
    // soon as it has loaded what it needs.
    HMODULE pack = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!pack)
        std::fprintf(stderr, "hvctl render: cannot open %s\n", Device::ToUtf8(path).c_str());
    return pack;
}

bool Write(const CBitmapBuffer& picture, const std::string& out)
{
    if (!Device::WritePng(Device::FromUtf8(out).c_str(), picture.Bitmap())) {
        std::fprintf(stderr, "hvctl render: cannot write %s\n", out.c_str());
        return false;
    }
    // On success the file name and pixel size go to stdout as the command's result.
    std::printf("%s: %d x %d\n", out.c_str(), picture.Width(), picture.Height());
    return true;
}

// A face over the theme background with the hands in the theme's colours: the time-zone
// page's face and hands, or (--row 1) a world clock row's.
int RenderClock(const Arguments& args, const std::string& out)
{
    SYSTEMTIME time {};
    if (!ParseTime(Option(args, "--time", "10:09:30"), &time)) {
        std::fprintf(stderr, "hvctl render clock: --time wants HH:MM[:SS]\n");
        return 2;
    }
    // atoi turns a non-number into 0, the first theme, and any --hires value other than "0" counts
    // as high resolution.
    const int theme = std::atoi(Option(args, "--theme", "2").c_str());
    const bool hiRes = Option(args, "--hires", "1") != "0";
    const bool row = Option(args, "--row", "0") == "1";
    HMODULE pack = OpenPack("graphics.dll");
    if (!pack)
        return 1;
    // The world clock row has its own face; the time-zone page's face is picked by size, 480 by
    // 640 for high resolution and 240 by 320 otherwise.
    const int faceId = row ? WorldClockFace(theme, hiRes) : hiRes ? ZoneFace(true, 480, 640, theme) : ZoneFace(true, 240, 320, theme);
    CBitmapBuffer face;
    const bool haveFace = face.LoadPngAlpha(UINT(faceId), pack);
    // The pack is freed as soon as the face is loaded; nothing after this reads from it.
    FreeLibrary(pack);
    if (!haveFace) {
        std::fprintf(stderr, "hvctl render clock: no face %d in graphics.dll\n", faceId);
        return 1;
    }
    // The clock's background: the theme under the face, the face blended over it.
    CBitmapBuffer background;
    background.CreateDib24(face.Width(), face.Height());
    FillTheme(background.Dc(), face.Width(), face.Height(), theme);
    face.Blit(background.Dc(), 0, 0);

    CAnalogClock clock(hiRes);
    const CAnalogClock::Colour white { 255, 255, 255, 255 };
    CAnalogClock::Colour hands = white, second = { 128, 128, 128, 255 };
    // The default is white hands and a grey second hand. The white theme darkens both, and the
    // device theme gives the second hand its gradient's end colour.
    if (theme == ImageId::kThemeWhite) {
        hands = { 100, 100, 100, 255 };
        second = { 128, 146, 173, 255 };
    } else if (theme == ImageId::kThemeDevice) {
        const COLORREF end = Colours(theme)[eBackgroundEnd];
        second = { GetRValue(end), GetGValue(end), GetBValue(end), 255 };
    }
    clock.SetHourColour(hands);
    clock.SetMinuteColour(hands);
    clock.SetSecondColour(second);
    // A world clock row draws on a smaller face, so its hands are shortened and thinned.
    if (row) {
        clock.SetHourLength(50, 0);
        clock.SetMinuteLength(72, 0);
        clock.SetHandWidths(hiRes ? 3.0 : 1.0, hiRes ? 3.0 : 1.0, 0.0);
        clock.SetCentreDot(hiRes ? 4.0 : 2.0);
    }
    // The clock holds a pointer to `background`, which stays in scope until Render and Write have
    // finished.
    clock.SetBackground(&background);
    clock.SetTime(time);
    if (!clock.Render())
        return 1;
    return Write(clock.Target(), out) ? 0 : 1;
}

// The digit strip recoloured as the themes do (green → magenta, red → the digit colour),
// drawn over the theme background.
int RenderDigits(const Arguments& args, const std::string& out)
{
    SYSTEMTIME time {};
    if (!ParseTime(Option(args, "--time", "13:05"), &time)) {
        std::fprintf(stderr, "hvctl render digits: --time wants HH:MM\n");
        return 2;
    }
    const bool hiRes = Option(args, "--hires", "1") != "0";
    const int theme = std::atoi(Option(args, "--theme", "0").c_str());
    const COLORREF digit = Colours(theme)[eDigitColour];
    HMODULE pack = OpenPack("graphics.dll");
    if (!pack)
        return 1;
    CBitmapBuffer strip;
    CImage picture;
    // ImageForDensity picks the strip drawn for the chosen density.
    const bool loaded = picture.LoadResource(pack, UINT(ImageForDensity(ImageId::kDigitStrip, hiRes)));
    FreeLibrary(pack);
    // A failed load and a failed canvas both end here with exit 1, after the pack is already
    // freed.
    if (!loaded || !strip.CreateDib24(picture.Width(), picture.Height())) {
        std::fprintf(stderr, "hvctl render digits: no digit strip in graphics.dll\n");
        return 1;
    }
    picture.Draw(strip.Dc(), 0, 0);
    // The strip's rows hold 24-bit pixels as blue, green, red, so they are swapped into a COLORREF
    // and back. Only exact pure green becomes the transparent key and only exact pure red becomes
    // the digit colour; every other pixel is left as it is.
    for (int y = 0; y < strip.Height(); ++y) {
        BYTE* p = strip.Row(y);
        for (int x = 0; x < strip.Width(); ++x, p += 3) {
            const COLORREF c = RGB(p[2], p[1], p[0]);
            const COLORREF to = c == RGB(0, 255, 0) ? kTransparentKey : c == RGB(255, 0, 0) ? digit : c;
            p[0] = GetBValue(to);
            p[1] = GetGValue(to);
            p[2] = GetRValue(to);
        }
    }
    CDigitClock clock(&strip, hiRes);
    clock.SetUse24(Option(args, "--use24", "0") == "1");
    // Each side gets the padding, so a clock 200 by 60 at high resolution sits on a 216 by 76
    // canvas.
    const int pad = hiRes ? 8 : 4;
    CBitmapBuffer canvas;
    canvas.CreateDib24(clock.Width() + 2 * pad, clock.Height() + 2 * pad);
    FillTheme(canvas.Dc(), canvas.Width(), canvas.Height(), theme);
    clock.Draw(canvas.Dc(), time, pad, pad);
    return Write(canvas, out) ? 0 : 1;
}

// Every picture of a pack side by side on grey, each with its identifier under it.
int RenderSheet(const Arguments& args, const std::string& out)
{
    const std::string type = Option(args, "--type", "PNG");
    // A zoom that is missing, 0 or not a number becomes 1.
    const int zoom = std::max(1, std::atoi(Option(args, "--zoom", "1").c_str()));
    HMODULE pack = OpenPack(Option(args, "--pack", "graphics.dll"));
    if (!pack)
        return 1;
    struct Tile {
        UINT id;
        std::unique_ptr<CImage> image;
    };
    std::vector<Tile> tiles;
    const std::wstring wideType = Device::FromUtf8(type);
    // Every identifier from 1 to 0xFFFF is probed, so the sheet lists all the pack's pictures of
    // the given type in identifier order. FindResourceW skips absent identifiers cheaply, and an
    // identifier that is present but fails to load is dropped without a message.
    for (UINT id = 1; id < 0x10000; ++id) {
        if (!FindResourceW(pack, MAKEINTRESOURCEW(id), wideType.c_str()))
            continue;
        auto image = std::make_unique<CImage>();
        if (image->LoadResource(pack, id, wideType.c_str()))
            tiles.push_back({ id, std::move(image) });
    }
    FreeLibrary(pack);
    if (tiles.empty()) {
        std::fprintf(stderr, "hvctl render sheet: no %s pictures in the pack\n", type.c_str());
        return 1;
    }

    // Rows of tiles up to 1600 pixels wide; a label line of 16 pixels under each row.
    constexpr int kGap = 10, kLabel = 16, kMaxWidth = 1600;
    struct Place {
        int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const Tile& t : tiles) {
        // Each slot is at least 36 pixels wide so its label fits: a 20-pixel picture at zoom 1
        // still takes 36 plus the gap.
        const int w = std::max(t.image->Width() * zoom, 36), h = t.image->Height() * zoom;
        // A row wraps when the next tile would pass 1600 pixels, but never while the row is empty,
        // so a wider tile gets a row of its own and widens the sheet.
        if (x + w + kGap > kMaxWidth && x > kGap) {
            x = kGap;
            // The next row starts below the tallest tile of this one, its label line and a gap.
            y += rowHeight + kLabel + kGap;
            rowHeight = 0;
        }
        places.push_back({ x, y });
        x += w + kGap;
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, h);
    }
    // For example, one row whose tallest tile is 40 high gives 10 + 40 + 16 + 10 = 76 pixels.
    const int height = y + rowHeight + kLabel + kGap;
    CBitmapBuffer sheet;
    if (!sheet.CreateDib24(width, height))
        return 1;
    RECT all { 0, 0, width, height };
    HBRUSH grey = CreateSolidBrush(RGB(0x80, 0x80, 0x80));
    FillRect(sheet.Dc(), &all, grey);
    // The brush is deleted once the fill is done.
    DeleteObject(grey);

    LOGFONTW font {};
    // A negative height asks for a character height of 11 pixels, and the zeroed fields leave the
    // face to the system.
    font.lfHeight = -11;
    HFONT small = CreateFontIndirectW(&font);
    // The earlier font is restored before the small one is deleted, because a font still selected
    // into the DC must not be deleted.
    HGDIOBJ previous = SelectObject(sheet.Dc(), small);
    SetBkMode(sheet.Dc(), TRANSPARENT);
    SetTextColor(sheet.Dc(), RGB(255, 255, 255));
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const CImage& image = *tiles[i].image;
        const Place& p = places[i];
        // The picture is stretched to its zoomed size, and its label spans the full slot width
        // under it.
        image.Draw(sheet.Dc(), RECT { p.x, p.y, p.x + image.Width() * zoom, p.y + image.Height() * zoom });
        const std::wstring label = std::to_wstring(tiles[i].id);
        RECT text { p.x, p.y + image.Height() * zoom + 1, p.x + std::max(image.Width() * zoom, 36), p.y + image.Height() * zoom + kLabel };
        DrawTextW(sheet.Dc(), label.c_str(), -1, &text, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
    }
    SelectObject(sheet.Dc(), previous);
    DeleteObject(small);
    std::printf("%zu pictures\n", tiles.size());
    return Write(sheet, out) ? 0 : 1;
}

// Any picture file (PNG, GIF, JPEG) as a PNG, e.g. to look at the day map.
int RenderPicture(const Arguments& args, const std::string& out)
{
    const std::string in = Option(args, "--in");
    const int zoom = std::max(1, std::atoi(Option(args, "--zoom", "1").c_str()));
    // Only a leading '/' makes this an absolute path, unlike OpenPack, which takes any '/':
    // "Graphics/daymap_640x320.jpg" is read from the program folder.
    const std::wstring path = in.find('/') == 0 ? Device::FromUtf8(in) : Device::ProgramPath(Device::FromUtf8(in).c_str());
    CImage image;
    if (in.empty() || !image.LoadFile(path.c_str())) {
        std::fprintf(stderr, "hvctl render picture: cannot read %s\n", in.c_str());
        return 1;
    }
    CBitmapBuffer canvas;
    if (!canvas.CreateDib24(image.Width() * zoom, image.Height() * zoom))
        return 1;
    // The image is scaled into the whole canvas, which is the zoomed size.
    image.Draw(canvas.Dc(), canvas.Rect());
    return Write(canvas, out) ? 0 : 1;
}

}

int RunRender(const Arguments& args)
{
    // One list of options for all four drawings; each drawing reads only the options it uses and
    // ignores the rest.
    const auto options = { "--out", "--time", "--theme", "--hires", "--row", "--use24", "--type", "--zoom", "--pack", "--in" };
    if (const int status = CheckArguments(args, "render", options, 1); status >= 0)
        return status;
    const std::string out = Option(args, "--out");
    // --out is required for every drawing, and its absence is reported before the drawing's name
    // is looked at.
    if (args.empty() || out.empty()) {
        std::fprintf(stderr, "usage: hvctl render clock|digits|sheet|picture [options] --out FILE.png\n");
        return 2;
    }
    if (args[0] == "clock")
        return RenderClock(args, out);
    if (args[0] == "digits")
        return RenderDigits(args, out);
    if (args[0] == "sheet")
        return RenderSheet(args, out);
    if (args[0] == "picture")
        return RenderPicture(args, out);
    std::fprintf(stderr, "hvctl render: unknown drawing %s\n", args[0].c_str());
    return 2;
}
