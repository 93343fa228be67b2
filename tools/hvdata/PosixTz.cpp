/*
 * Parses a POSIX TZ string with a small cursor reader over a string_view that takes names, signed
 * times and transition rules in the string's order. Any bad piece fails the whole parse.
 * ParsePosixTz first resets the output and reads the standard name and offset, and it succeeds if
 * the text ends there. Otherwise it reads the daylight name, an optional daylight offset, and then
 * either both rules or none. Offsets are negated from west to east.
 */
#include "PosixTz.h"

#include <cctype>

namespace {

class CReader {
public:
    explicit CReader(std::string_view text) : m_text(text) {}

    bool AtEnd() const { return m_at >= m_text.size(); }
    // Returning '\0' at the end lets every character test fail there without its own bounds check.
    char Peek() const { return AtEnd() ? '\0' : m_text[m_at]; }
    bool Take(char c)
    {
        if (Peek() != c)
            return false;
        ++m_at;
        return true;
    }

    // "CET" (three or more letters) or "<+0545>" (quoted: letters, digits, signs).
    bool Name(std::string& name)
    {
        name.clear();
        if (Take('<')) {
            while (!AtEnd() && Peek() != '>')
                name += m_text[m_at++];
            // A quoted name needs its closing '>' and at least three characters: "<+05>" reads
            // "+05", while "<+5>" fails.
            return Take('>') && name.size() >= 3;
        }
        // Stops at the first non-letter: "CET-1" yields "CET" and leaves "-1".
        while (std::isalpha(static_cast<unsigned char>(Peek())))
            name += m_text[m_at++];
        return name.size() >= 3;
    }

    // [+-]hh[:mm[:ss]] as seconds; hours up to 167.
    bool Time(int& seconds)
    {
        int sign = 1;
        if (Take('-'))
            sign = -1;
        else
            Take('+');
        // Omitted minutes and seconds stay 0: "5:45" gives 5*3600 + 45*60 = 20700.
        int parts[3] = { 0, 0, 0 };
        for (int i = 0; i < 3; ++i) {
            if (i > 0 && !Take(':'))
                break;
            // Hours may go up to 167; minutes and seconds up to 59.
            if (!Number(parts[i], i == 0 ? 167 : 59))
                return false;
        }
        seconds = sign * (parts[0] * 3600 + parts[1] * 60 + parts[2]);
        return true;
    }

    bool Number(int& value, int most)
    {
        if (!std::isdigit(static_cast<unsigned char>(Peek())))
            return false;
        value = 0;
        while (std::isdigit(static_cast<unsigned char>(Peek()))) {
            value = value * 10 + (m_text[m_at++] - '0');
            // The limit is checked after each digit, so a long run of digits fails as soon as it
            // passes the limit.
            if (value > most)
                return false;
        }
        return true;
    }

    // Mm.w.d, Jn or n, then an optional /time.
    bool Transition(PosixTransition& t)
    {
        t = PosixTransition {};
        if (Take('M')) {
            t.kind = PosixTransition::eMonthWeek;
            // Month [1, 12], week [1, 5] and weekday [0, 6], separated by dots.
            if (!Number(t.month, 12) || t.month < 1 || !Take('.') || !Number(t.week, 5) || t.week < 1
                || !Take('.') || !Number(t.weekday, 6))
                return false;
        } else if (Take('J')) {
            t.kind = PosixTransition::eJulianNoLeap;
            if (!Number(t.day, 365) || t.day < 1)
                return false;
        } else {
            t.kind = PosixTransition::eDayOfYear;
            // The plain day form accepts 0, unlike Jn.
            if (!Number(t.day, 365))
                return false;
        }
        // Without "/time", the 7200 seconds from the reset above stay in place.
        return !Take('/') || Time(t.seconds);
    }

private:
    std::string_view m_text;
    std::size_t m_at { 0 };
};

}

bool ParsePosixTz(std::string_view text, PosixTz& out)
{
    out = PosixTz {};
    CReader reader(text);
    int west = 0;
    if (!reader.Name(out.standardName) || !reader.Time(west))
        return false;
    // "CET-1" reads west = -3600, so standardOffset becomes 3600.
    out.standardOffset = -west;
    if (reader.AtEnd())
        return true;

    if (!reader.Name(out.daylightName))
        return false;
    out.hasDaylight = true;
    // Daylight time defaults to one hour ahead of standard time.
    out.daylightOffset = out.standardOffset + 3600;
    // An explicit daylight offset is present only when the next character is neither ',' nor the
    // end.
    if (reader.Peek() != ',' && !reader.AtEnd()) {
        if (!reader.Time(west))
            return false;
        out.daylightOffset = -west;
    }
    if (reader.AtEnd()) {
        // The C library's default rules.
        out.start = PosixTransition { PosixTransition::eMonthWeek, 3, 2, 0, 0, 7200 };
        out.end = PosixTransition { PosixTransition::eMonthWeek, 11, 1, 0, 0, 7200 };
        return true;
    }
    // Any text left after the end rule fails the parse.
    return reader.Take(',') && reader.Transition(out.start) && reader.Take(',') && reader.Transition(out.end)
        && reader.AtEnd();
}
