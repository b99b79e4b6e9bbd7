#pragma once
// The highest row number that holds a cell, found in one pass over a sheet's XML fed in chunks
// of any size, so that the count of a large sheet needs no document tree in memory.

#include <string>
#include <string_view>

namespace tessavel::excel_out {

class LastRowScanner {
public:
    void feed(std::string_view chunk);
    /// 0 when no row holds a cell.
    int last_row() const { return last_row_; }

private:
    enum class State { text, tag, comment, cdata, declaration };
    void _on_tag(std::string_view tag);

    State state_ = State::text;
    std::string pending_;  // the markup being collected
    char quote_ = 0;       // inside an attribute value of a tag
    bool in_sheet_data_ = false;
    bool in_row_ = false;
    bool row_has_cell_ = false;
    int row_ = 0;
    int last_row_ = 0;
};

}  // namespace tessavel::excel_out
