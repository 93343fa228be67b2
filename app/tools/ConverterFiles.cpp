/*
 * Locates, reads and writes the converters' data files on top of CMemBuffer. Each reader starts at
 * offset 0 of a buffer the caller has filled, for example through CMappedFile::Open. It first
 * resets its output to the defaults and checks the buffer's overrun flag after each group of
 * reads, so a short file yields defaults rather than partly read values. Each writer builds a
 * fresh buffer in the field order its reader expects and passes it to Save. IsAmountText is the
 * single check every amount passes, both when it is read back from a file and when it is taken
 * from a shown row.
 */
#include "ConverterFiles.h"

#include "CUnitCategory.h"

#include "CMemBuffer.h"

#include "platform/Files.h"
#include "platform/Module.h"

namespace {

// Writes only the bytes written so far, up to the current position. An empty path fails before
// anything is saved.
bool Save(const std::wstring& path, CMemBuffer& buffer)
{
    return !path.empty() && buffer.save_buffer(path.c_str(), int(buffer.currPosition()));
}

}

std::wstring CurrencyRatesPath()
{
    return Device::ReadFilePath(L"data/currency.dat");
}

std::wstring CurrencyUserPath()
{
    return Device::UserFilePath(L"data/currencyUser.dat");
}

std::wstring MetricUserPath()
{
    return Device::UserFilePath(L"data/metricUser.dat");
}

bool IsAmountText(const std::string& text)
{
    if (text.empty() || text.size() > kMaxAmountText)
        return false;
    // A leading minus is skipped, so "-" alone has no digit and fails.
    std::size_t i = text[0] == '-' ? 1 : 0;
    bool digit = false, point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return false;
        }
    }
    return digit;
}

std::string AmountToLoad(const std::wstring& shown)
{
    const std::string text = Device::ToUtf8(shown);
    return IsAmountText(text) ? text : "0";
}

bool ReadCurrencyUser(CMemBuffer& buffer, CurrencyUser& user)
{
    user = CurrencyUser {};
    buffer.set_offset(0);
    const unsigned count = buffer.read_uint();
    // A file too short for the count overruns here, and `user` keeps its defaults.
    if (buffer.overrun())
        return false;
    // Each code takes at least its length byte: the bytes bound the loop, not the count.
    for (unsigned i = 0; i < count; ++i) {
        std::string code = buffer.read_string();
        if (buffer.overrun()) {
            user = CurrencyUser {};
            return false;
        }
        user.codes.push_back(std::move(code));
    }
    const int selected = buffer.read_int();
    const std::string amount = buffer.read_string();
    if (buffer.overrun())
        return true; // the codes alone: no row selected
    // A row index outside the codes becomes -1, for example 3 with three codes. The amount then
    // stays "1.00" even when the stored one is valid.
    user.selected = selected >= 0 && std::size_t(selected) < user.codes.size() ? selected : -1;
    if (user.selected >= 0 && IsAmountText(amount))
        user.amount = amount;
    return true;
}

bool WriteCurrencyUser(const std::wstring& path, const CurrencyUser& user)
{
    CMemBuffer buffer;
    buffer.write_uint(unsigned(user.codes.size()));
    for (const std::string& code : user.codes)
        buffer.write_string(code.substr(0, 255).c_str());
    buffer.write_int(user.selected);
    buffer.write_string(user.selected >= 0 ? user.amount.substr(0, kMaxAmountText).c_str() : "1.00");
    return Save(path, buffer);
}

bool ReadMetricUser(CMemBuffer& buffer, MetricUser& user)
{
    user = MetricUser {};
    buffer.set_offset(0);
    const int category = buffer.read_int();
    const int unit = buffer.read_int();
    if (buffer.overrun())
        return false;
    // kCategoryCount and kUnitCounts bound the indexes. An out-of-range category leaves both
    // fields at 0, and the unit is then not looked at.
    if (category >= 0 && category < kCategoryCount) {
        user.category = category;
        user.unit = unit >= 0 && unit < kUnitCounts[std::size_t(category)] ? unit : 0;
    }
    const std::string amount = buffer.read_string();
    if (!buffer.overrun() && IsAmountText(amount))
        user.amount = amount;
    return true;
}

bool WriteMetricUser(const std::wstring& path, const MetricUser& user)
{
    CMemBuffer buffer;
    buffer.write_int(user.category);
    buffer.write_int(user.unit);
    buffer.write_string(user.unit >= 0 ? user.amount.substr(0, kMaxAmountText).c_str() : "1.00");
    return Save(path, buffer);
}

CMappedFile::~CMappedFile()
{
    if (m_view)
        UnmapViewOfFile(m_view);
}

bool CMappedFile::Open(const std::wstring& path, const wchar_t* name, CMemBuffer& buffer)
{
    // An object maps at most one file, so a second Open while a view is held fails.
    if (path.empty() || m_view)
        return false;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD high = 0;
    // A file of 4 GiB or more sets `high` and is not mapped.
    const DWORD length = GetFileSize(file, &high);
    // An empty file cannot be mapped: it counts as missing.
    HANDLE mapping = length != INVALID_FILE_SIZE && length > 0 && high == 0
        ? CreateFileMappingW(file, nullptr, PAGE_READONLY, 0, 0, name)
        : nullptr;
    m_view = mapping ? MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0) : nullptr;
    // Closing the mapping and file handles here does not unmap the view. The view keeps the
    // mapping alive until UnmapViewOfFile in the destructor.
    if (mapping)
        CloseHandle(mapping);
    CloseHandle(file);
    if (!m_view)
        return false;
    buffer.attach(static_cast<const char*>(m_view), length);
    return true;
}
