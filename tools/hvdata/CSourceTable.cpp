/*
 * Reads a tab-separated file into rows that hold only the requested columns. Load maps each
 * requested name to its first position in the header, splits each following line with SplitTabs
 * and keeps the cells at those positions. Cell reads a cell back by the index of its column name
 * in the request.
 */
#include "CSourceTable.h"

#include <fstream>

namespace {

// Every tab ends a cell, so "a\t\tb" gives "a", "" and "b", and an empty line gives one empty
// cell.
std::vector<std::string> SplitTabs(const std::string& line)
{
    std::vector<std::string> cells;
    std::size_t from = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', from);
        cells.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
        if (tab == std::string::npos)
            return cells;
        from = tab + 1;
    }
}

}

bool CSourceTable::Load(const std::string& path, const std::vector<std::string>& columns, std::string& error)
{
    m_rows.clear();
    std::ifstream file(path, std::ios::binary);
    std::string line;
    if (!file || !std::getline(file, line)) {
        error = path + ": cannot be read";
        return false;
    }
    const std::vector<std::string> header = SplitTabs(line);
    std::vector<std::size_t> positions;
    for (const std::string& column : columns) {
        std::size_t k = 0;
        while (k < header.size() && header[k] != column)
            ++k;
        if (k == header.size()) {
            error = path + ": no column \"" + column + "\"";
            return false;
        }
        positions.push_back(k);
    }
    // A trailing '\r' is dropped and blank lines are skipped; a line too short for a column gets
    // an empty cell there.
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        const std::vector<std::string> cells = SplitTabs(line);
        std::vector<std::string> row;
        for (std::size_t k : positions)
            row.push_back(k < cells.size() ? cells[k] : std::string());
        m_rows.push_back(std::move(row));
    }
    return true;
}

const std::string& CSourceTable::Cell(std::size_t row, std::size_t column) const
{
    static const std::string empty;
    // row must be below RowCount; only the column is range-checked.
    const std::vector<std::string>& cells = m_rows[row];
    return column < cells.size() ? cells[column] : empty;
}
