#pragma once
// The program's thirteen fonts, all of the system font's face, made once and shared by
// every screen. Sizes are in points and follow the screen's density: 9 points is a
// 12-pixel em on a 96-dpi screen and 24 pixels at 192 dpi.
//
// For the window thread. The fonts live until Destroy (program exit).

#include "platform/Text.h"

#include <array>
#include <memory>
#include <string>

class CAppFonts {
public:
    // The set, created on the first call.
    static CAppFonts& Instance();
    // Deletes the set; the next Instance() makes a new one.
    static void Destroy();

    ~CAppFonts();
    CAppFonts(const CAppFonts&) = delete;
    CAppFonts& operator=(const CAppFonts&) = delete;

    HFONT Bold8() const { return m_fonts[0]; }
    HFONT Bold9() const { return m_fonts[1]; }
    HFONT BoldUnderlined9() const { return m_fonts[2]; }
    HFONT Bold10() const { return m_fonts[3]; }
    HFONT Bold12() const { return m_fonts[4]; }
    HFONT Bold18() const { return m_fonts[5]; }
    HFONT Bold20() const { return m_fonts[6]; }
    HFONT Regular7() const { return m_fonts[7]; }
    HFONT Regular8() const { return m_fonts[8]; }
    HFONT Regular9() const { return m_fonts[9]; }
    HFONT Underlined9() const { return m_fonts[10]; }
    HFONT Regular10() const { return m_fonts[11]; }
    HFONT Regular20() const { return m_fonts[12]; }

    // The face every font asked for: the string "Nm" under HKEY_LOCAL_MACHINE
    // "System\GDI\SYSFNT" cut to 31 characters, or empty (the device's own system font)
    // when the value is missing.
    const std::wstring& Face() const { return m_face; }

    // Em height for `points` at `dpi`, negative as LOGFONTW wants it, truncated:
    // FontHeight(9, 96) → -12, FontHeight(7, 131) → -12 (917 / 72 = 12.7).
    static constexpr LONG FontHeight(int points, int dpi) { return -(points * dpi / 72); }

    static constexpr int kCount = 13;

private:
    CAppFonts();

    std::wstring m_face;
    std::array<HFONT, kCount> m_fonts {};
};
