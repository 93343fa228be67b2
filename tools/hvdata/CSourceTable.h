#pragma once
// One TSV file of data/src: a header line naming the columns, then one row per line, cells
// separated by tabs (UTF-8, no quoting).

#include <string>
#include <string_view>
#include <vector>

class CSourceTable {
public:
    // False when the file cannot be read or lacks one of `columns`, with `error` set.
    bool Load(const std::string& path, const std::vector<std::string>& columns, std::string& error);

    std::size_t RowCount() const { return m_rows.size(); }
    // The cell of row `row` in column `column` (an index into the `columns` given to Load);
    // empty when the row is short.
    const std::string& Cell(std::size_t row, std::size_t column) const;

private:
    std::vector<std::vector<std::string>> m_rows; // cells in the order of Load's `columns`
};
