/*
 * Holds the process-wide settings and the resources each theme needs. Instance creates the single
 * object on first use: it loads the saved settings, makes the place list and applies the theme.
 * DestroyInstance saves before dropping it. SetTheme derives colours from the theme and the device
 * hue, then reloads the recoloured digits, arrows and tool icons and rebuilds a two-column
 * gradient strip. Screens paint into the shared back buffer from ComposeBuffer or ComposeChild.
 * FillBackground and DrawSeparator read the strip, so its height follows the client size set by
 * SetClientSize.
 */
#include "CAppSettings.h"

#include "ProgramGlobals.h"
#include "ThemeDrawing.h"

#include "DeviceFlags.h"
#include "ImageIds.h"
#include "Scale.h"

#include "platform/Registry.h"

#include <algorithm>

namespace {

std::unique_ptr<CAppSettings>& Holder()
{
    // The holder is a function-local static, so it is made on first call regardless of
    // initialization order.
    static std::unique_ptr<CAppSettings> holder;
    return holder;
}

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kPureRed = RGB(255, 0, 0);
constexpr COLORREF kPureGreen = RGB(0, 255, 0);
constexpr ColourSwap kNoSwap { CLR_INVALID, CLR_INVALID };

// How each arrow is recoloured for a theme: two swaps, applied in one pass.
struct ArrowRecolour {
    ColourSwap first;
    ColourSwap second;
};

ArrowRecolour ArrowColours(int theme, bool pressed, bool secondSet)
{
    constexpr COLORREF grey = 0x919191;
    switch (theme) {
    case eBlackTheme:
        // In the black theme a pressed arrow turns black to grey and white to black; an unpressed
        // one turns only white to grey.
        return pressed ? ArrowRecolour { { kBlack, grey }, { kWhite, kBlack } } : ArrowRecolour { { kWhite, grey }, kNoSwap };
    case eWhiteTheme: {
        const COLORREF tint = secondSet ? 0xC8C8C8 : 0xAD9280;
        if (!pressed)
            return { { kWhite, tint }, kNoSwap };
        // The second set in the white theme uses a lighter tint, and its pressed arrows turn white
        // to the transparent key.
        return secondSet ? ArrowRecolour { { kBlack, tint }, { kWhite, kTransparentKey } } : ArrowRecolour { { kBlack, tint }, kNoSwap };
    }
    default:
        // Any other theme leaves unpressed arrows as loaded. Pressed ones turn black to white and
        // white to transparent.
        return pressed ? ArrowRecolour { { kBlack, kWhite }, { kWhite, kTransparentKey } } : ArrowRecolour { kNoSwap, kNoSwap };
    }
}

}

CAppSettings& CAppSettings::Instance()
{
    auto& holder = Holder();
    // The first call runs the constructor, which loads the settings and applies the theme.
    if (!holder)
        holder.reset(new CAppSettings);
    return *holder;
}

void CAppSettings::DestroyInstance()
{
    auto& holder = Holder();
    // Settings are saved only if an instance exists. A later Instance call builds a new one from
    // the saved settings.
    if (holder)
        holder->Save();
    holder.reset();
}

CAppSettings::CAppSettings()
{
    // Load comes first because SetTheme reads m_settings.theme.
    Load();
    m_places = std::make_unique<CPlaceList>();
    SetTheme(m_settings.theme);
}

CAppSettings::~CAppSettings() = default;

void CAppSettings::Load()
{
    m_settings = LoadSettings();
}

bool CAppSettings::Save() const
{
    return SaveSettings(m_settings);
}

