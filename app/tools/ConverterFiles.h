#pragma once
// The converters' files: the rates data/currency.dat (read only) and the user's choices
// data/currencyUser.dat and data/metricUser.dat. Reading never trusts the bytes: every
// count, index and amount text is checked, and what does not pass falls back to a default.
// Saving goes through CMemBuffer::save_buffer (a temporary file renamed over the old one).
//
// data/currencyUser.dat: count (u32), count codes (strings, row order), the selected row
// (i32, -1 for none), the amount (string, "1.00" when no row is selected).
// data/metricUser.dat: the category (i32, 0..8), the selected unit (i32), the amount (string).

#include <string>
#include <vector>

class CMemBuffer;

// Where each file lives; the one place that names it. The user's files are in the user's
// folder when the program folder is read-only; the rates are read from an update there first.
std::wstring CurrencyRatesPath();
std::wstring CurrencyUserPath();
std::wstring MetricUserPath();

// At most this many characters of an amount are kept ("123456.78").
constexpr std::size_t kMaxAmountText = 19;

// Whether `text` is an amount the user file may hand to the calculator: 1 to 19 characters,
// an optional "-", digits with at most one ".", and at least one digit ("12.50", "-3", "0.").
bool IsAmountText(const std::string& text);

// A row's shown amount as the calculator takes it: itself when it is an amount, else "0"
// (a row that shows "—").
std::string AmountToLoad(const std::wstring& shown);

struct CurrencyUser {
    std::vector<std::string> codes;
    int selected { -1 };
    std::string amount { "1.00" };
};

struct MetricUser {
    int category { 0 };
    int unit { 0 };
    std::string amount { "1.00" };
};

// Reads from the buffer's start. False (and `user` at its defaults) when the file is empty
// or its codes are cut short; a damaged amount alone becomes "1.00" and a selection outside
// the codes none.
bool ReadCurrencyUser(CMemBuffer& buffer, CurrencyUser& user);
bool WriteCurrencyUser(const std::wstring& path, const CurrencyUser& user);

// Reads from the buffer's start. A category outside 0..8 gives category 0 and unit 0, a
// unit outside the category's units unit 0, a damaged or missing amount "1.00". False when
// the file holds not even the two indexes (all defaults then).
bool ReadMetricUser(CMemBuffer& buffer, MetricUser& user);
bool WriteMetricUser(const std::wstring& path, const MetricUser& user);

// A whole file mapped read only (a file of length 0 counts as missing); the buffer reads
// the mapping in place and is valid while the object lives.
class CMappedFile {
public:
    CMappedFile() = default;
    ~CMappedFile();
    CMappedFile(const CMappedFile&) = delete;
    CMappedFile& operator=(const CMappedFile&) = delete;

    // `name`: the mapping's name ("currencyUser").
    bool Open(const std::wstring& path, const wchar_t* name, CMemBuffer& buffer);

private:
    const void* m_view { nullptr };
};
