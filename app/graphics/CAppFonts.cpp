/*
 * Builds the thirteen shared fonts on first use. The constructor reads the face name once, then
 * creates one font per entry of the shape table, whose order matches the accessors' indices.
 * Instance creates the set lazily in a function-local owner, and Destroy releases it so that the
 * destructor deletes every font.
 */
#include "CAppFonts.h"

#include "platform/DeviceProfile.h"
#include "platform/Registry.h"

#include <cwchar>

namespace {

struct FontShape {
    int points;
    LONG weight;
    bool underline;
};

// The order of the accessors.
constexpr FontShape kShapes[CAppFonts::kCount] = {
    { 8, FW_BOLD, false },   { 9, FW_BOLD, false },   { 9, FW_BOLD, true },    { 10, FW_BOLD, false },
    { 12, FW_BOLD, false },  { 18, FW_BOLD, false },  { 20, FW_BOLD, false },  { 7, FW_NORMAL, false },
    { 8, FW_NORMAL, false }, { 9, FW_NORMAL, false }, { 9, FW_NORMAL, true },  { 10, FW_NORMAL, false },
    { 20, FW_NORMAL, false },
};

std::unique_ptr<CAppFonts>& TheFonts()
{
    static std::unique_ptr<CAppFonts> fonts;
    return fonts;
}

}

CAppFonts& CAppFonts::Instance()
{
    std::unique_ptr<CAppFonts>& fonts = TheFonts();
    if (!fonts)
        fonts.reset(new CAppFonts());
    return *fonts;
}

void CAppFonts::Destroy()
{
    TheFonts().reset();
}

CAppFonts::CAppFonts()
{
    m_face = Device::RegistryString(HKEY_LOCAL_MACHINE, L"System\\GDI\\SYSFNT", L"Nm", L"");
    // LF_FACESIZE counts the terminator. Because the LOGFONTW below is zeroed, copying at most
    // LF_FACESIZE − 1 characters keeps the name terminated.
    if (m_face.size() >= LF_FACESIZE)
        m_face.resize(LF_FACESIZE - 1);
    const int dpi = CurrentProfile().dpi;
    for (int i = 0; i < kCount; ++i) {
        LOGFONTW font {};
        // Truncated at each step: 9 points at 96 dpi is −(864 / 72) = −12.
        font.lfHeight = FontHeight(kShapes[i].points, dpi);
        font.lfWeight = kShapes[i].weight;
        font.lfUnderline = kShapes[i].underline ? 1 : 0;
        font.lfCharSet = DEFAULT_CHARSET;
        font.lfQuality = CLEARTYPE_QUALITY;
        std::wcsncpy(font.lfFaceName, m_face.c_str(), LF_FACESIZE - 1);
        // A font the device refuses leaves a null entry, which the destructor skips.
        m_fonts[std::size_t(i)] = CreateFontIndirectW(&font);
    }
}

CAppFonts::~CAppFonts()
{
    for (HFONT font : m_fonts)
        if (font)
            DeleteObject(font);
}
