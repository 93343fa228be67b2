// hvctl calc "KEYS": the converters' calculator driven by keypad labels, one line per key
// (the label and the entry text after it), then the final display alone.

#include "Commands.h"

#include "CCalculator.h"
#include "CalculatorKeys.h"

#include "platform/Module.h"

#include <cstdio>
#include <sstream>

int RunCalc(const Arguments& args)
{
    // The keys are one argument that may begin with "-" ("- 3 ="), so only a lone help
    // option or a count of arguments other than one goes through the usual check.
    if (args.size() != 1 || args[0] == "--help" || args[0] == "-h") {
        const int status = CheckArguments(args, "calc", {}, 1);
        if (status >= 0)
            return status;
    }
    const std::string keys = args.empty() ? std::string() : args[0];
    std::vector<std::string> labels;
    std::istringstream words(keys);
    for (std::string label; words >> label;)
        labels.push_back(label);

    // Every label is checked before the first key acts.
    CCalculator probe;
    for (const std::string& label : labels) {
        if (!PressCalculatorLabel(probe, Device::FromUtf8(label))) {
            std::fprintf(stderr, "hvctl calc: unknown key %s\nusage: hvctl %s\n", label.c_str(), CommandUsage("calc"));
            return 2;
        }
    }
    CCalculator calculator;
    for (const std::string& label : labels) {
        PressCalculatorLabel(calculator, Device::FromUtf8(label));
        std::printf("%s\t%s\n", label.c_str(), calculator.Entry().c_str());
    }
    std::printf("%s\n", calculator.Entry().c_str());
    return 0;
}
