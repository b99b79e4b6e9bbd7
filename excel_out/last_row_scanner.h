#pragma once
// The highest row number that holds a cell, and the sums of the numbers of chosen columns,
// found in one pass over a sheet's XML fed in chunks of any size, so that the count and the
// sums of a large sheet need no document tree in memory.

#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace tessavel::excel_out {

/// The cells whose numbers are added up: those of `columns` (0 is A) in the rows from
/// `first_row` to `last_row` (numbered from 1, both included).
struct SummedCells {
    std::vector<int> columns;
    int first_row = 1;
    int last_row = std::numeric_limits<int>::max();
};

class LastRowScanner {
public:
    LastRowScanner() = default;
    explicit LastRowScanner(SummedCells summed);

    void feed(std::string_view chunk);
    /// 0 when no row holds a cell.
    int last_row() const { return last_row_; }
    /// The sum of each summed column, in the order given; a text or an empty cell adds nothing.
    const std::vector<double>& sums() const { return sums_; }

private:
    enum class State { text, tag, comment, cdata, declaration };
    void _on_tag(std::string_view tag);
    void _on_cell(std::string_view tag, bool self_closing);

    State state_ = State::text;
    std::string pending_;  // the markup being collected
    char quote_ = 0;       // inside an attribute value of a tag
    bool in_sheet_data_ = false;
    bool in_row_ = false;
    bool row_has_cell_ = false;
    int row_ = 0;
    int last_row_ = 0;
    SummedCells summed_;
    std::vector<double> sums_;
    int summed_index_ = -1;  // of the cell being read, in summed_.columns; -1 when not summed
    bool in_value_ = false;
    std::string value_;
};

}  // namespace tessavel::excel_out
