#pragma once
// libxlsxwriter prints numbers with 16 significant digits ("%.16G", in the process's locale),
// which does not hold every double: 0.1 + 0.2 would be stored as 0.3. The cells whose printed
// text would not read back as the same double are noted while writing and rewritten in the
// saved file with the shortest text that does.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace tessavel::excel_out {

struct NumberFix {
    std::string ref;   ///< "G2"
    std::string text;  ///< the value's shortest exact text
};

class ExactNumbers {
public:
    /// Notes the cell when libxlsxwriter's text for `value` would not read back exactly.
    /// `sheet_index` counts the sheets in the order they were added, from 0.
    void note(int sheet_index, int row, int column, double value);

    bool empty() const { return fixes_.empty(); }

    /// Rewrites the noted cells' values in the saved workbook. Throws ExcelError.
    void apply(const std::filesystem::path& xlsx) const;

private:
    std::map<int, std::vector<NumberFix>> fixes_;  // by sheet index, in writing order
};

}  // namespace tessavel::excel_out
