/*
 * Compares the program's clock model against a zone's real offsets and searches for a rule that
 * follows them better. ParseOffsetTimeline builds the real offsets in minutes east. CRuleClock
 * gives the modelled offset for any UTC instant, resolving daylight periods through
 * DaylightPeriodFor and caching them per local month. MismatchedHours samples every hour of the
 * window against both. FitZoneRule scores the footer rule first; if it misses any hour, it builds
 * candidates from the window's offsets and change instants and keeps the lowest-scoring one.
 */
#include "ZoneFit.h"

#include "ZoneTime.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <ctime>
#include <set>

namespace {

// LocalSeconds treats its input as 100-nanosecond ticks since 1601 and returns unix seconds.
constexpr long long kEpochDifference = 11644473600LL; // seconds from 1601 to 1970
constexpr std::array<const char*, 5> kOrdinals { "First", "Second", "Third", "Fouth", "Last" };
constexpr std::array<const char*, 7> kWeekdays { "Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat" };
constexpr std::array<const char*, 12> kMonths { "Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                "Jul", "Aug", "Sep", "Oct", "Nov", "Dec" };

// Also used on local seconds: gmtime_r splits them into fields without applying the machine's
// zone.
std::tm Utc(long long seconds)
{
    const std::time_t t = std::time_t(seconds);
    std::tm out {};
    gmtime_r(&t, &out);
    return out;
}

long long LocalSeconds(std::uint64_t fileTime)
{
    return (long long)(fileTime / 10'000'000ULL) - kEpochDifference;
}

// Month is 0-based; uses the Gregorian leap rule.
int DaysInMonth(int year, int month) // month [0, 11]
{
    static constexpr int days[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 1 && leap ? 29 : days[month];
}

std::string Day(long long seconds)
{
    const std::tm t = Utc(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

// The transition texts that name the local standard time `local` (unix seconds): the
// weekday forms first (they hold in later years too), then the fixed date.
std::vector<std::string> TransitionTexts(long long local)
{
    const std::tm t = Utc(local);
    char clock[32];
    std::snprintf(clock, sizeof clock, " %02d:%02d", t.tm_hour, t.tm_min);
    const std::string month = kMonths[std::size_t(t.tm_mon)];
    const std::string weekday = kWeekdays[std::size_t(t.tm_wday)];
    std::vector<std::string> texts;
    // "Last" applies when no same weekday follows within the month: 25 March gives 25 + 7 = 32 >
    // 31.
    if (t.tm_mday + 7 > DaysInMonth(t.tm_year + 1900, t.tm_mon))
        texts.push_back(std::string("Last") + weekday + month + clock);
    // Days 1-7 give index 0 and days 8-14 give index 1; days 29-31 give 4 and get no ordinal form.
    if ((t.tm_mday - 1) / 7 < 4)
        texts.push_back(kOrdinals[std::size_t((t.tm_mday - 1) / 7)] + weekday + month + clock);
    char date[16];
    std::snprintf(date, sizeof date, "%02d", t.tm_mday);
    // The fixed date always comes last, e.g. "25Mar 02:00".
    texts.push_back(date + month + clock);
    return texts;
}

}

int OffsetTimeline::OffsetAt(long long t) const
{
    // Before the first step the first offset applies; with no steps the result is 0.
    int offset = steps.empty() ? 0 : steps.front().second;
    for (const auto& [when, value] : steps) {
        if (when > t)
            break;
        offset = value;
    }
    return offset;
}

bool ParseUtcMinute(std::string_view text, long long& seconds)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    char rest[4] = {};
    const std::string copy(text);
    // The seconds field must be exactly "Z". "2026-12-13" alone reads 3 fields and is ten
    // characters long, so it counts as a bare date.
    const int read = std::sscanf(copy.c_str(), "%4d-%2d-%2dT%2d:%2d%3s", &year, &month, &day, &hour, &minute, rest);
    const bool dateOnly = read == 3 && copy.size() == 10;
    if (!dateOnly && !(read == 6 && std::string(rest) == "Z"))
        return false;
    // The day is checked against the month's real length, so "2027-02-29" fails.
    if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month - 1) || hour > 23 || minute > 59)
        return false;
    std::tm t {};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    // timegm reads the fields as UTC.
    seconds = timegm(&t);
    return true;
}

bool ParseOffsetTimeline(std::string_view text, long long end, OffsetTimeline& out)
{
    out = OffsetTimeline {};
    out.end = end;
    while (!text.empty()) {
        const std::size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);
        const std::size_t equals = item.find('=');
        long long when = 0;
        if (equals == std::string_view::npos || !ParseUtcMinute(item.substr(0, equals), when))
            return false;
        const std::string value(item.substr(equals + 1));
        char* after = nullptr;
        const long minutes = std::strtol(value.c_str(), &after, 10);
        // The whole value must be an integer within ±1440 minutes, with nothing after it.
        if (value.empty() || *after || minutes < -24 * 60 || minutes > 24 * 60)
            return false;
        // Times must strictly ascend; a repeated time fails.
        if (!out.steps.empty() && when <= out.steps.back().first)
            return false;
        out.steps.emplace_back(when, int(minutes));
    }
    // Needs at least one step, and the window must not start at or after its end.
    return !out.steps.empty() && out.steps.front().first < end;
}

CRuleClock::CRuleClock(int standardOffset, std::string startText, std::string endText)
    : m_standard(standardOffset), m_start(std::move(startText)), m_end(std::move(endText)),
      m_hasDaylight(!m_start.empty() || !m_end.empty())
{
}

