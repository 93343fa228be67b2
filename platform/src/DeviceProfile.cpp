/*
 * Holds the process's device profile. A built-in table lists screen sizes and platform types, and
 * each non-square entry is also offered as a landscape copy with width and height swapped. The
 * current profile lives behind a mutex: CurrentProfile picks it lazily from HORAVISTA_DEVICE,
 * falling back to pocketpc-vga when that is unset or unknown, and SelectProfile can replace it
 * later. Choosing a profile also sets its UI language and locale from the environment whenever
 * ChooseLanguage yields a nonzero value.
 */
#include "platform/DeviceProfile.h"

#include "platform/Locale.h"

#include <cstdlib>
#include <mutex>

namespace {

std::vector<DeviceProfile> BuiltIn()
{
    std::vector<DeviceProfile> portrait = {
        { "pocketpc-qvga", L"PocketPC", 240, 320, 96 },
        { "pocketpc-vga", L"PocketPC", 480, 640, 192 },
        { "pocketpc-wvga", L"PocketPC", 480, 800, 192 },
        { "pocketpc-square", L"PocketPC", 480, 480, 192 },
        { "smartphone-qvga", L"SmartPhone", 240, 320, 131 },
    };
    std::vector<DeviceProfile> all;
    for (const DeviceProfile& p : portrait) {
        all.push_back(p);
        // The square entry gets no landscape twin, so the five entries here make nine profiles.
        if (p.width != p.height) {
            DeviceProfile landscape = p;
            landscape.name += "-landscape";
            landscape.width = p.height;
            landscape.height = p.width;
            all.push_back(landscape);
        }
    }
    // A phone-edition device has its own keypad; touch-screen ones have none by default.
    for (DeviceProfile& p : all)
        p.hasKeyboard = p.platformType == L"SmartPhone";
    return all;
}

struct Current {
    std::mutex lock;
    bool chosen { false };
    DeviceProfile profile;
};

Current& State()
{
    static Current current;
    return current;
}

bool Choose(Current& current, const std::string& name)
{
    // The table is rebuilt on each call. An unknown name leaves the current profile untouched and
    // returns false.
    for (const DeviceProfile& p : BuiltIn()) {
        if (p.name == name) {
            current.profile = p;
            current.chosen = true;
            const DWORD lcid = ChooseLanguage(std::getenv("HORAVISTA_LANG"), std::getenv("LC_ALL"),
                                              std::getenv("LC_MESSAGES"), std::getenv("LANG"));
            // Zero leaves the language and locale from the table.
            if (lcid) {
                current.profile.uiLanguage = lcid;
                current.profile.locale = lcid;
            }
            return true;
        }
    }
    return false;
}

}

const DeviceProfile& CurrentProfile()
{
    Current& current = State();
    std::lock_guard guard(current.lock);
    if (!current.chosen) {
        const char* name = std::getenv("HORAVISTA_DEVICE");
        if (!name || !Choose(current, name))
            Choose(current, "pocketpc-vga");
    }
    // The reference points at the shared state, so a later SelectProfile changes what it shows.
    return current.profile;
}

bool SelectProfile(const std::string& name)
{
    Current& current = State();
    std::lock_guard guard(current.lock);
    return Choose(current, name);
}

std::vector<std::string> ProfileNames()
{
    std::vector<std::string> names;
    for (const DeviceProfile& p : BuiltIn())
        names.push_back(p.name);
    return names;
}

DWORD ChooseLanguage(const char* horavistaLang, const char* lcAll, const char* lcMessages, const char* lang)
{
    if (horavistaLang && *horavistaLang) {
        // Base 0 accepts decimal, 0x-prefixed hex or octal, so "0x0409" gives 1033. Zero or values
        // above 0xFFFF fall through to the POSIX variables.
        const unsigned long lcid = std::strtoul(horavistaLang, nullptr, 0);
        if (lcid > 0 && lcid <= 0xFFFF)
            return DWORD(lcid);
    }
    // LC_ALL comes first, then LC_MESSAGES, then LANG; the first non-empty one's result is
    // returned even when it is 0.
    for (const char* locale : { lcAll, lcMessages, lang }) {
        if (locale && *locale)
            return Device::LcidOfPosixLocale(locale); // the first one set decides, C included
    }
    return 0;
}
