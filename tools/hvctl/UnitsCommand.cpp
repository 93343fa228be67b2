// hvctl units CATEGORY UNIT AMOUNT: every unit of a category with the amount converted
// from one of them, as the unit converter shows them.

#include "Commands.h"

#include "CCalculator.h"
#include "CUnitCategory.h"
#include "Program.h"
#include "ProgramGlobals.h"
#include "ProgramResources.h"

#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Resources.h"

#include <cstdio>
#include <cctype>
#include <cstdlib>

namespace {

// A whole number in [0, limit), or -1.
int Index(const std::string& text, int limit)
{
    // Accepts only decimal text that strtol reads to its end: with limit 9, "3" gives 3, while
    // "3x", "", "-1" and "9" give -1.
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && value >= 0 && value < limit ? int(value) : -1;
}

}

// Returns a copy in which each word like "-40" or "-.5" becomes "0", so CheckArguments does not
// take a negative AMOUNT for an option; RunUnits still reads the original words.
Arguments AmountsAsWords(const Arguments& args)
{
    // A negative amount ("-40") is a word here, not an option.
    Arguments words = args;
    for (std::string& word : words) {
        if (word.size() > 1 && word[0] == '-' && (std::isdigit(static_cast<unsigned char>(word[1])) || word[1] == '.'))
            word = "0";
    }
    return words;
}

// Installs the program's resource pack and the language library for the user's UI language; the
// LoadText calls in RunUnits come after this.
void UseProgramStrings()
{
    std::size_t size = 0;
    const unsigned char* pack = ProgramResourcePack(&size);
    Device::SetProgramResources(pack, size);
    SetResourceInstance(LoadLanguageLibrary(WORD(GetUserDefaultUILanguage())));
}

int RunUnits(const Arguments& args)
{
    // A non-negative status from CheckArguments becomes the exit status; a negative one lets the
    // command go on.
    if (const int status = CheckArguments(AmountsAsWords(args), "units", {}, 3); status >= 0)
        return status;
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: hvctl %s\n", CommandUsage("units"));
        return 2;
    }
    const int index = Index(args[0], kCategoryCount);
    if (index < 0) {
        std::fprintf(stderr, "hvctl units: CATEGORY is 0 to %d\n", kCategoryCount - 1);
        return 2;
    }
    CUnitCategory category;
    category.Select(index);
    // UNIT is checked against the unit count of the category just selected, so Select must come
    // before this.
    const int from = Index(args[1], category.UnitCount());
    if (from < 0) {
        std::fprintf(stderr, "hvctl units: category %d has units 0 to %d\n", index, category.UnitCount() - 1);
        return 2;
    }
    UseProgramStrings();
    const double value = CCalculator::ReadNumber(args[2]);
    std::printf("%s\n", Device::ToUtf8(LoadText(CUnitCategory::CategoryNameId(index))).c_str());
    // Prints one tab-separated line per unit, including the source unit: its index, its name and
    // abbreviation, and AMOUNT converted from unit `from`.
    for (int unit = 0; unit < category.UnitCount(); ++unit) {
        std::printf("%d\t%s %s\t%s\n", unit, Device::ToUtf8(LoadText(category.NameId(unit))).c_str(),
                    Device::ToUtf8(LoadText(category.AbbreviationId(unit))).c_str(),
                    Device::ToUtf8(UnitAmountText(category.Convert(value, from, unit))).c_str());
    }
    return 0;
}
