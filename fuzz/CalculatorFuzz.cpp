// Amount texts as the converters load them from their user files (any bytes), then keys:
// the entry stays within its size and nothing reads past a text.

#include "CCalculator.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The first line is the loaded amount, each byte after it a key.
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view amount = input.substr(0, newline);
    CCalculator calculator("Error");
    calculator.LoadText(amount);
    const std::string_view keys = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    for (const char key : keys) {
        switch (key) {
        case 'r': calculator.Reciprocal(); break;
        case 's': calculator.SquareRoot(); break;
        case 'n': calculator.ChangeSign(); break;
        case 'm': calculator.MemoryStore(); break;
        case 'M': calculator.MemoryRecall(); break;
        case 'l': calculator.LoadText(amount); break;
        case 'e': calculator.SetEntry(amount); break;
        case 'a': calculator.Append(amount); break;
        default: calculator.DispatchChar(static_cast<unsigned char>(key)); break;
        }
        if (calculator.Entry().size() > CCalculator::kMaxText || calculator.Memory().size() > CCalculator::kMaxText)
            __builtin_trap();
    }
    return 0;
}