int CRuleClock::OffsetAt(long long utc, bool* atEnd)
{
    if (atEnd)
        *atEnd = false;
    if (!m_hasDaylight)
        return m_standard;
    const long long local = utc + m_standard * 60LL;
    const std::tm date = Utc(local);
    // The key follows the local standard date, e.g. March 2027 gives 2027*12 + 2.
    const int key = (date.tm_year + 1900) * 12 + date.tm_mon;
    auto found = m_periods.find(key);
    if (found == m_periods.end()) {
        const DaylightPeriod period = DaylightPeriodFor(m_start, m_end, date.tm_year + 1900, date.tm_mon + 1);
        // Each month's period is resolved once and its bounds are turned into local standard
        // seconds.
        found = m_periods.emplace(key, Period { period.hasDaylight, LocalSeconds(period.start), LocalSeconds(period.end) }).first;
    }
    const Period& period = found->second;
    // Both bounds are inclusive.
    const bool inside = period.on && period.start <= local && local <= period.end;
    if (atEnd)
        *atEnd = inside && local == period.end;
    return m_standard + (inside ? 60 : 0);
}

long long MismatchedHours(const ZoneRule& rule, const OffsetTimeline& timeline, std::string* spans)
{
    // Texts are passed only when hasDaylight is set, so otherwise the rule is modelled as standard
    // time all year.
    CRuleClock clock(rule.standardOffset, rule.hasDaylight ? rule.startText : std::string(),
                     rule.hasDaylight ? rule.endText : std::string());
    long long count = 0;
    std::vector<std::pair<long long, long long>> runs;
    std::size_t step = 0;
    int real = timeline.steps.empty() ? 0 : timeline.steps.front().second;
    // Samples half an hour after each hour of the window. When the window starts on a whole hour,
    // the samples fall between whole-hour changes rather than on them.
    for (long long t = timeline.Start() + 1800; t < timeline.end; t += 3600) {
        // Steps advance along with t, so real holds the offset at t without rescanning.
        while (step < timeline.steps.size() && timeline.steps[step].first <= t)
            real = timeline.steps[step++].second;
        if (clock.OffsetAt(t) == real)
            continue;
        ++count;
        // Mismatches at most 48 hours apart merge into one run; a larger gap starts a new run.
        if (!runs.empty() && t - runs.back().second <= 2 * 86400)
            runs.back().second = t;
        else
            runs.emplace_back(t, t);
    }
    if (spans) {
        spans->clear();
        for (const auto& [from, to] : runs) {
            if (!spans->empty())
                *spans += ',';
            *spans += Day(from);
            *spans += "..";
            *spans += Day(to);
        }
    }
    return count;
}

ZoneRule FitZoneRule(const ZoneRule& footer, const OffsetTimeline& timeline, long long& mismatched)
{
    // A perfect footer is returned unchanged, including its exact flag and reason.
    mismatched = MismatchedHours(footer, timeline);
    if (mismatched == 0)
        return footer;

    std::vector<ZoneRule> candidates;
    std::set<int> offsets;
    // The set removes duplicate offsets and orders them ascending, which fixes the candidates'
    // order.
    for (const auto& step : timeline.steps)
        offsets.insert(step.second);
    for (int standard : offsets) {
        // Only an offset with another exactly 60 minutes above it can be a daylight standard, e.g.
        // -300 with -240.
        if (!offsets.count(standard + 60))
            continue;
        // Where the window's summer time begins and ends, in local standard time.
        std::vector<std::string> starts;
        std::vector<std::string> ends;
        // The footer's own texts are tried first for its standard offset.
        if (footer.hasDaylight && footer.standardOffset == standard) {
            starts.push_back(footer.startText);
            ends.push_back(footer.endText);
        }
        for (std::size_t i = 0; i < timeline.steps.size(); ++i) {
            if (timeline.steps[i].second != standard + 60)
                continue;
            // Adding the standard offset turns the UTC step time into local standard time at the
            // moment daylight time begins.
            for (std::string& text : TransitionTexts(timeline.steps[i].first + standard * 60LL))
                starts.push_back(std::move(text));
            // Daylight time lasts until the next step, or until the window's end if there is none.
            const long long leaves = i + 1 < timeline.steps.size() ? timeline.steps[i + 1].first : timeline.end;
            for (std::string& text : TransitionTexts(leaves + standard * 60LL))
                ends.push_back(std::move(text));
        }
        for (const std::string& start : starts) {
            for (const std::string& end : ends) {
                ZoneRule rule;
                rule.standardOffset = standard;
                // Identical start and end texts produce a standard-only rule.
                rule.hasDaylight = start != end;
                rule.startText = rule.hasDaylight ? start : std::string();
                rule.endText = rule.hasDaylight ? end : std::string();
                candidates.push_back(rule);
            }
        }
    }
    // Each offset of the window is also tried as the only offset, all year.
    for (int offset : offsets) {
        ZoneRule rule;
        rule.standardOffset = offset;
        candidates.push_back(rule);
    }

    ZoneRule best = footer;
    for (const ZoneRule& candidate : candidates) {
        const long long hours = MismatchedHours(candidate, timeline);
        // A strict comparison keeps the footer on a tie, and otherwise the earlier candidate.
        if (hours < mismatched) {
            mismatched = hours;
            best = candidate;
        }
    }
    return best;
}
