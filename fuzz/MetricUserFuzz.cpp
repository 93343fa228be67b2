// The unit converter's user file data/metricUser.dat.

#include "CUnitCategory.h"
#include "ConverterFiles.h"

#include "CMemBuffer.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    CMemBuffer buffer;
    buffer.attach(reinterpret_cast<const char*>(data), static_cast<unsigned long>(size));
    MetricUser user;
    ReadMetricUser(buffer, user);
    // Whatever the bytes, category and unit must index kCategoryCount and kUnitCounts, and the
    // amount must pass IsAmountText, else the process traps.
    if (user.category < 0 || user.category >= kCategoryCount || user.unit < 0
        || user.unit >= kUnitCounts[std::size_t(user.category)] || !IsAmountText(user.amount))
        __builtin_trap();
    CUnitCategory category;
    category.Select(user.category);
    // The checked indices drive one conversion of 1.0 into unit 0, formatted as text.
    UnitAmountText(category.Convert(1.0, user.unit, 0));
    return 0;
}
