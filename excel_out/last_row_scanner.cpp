/*
 * Scans a worksheet's XML as it arrives in chunks, finding the last row that holds a cell and
 * adding up the numbers in chosen columns and rows, without building a document tree. feed is a
 * state machine over single characters that collects each tag and passes it to _on_tag, which
 * tracks the surrounding sheet data, row, cell and value; _on_cell decides whether a cell's value
 * counts. The state is kept in members, so a chunk may end inside a tag or a number, but chunks
 * must come in order.
 */
#include "excel_out/last_row_scanner.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

namespace tessavel::excel_out {

namespace {

constexpr std::string_view COMMENT_OPEN = "!--";
constexpr std::string_view CDATA_OPEN = "![CDATA[";

bool _starts(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool _ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

// The local name of a tag's text ("x:row r=\"2\"" gives "row").
std::string_view _local_name(std::string_view tag) {
    // The slash ends a name as well, so the self-closing "sheetData/" gives "sheetData".
    const std::size_t end = tag.find_first_of(" \t\r\n/");
    std::string_view name = tag.substr(0, end);
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of the attribute r, when the tag has one that is a number.
int _row_attribute(std::string_view tag, int fallback) {
    // The leading space keeps names that merely end in r, such as hdr=, from matching. A match
    // without a quoted number behind it is passed over and the search goes on.
    for (std::size_t pos = tag.find(" r="); pos != std::string_view::npos; pos = tag.find(" r=", pos + 1)) {
        const std::size_t open = pos + 3;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
        int value = 0;
        const auto [end, error] = std::from_chars(tag.data() + open + 1, tag.data() + tag.size(), value);
        // The number must reach the matching quote, so "12a" is refused, as is a number too large
        // for an int.
        if (error == std::errc() && end < tag.data() + tag.size() && *end == tag[open]) return value;
    }
    return fallback;
}

// The value of the attribute `name` of a tag, when it has one.
std::optional<std::string_view> _attribute(std::string_view tag, std::string_view name) {
    // With the space in front, a search for t does not match ht=.
    const std::string key = " " + std::string(name) + "=";
    for (std::size_t pos = tag.find(key); pos != std::string_view::npos; pos = tag.find(key, pos + 1)) {
        const std::size_t open = pos + key.size();
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
        // Ends at the same kind of quote that opened the value, so the other kind may stand inside
        // it.
        const std::size_t close = tag.find(tag[open], open + 1);
        if (close == std::string_view::npos) return std::nullopt;
        return tag.substr(open + 1, close - open - 1);
    }
    return std::nullopt;
}

// The column of a cell reference ("AB12" gives 27); -1 when it names none.
int _column_of(std::string_view ref) {
    int column = 0;
    std::size_t letters = 0;
    while (letters < ref.size() && ref[letters] >= 'A' && ref[letters] <= 'Z' && letters < 3) {
        // Letters are digits of base 26 that start at 1: AB is 1 * 26 + 2 = 28, less one for
        // counting from 0. Three letters reach 18278 at most, so the number cannot overflow.
        column = column * 26 + (ref[letters] - 'A' + 1);
        ++letters;
    }
    return letters == 0 ? -1 : column - 1;
}

}  // namespace

// sums_ takes its size from the member, as the argument has been moved from by then; summed_ must
// therefore be declared before sums_ in the class.
LastRowScanner::LastRowScanner(SummedCells summed) : summed_(std::move(summed)), sums_(summed_.columns.size(), 0.0) {}

void LastRowScanner::feed(std::string_view chunk) {
    for (const char c : chunk) {
        switch (state_) {
            case State::text:
                if (c == '<') {
                    state_ = State::tag;
                    pending_.clear();
                } else if (in_value_) {
                    // Appended piece by piece, since a number may be split over two chunks: "12"
                    // and then "34" give 1234.
                    value_ += c;
                }
                break;
            case State::tag:
                // A > inside quotes belongs to an attribute and does not end the tag.
                if (quote_) {
                    if (c == quote_) quote_ = 0;
                } else if (c == '"' || c == '\'') {
                    quote_ = c;
                } else if (c == '>') {
                    _on_tag(pending_);
                    state_ = State::text;
                    break;
                }
                pending_ += c;
                if (pending_.front() == '?') {
                    state_ = State::declaration;
                } else if (pending_.front() == '!') {
                    // While pending_ could still become either opening, as "!" or "![CD" could,
                    // the state stays at tag and the next character decides.
                    if (pending_ == COMMENT_OPEN) {
                        state_ = State::comment;
                    } else if (pending_ == CDATA_OPEN) {
                        state_ = State::cdata;
                    } else if (!_starts(COMMENT_OPEN, pending_) && !_starts(CDATA_OPEN, pending_)) {
                        state_ = State::declaration;
                    }
                }
                break;
            case State::comment:
            case State::cdata:
            case State::declaration:
                pending_ += c;
                // Comments and CDATA end only at their full closing mark, so a lone > or a tag
                // inside them is not taken for markup.
                if ((state_ == State::comment && c == '>' && _ends_with(pending_, "-->")) ||
                    (state_ == State::cdata && c == '>' && _ends_with(pending_, "]]>")) ||
                    (state_ == State::declaration && c == '>')) {
                    state_ = State::text;
                }
                break;
        }
    }
}

void LastRowScanner::_on_tag(std::string_view tag) {
    // The text is empty for "<>", so both tests look before they touch the first or last
    // character.
    const bool closing = !tag.empty() && tag.front() == '/';
    const bool self_closing = !tag.empty() && tag.back() == '/';
    const std::string_view name = _local_name(closing ? tag.substr(1) : tag);
    if (name == "sheetData") {
        // A self-closing sheetData has no closing tag to follow, so it must not switch the row
        // handling on.
        in_sheet_data_ = !closing && !self_closing;
    } else if (in_sheet_data_ && name == "row") {
        if (closing) {
            // Whether a row held a cell is known only at its end; rows without one do not count.
            // The maximum keeps the result right when rows come out of order.
            if (row_has_cell_) last_row_ = std::max(last_row_, row_);
            in_row_ = false;
        } else {
            // A row without a number follows the one before; saturating keeps a damaged
            // r="2147483647" from overflowing.
            row_ = _row_attribute(tag, row_ < std::numeric_limits<int>::max() ? row_ + 1 : row_);
            in_row_ = !self_closing;
            row_has_cell_ = false;
        }
    } else if (in_row_ && name == "c") {
        if (!closing) {
            // A self-closing cell, blank but perhaps styled, still makes its row count, though it
            // has no value to add.
            row_has_cell_ = true;
            _on_cell(tag, self_closing);
        } else {
            // Forgets the column, so that a <v> outside a cell is not added to it.
            summed_index_ = -1;
        }
    } else if (summed_index_ >= 0 && name == "v") {
        if (!closing && !self_closing) {
            in_value_ = true;
            value_.clear();
        } else if (closing && in_value_) {
            in_value_ = false;
            double number = 0;
            const auto [end, error] = std::from_chars(value_.data(), value_.data() + value_.size(), number);
            // The text must be a number from end to end; anything else, an empty value included,
            // adds nothing.
            if (error == std::errc() && end == value_.data() + value_.size()) {
                sums_[static_cast<std::size_t>(summed_index_)] += number;
            }
        }
    }
}

// A number cell of a summed column within the summed rows has its <v> added up.
void LastRowScanner::_on_cell(std::string_view tag, bool self_closing) {
    // Cleared first, so that each early return below leaves the cell out of the sums.
    summed_index_ = -1;
    if (self_closing || summed_.columns.empty() || row_ < summed_.first_row || row_ > summed_.last_row) return;
    const std::optional<std::string_view> type = _attribute(tag, "t");
    // A cell without a type is a number by default. A shared string must be kept out, because its
    // <v> holds an index into the string table.
    if (type && *type != "n") return;
    const std::optional<std::string_view> ref = _attribute(tag, "r");
    if (!ref) return;
    const int column = _column_of(*ref);
    for (std::size_t i = 0; i < summed_.columns.size(); ++i) {
        // The columns asked for should be distinct: one index is kept per cell, so a column listed
        // twice is summed in its last place only.
        if (summed_.columns[i] == column) summed_index_ = static_cast<int>(i);
    }
}

}  // namespace tessavel::excel_out
