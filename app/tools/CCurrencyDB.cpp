/*
 * Holds the rate records read from the currency data file and converts amounts between any two of
 * them through the base currency. It also formats amounts, dates and picker lines for the currency
 * page. Every load starts with Free, so a failed load leaves no records.
 */
#include "CCurrencyDB.h"

#include "ConverterFiles.h"

#include "CMemBuffer.h"
#include "NameText.h"

#include "platform/Locale.h"
#include "platform/Module.h"
#include "platform/Clock.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

bool CCurrencyDB::Load()
{
    return LoadFile(CurrencyRatesPath());
}

bool CCurrencyDB::LoadFile(const std::wstring& path)
{
    Free();
    CMemBuffer buffer;
    CMappedFile file;
    if (!file.Open(path, L"currencyDB", buffer))
        return false;
    return ReadCurrencyRates(buffer, m_records, m_base);
}

void CCurrencyDB::Free()
{
    m_records.clear();
    m_base = 0;
}

int CCurrencyDB::Find(const std::string& code) const
{
    for (std::size_t i = 0; i < m_records.size(); ++i) {
        if (m_records[i].code == code)
            return int(i);
    }
    return -1;
}

// Indexes outside the records are not usable. The base is usable whatever its stored rate.
bool CCurrencyDB::Usable(int index) const
{
    if (index < 0 || index >= Count())
        return false;
    if (unsigned(index) == m_base)
        return true;
    const float rate = m_records[std::size_t(index)].rate;
    return std::isfinite(rate) && rate > 0;
}

// Rates are per base unit, so an amount is divided into base units and then multiplied by the
// target's rate: from rate 2 to rate 3, an amount of 4 gives (4 / 2) × 3 = 6. When converting from
// or to the base, one of the two steps is skipped, and base to base returns the amount untouched.
float CCurrencyDB::Convert(int from, int to, float amount) const
{
    if (!Usable(from) || !Usable(to))
        return std::numeric_limits<float>::quiet_NaN();
    const int base = int(m_base);
    const float rateFrom = m_records[std::size_t(from)].rate;
    const float rateTo = m_records[std::size_t(to)].rate;
    if (from == base)
        return to == base ? amount : rateTo * amount;
    if (to == base)
        return amount / rateFrom;
    return (amount / rateFrom) * rateTo;
}

std::wstring CurrencyAmountText(float amount)
{
    if (!std::isfinite(amount))
        return L"\u2014";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", double(amount));
    // Past kMaxAmountText characters the text falls back to six significant digits in %g form.
    // Either text is plain ASCII, so each byte widens to one wide character.
    if (std::strlen(text) > kMaxAmountText)
        std::snprintf(text, sizeof text, "%.6g", double(amount));
    return std::wstring(text, text + std::strlen(text));
}

std::wstring CurrencyDateText(std::uint64_t fileTime)
{
    // The 64-bit file time is split into FILETIME's low and high 32-bit halves. A failed
    // conversion or format gives an empty text.
    const FILETIME time { DWORD(fileTime & 0xFFFFFFFFu), DWORD(fileTime >> 32) };
    SYSTEMTIME date {};
    WCHAR text[20] = {};
    if (!FileTimeToSystemTime(&time, &date) || !GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, L"MMM dd yyyy'", text, 20))
        return {};
    return text;
}

std::wstring CurrencyPickerText(const CurrencyRecord& record)
{
    return Device::FromUtf8(StoredTextToUtf8(record.code)) + L"  " + Device::FromUtf8(StoredTextToUtf8(record.name));
}
