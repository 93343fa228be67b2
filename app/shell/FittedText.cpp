/*
 * Breaks text at spaces into lines that fit a width, and splits any word wider than a line between
 * characters. When text is left over, the last allowed line ends with an ellipsis. DrawFittedText
 * fits as many lines as the rectangle's height holds in the DC's current font, draws one per line
 * height, and can centre the block vertically.
 */
#include "FittedText.h"

#include "platform/Text.h"

#include <algorithm>

namespace {

int Width(HDC dc, const std::wstring& text)
{
    SIZE size {};
    GetTextExtentPoint32W(dc, text.c_str(), int(text.size()), &size);
    return size.cx;
}

// `line` cut until it fits `width` with "…" after it.
std::wstring Ellipsized(HDC dc, std::wstring line, int width)
{
    // Trailing spaces are removed too, so the ellipsis follows the last visible character. An
    // empty line ends as the ellipsis alone.
    while (!line.empty() && (Width(dc, line + L"…") > width || line.back() == L' '))
        line.pop_back();
    return line + L"…";
}

}

std::vector<std::wstring> FitLines(HDC dc, const std::wstring& text, int width, int maxLines)
{
    maxLines = std::max(maxLines, 1);
    std::vector<std::wstring> lines;
    std::wstring line;
    std::size_t i = 0;
    bool more = false;
    while (i < text.size()) {
        const std::size_t end = std::min(text.find(L' ', i), text.size());
        const std::wstring word = text.substr(i, end - i);
        const std::wstring joined = line.empty() ? word : line + L' ' + word;
        // An empty line takes the word even when it is too wide, so the loop always moves on.
        if (Width(dc, joined) <= width || line.empty()) {
            line = joined;
            i = end + 1;
            // A word wider than the line is broken between characters.
            while (Width(dc, line) > width && line.size() > 1) {
                std::size_t fit = line.size() - 1;
                while (fit > 1 && Width(dc, line.substr(0, fit)) > width)
                    --fit;
                lines.push_back(line.substr(0, fit));
                line = line.substr(fit);
                if (int(lines.size()) == maxLines) {
                    more = true;
                    break;
                }
            }
            if (more)
                break;
            continue;
        }
        // When the word does not fit, the current line is finished. i has not moved, so the word
        // is tried again on an empty line.
        lines.push_back(line);
        line.clear();
        if (int(lines.size()) == maxLines) {
            more = true;
            break;
        }
    }
    if (!more && !line.empty())
        lines.push_back(line);
    // Only the final line is cut back, to make room for the ellipsis.
    if (more)
        lines.back() = Ellipsized(dc, lines.back(), width);
    return lines;
}

int DrawFittedText(HDC dc, const std::wstring& text, const RECT& rect, UINT align, bool centre)
{
    TEXTMETRICW metrics {};
    GetTextMetricsW(dc, &metrics);
    const int lineHeight = std::max<int>(metrics.tmHeight, 1);
    // Example: a rectangle 50 pixels high with 16-pixel lines holds 3 lines. A shorter rectangle
    // still gets one line.
    const int room = std::max<int>((rect.bottom - rect.top) / lineHeight, 1);
    const std::vector<std::wstring> lines = FitLines(dc, text, rect.right - rect.left, room);
    const int block = int(lines.size()) * lineHeight;
    // Centring never starts above the rectangle's top, even when the block is taller than it.
    int y = centre ? rect.top + std::max<int>((rect.bottom - rect.top - block) / 2, 0) : rect.top;
    for (const std::wstring& line : lines) {
        RECT cell { rect.left, y, rect.right, y + lineHeight };
        DrawTextW(dc, line.c_str(), int(line.size()), &cell, align | DT_SINGLELINE | DT_NOPREFIX);
        y += lineHeight;
    }
    // The returned block height can exceed the rectangle's height when the single forced line is
    // taller.
    return block;
}