void CAppSettings::SetTheme(int theme)
{
    // Out-of-range themes are clamped, so 5 becomes 2 and −1 becomes 0.
    m_settings.theme = std::clamp(theme, 0, 2);
    // The device's base hue comes from the registry and defaults to 0 when absent.
    m_hueIndex = ::HueIndex(Device::RegistryDword(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Color", L"baseHue", 0));
    m_colours = DeriveThemeColours(eTheme(m_settings.theme), m_hueIndex);
    LoadThemedImages();
    RebuildBackground();
    // HighlightStrip rebuilds the highlight the next time it is asked for it.
    m_highlight.Destroy(); // made again at its next size
}

void CAppSettings::SetUse24(bool use24)
{
    m_settings.use24 = use24;
    // Null clocks are skipped. Either pointer may be unset if this runs before LoadThemedImages.
    for (CDigitClock* digits : { m_digits.get(), m_accentDigits.get() })
        if (digits)
            digits->SetUse24(use24);
}

void CAppSettings::LoadThemedImages()
{
    const HMODULE images = ImageLibrary();
    const bool hiRes = IsHiRes();

    // The digit strip twice: green becomes the transparent key, red the digit colours.
    const COLORREF digitColours[2] = { m_colours[eDigitColour], m_colours[eAccentText] };
    for (int i = 0; i < 2; ++i) {
        m_digitImages[i].LoadPng(UINT(ImageForDensity(ImageId::kDigitStrip, hiRes)), images);
        // The same strip is loaded twice. Green becomes the transparent key and red the digit
        // colour, or the accent colour for the second copy.
        ReplaceColours(m_digitImages[i], { kPureGreen, kTransparentKey }, { kPureRed, digitColours[i] });
    }
    // Each clock is given a pointer to its strip in m_digitImages. New clocks start without the
    // 24-hour setting, so it is applied again below.
    m_digits = std::make_unique<CDigitClock>(&m_digitImages[0], hiRes);
    m_accentDigits = std::make_unique<CDigitClock>(&m_digitImages[1], hiRes);
    m_digits->SetUse24(m_settings.use24);
    m_accentDigits->SetUse24(m_settings.use24);

    struct ArrowSource {
        eArrow arrow;
        int id;
        bool pressed;
        bool secondSet;
    };
    // The second set reuses the same images and differs only in ArrowColours' recolouring.
    const ArrowSource sources[] = {
        { eArrowUp, ImageId::kArrowUp, false, false }, { eArrowDown, ImageId::kArrowDown, false, false },
        { eArrowLeft, ImageId::kArrowLeft, false, false }, { eArrowRight, ImageId::kArrowRight, false, false },
        { eArrowUpPressed, ImageId::kArrowUpPressed, true, false }, { eArrowDownPressed, ImageId::kArrowDownPressed, true, false },
        { eArrowLeftPressed, ImageId::kArrowLeftPressed, true, false },
        { eArrowRightPressed, ImageId::kArrowRightPressed, true, false },
        { eArrowUp2, ImageId::kArrowUp, false, true }, { eArrowDown2, ImageId::kArrowDown, false, true },
        { eArrowUp2Pressed, ImageId::kArrowUpPressed, true, true },
        { eArrowDown2Pressed, ImageId::kArrowDownPressed, true, true },
    };
    for (const ArrowSource& source : sources) {
        CBitmapBuffer& arrow = m_arrows[source.arrow];
        arrow.LoadPng(UINT(ImageForDensity(source.id, hiRes)), images);
        const ArrowRecolour recolour = ArrowColours(m_settings.theme, source.pressed, source.secondSet);
        ReplaceColours(arrow, recolour.first, recolour.second);
    }

    for (int tool = 0; tool < kToolIcons; ++tool) {
        const int id = ::ToolIcon(tool, m_settings.theme, hiRes);
        // When ToolIcon gives 0 for the theme and density, that slot is emptied.
        if (id)
            m_toolIcons[std::size_t(tool)].LoadPngAlpha(UINT(id), images);
        else
            m_toolIcons[std::size_t(tool)].Destroy();
    }
}

void CAppSettings::SetClientSize(int width, int height)
{
    const RECT client { 0, 0, width, height };
    // An unchanged size with an existing buffer keeps both the buffer and the strip.
    if (client.right == m_client.right && client.bottom == m_client.bottom && !m_backBuffer.IsEmpty())
        return;
    m_client = client;
    // The buffer is at least 1×1, even for a zero size.
    m_backBuffer.Create(std::max(width, 1), std::max(height, 1));
    RebuildBackground();
}

HDC CAppSettings::ComposeBuffer(int width, int height)
{
    if (m_backBuffer.Width() < width || m_backBuffer.Height() < height)
        SetClientSize(std::max<int>(m_backBuffer.Width(), width), std::max<int>(m_backBuffer.Height(), height));
    return m_backBuffer.Dc();
}

HDC CAppSettings::ComposeChild(HWND child, int width, int height, RECT& area)
{
    POINT at { 0, 0 };
    // The child's origin is mapped into its parent's coordinates. That way the child's area of the
    // buffer and its background rows line up with the parent's gradient.
    ClientToScreen(child, &at);
    ScreenToClient(GetParent(child), &at);
    HDC buffer = ComposeBuffer(at.x + width, at.y + height);
    area = RECT { at.x, at.y, at.x + width, at.y + height };
    FillBackground(buffer, area);
    return buffer;
}

void CAppSettings::RebuildBackground()
{
    const int height = std::max<int>(m_client.bottom, 1);
    if (!m_strip.Create(2, height))
        return;
    const COLORREF start = m_colours[eBackgroundStart];
    const COLORREF end = m_colours[eBackgroundEnd];
    VerticalGradient(m_strip.Dc(), RECT { 0, 0, 1, height }, start, end);
    // Column 0 holds the background gradient. Column 1 is a lighter copy that DrawSeparator uses
    // for the etched line's light half.
    VerticalGradient(m_strip.Dc(), RECT { 1, 0, 2, height }, ScaleLightness(start, 1.18), ScaleLightness(end, 1.32));
}

void CAppSettings::FillBackground(HDC dc, const RECT& rect) const
{
    // The black and white themes use a solid fill; only the device theme uses the gradient strip.
    if (m_settings.theme != eDeviceTheme) {
        HBRUSH brush = CreateSolidBrush(m_settings.theme == eBlackTheme ? kBlack : kWhite);
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
        return;
    }
    // The gradient runs over the whole client height: take the strip's rows of the rectangle.
    StretchBlt(dc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, m_strip.Dc(), 0,
               std::clamp<int>(rect.top, 0, m_strip.Height() - 1), 1,
               std::max(1, std::min<int>(rect.bottom, m_strip.Height()) - std::max<int>(rect.top, 0)), SRCCOPY);
}

void CAppSettings::FillWindowBackground(HDC dc, HWND window) const
{
    RECT client {};
    GetClientRect(window, &client);
    if (m_settings.theme != eDeviceTheme) {
        FillBackground(dc, client);
        return;
    }
    // The window's own gradient runs from the strip's top colour to the colour at the window's
    // bottom row.
    const int last = std::clamp<int>(client.bottom - 1, 0, m_strip.Height() - 1);
    VerticalGradient(dc, client, GetPixel(m_strip.Dc(), 0, 0), GetPixel(m_strip.Dc(), 0, last));
}

void CAppSettings::DrawSeparator(HDC dc, int y, int width) const
{
    if (m_settings.theme != eDeviceTheme) {
        HBRUSH brush = CreateSolidBrush(m_settings.theme == eBlackTheme ? 0x3C3C3C : 0xD2D2D2);
        const RECT line { ScaleX(5), y, width - ScaleX(5), y + 1 };
        FillRect(dc, &line, brush);
        DeleteObject(brush);
        return;
    }
    // Etched: a dark line, and below it a light one, both fading out to the edges.
    const int row = std::clamp(y + 1, 0, m_strip.Height() - 1);
    const COLORREF background = GetPixel(m_strip.Dc(), 0, row);
    const COLORREF light = GetPixel(m_strip.Dc(), 1, row);
    for (const auto& [line, colour] : { std::pair { y, COLORREF(0x141414) }, std::pair { y + 1, light } }) {
        HorizontalGradient(dc, RECT { 0, line, width / 2, line + 1 }, background, colour);
        HorizontalGradient(dc, RECT { width / 2, line, width, line + 1 }, colour, background);
    }
}

const CBitmapBuffer& CAppSettings::HighlightStrip(int width, int height)
{
    // The bar is rebuilt only when it is missing or the requested size differs.
    if (m_highlight.IsEmpty() || m_highlight.Width() != width || m_highlight.Height() != height)
        MakeGlossyBar(m_highlight, width, height, m_colours[eHighlightEdge], m_colours[eHighlightCentre]);
    return m_highlight;
}

void CAppSettings::ColourHands(CAnalogClock& clock) const
{
    CAnalogClock::Colour hands { 255, 255, 255, 255 };
    CAnalogClock::Colour second { 128, 128, 128, 255 };
    // By default the hands are white with a grey second hand. The white theme uses dark grey hands
    // with a blue-grey second hand. The device theme gives the second hand the background
    // gradient's end colour.
    if (m_settings.theme == eWhiteTheme) {
        hands = { 100, 100, 100, 255 };
        second = { 128, 146, 173, 255 };
    } else if (m_settings.theme == eDeviceTheme) {
        const COLORREF end = m_colours[eBackgroundEnd];
        second = { GetRValue(end), GetGValue(end), GetBValue(end), 255 };
    }
    clock.SetHourColour(hands);
    clock.SetMinuteColour(hands);
    clock.SetSecondColour(second);
}
