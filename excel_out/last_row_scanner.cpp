/*
 * Finds the last sheet row with a cell by running a small state machine over the XML, one
 * character at a time. feed() gathers the markup between angle brackets and passes finished tags
 * to _on_tag, which tracks whether the scan is inside the sheet data and inside a row. All state
 * lives in members, so a tag may be split between two chunks. Cell text is not stored, which keeps
 * memory down to the longest single piece of markup.
 */
#include "excel_out/last_row_scanner.h"

#include <algorithm>
#include <charconv>

namespace tessavel::excel_out {

namespace {

// Both openings are written without the leading angle bracket, because pending_ starts after it.
constexpr std::string_view COMMENT_OPEN = "!--";
constexpr std::string_view CDATA_OPEN = "![CDATA[";

bool _starts(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

bool _ends_with(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && std::string_view(s).substr(s.size() - end.size()) == end;
}

// The local name of a tag's text ("x:row r=\"2\"" gives "row").
std::string_view _local_name(std::string_view tag) {
    // The slash ends the name too, so "row/" gives "row". The slash at the front of a closing tag
    // must be cut off by the caller, or the name would be empty.
    const std::size_t end = tag.find_first_of(" \t\r\n/");
    std::string_view name = tag.substr(0, end);
    const std::size_t colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

// The value of the attribute r, when the tag has one that is a number.
int _row_attribute(std::string_view tag, int fallback) {
    // The leading space keeps the search from matching the end of a longer attribute name.
    for (std::size_t pos = tag.find(" r="); pos != std::string_view::npos; pos = tag.find(" r=", pos + 1)) {
        const std::size_t open = pos + 3;
        if (open >= tag.size() || (tag[open] != '"' && tag[open] != '\'')) continue;
        int value = 0;
        const auto [end, error] = std::from_chars(tag.data() + open + 1, tag.data() + tag.size(), value);
        // The number must reach the matching quote: "12" is accepted, while "12a" is passed over
        // and the search goes on.
        if (error == std::errc() && end < tag.data() + tag.size() && *end == tag[open]) return value;
    }
    return fallback;
}

}  // namespace

void LastRowScanner::feed(std::string_view chunk) {
    for (const char c : chunk) {
        switch (state_) {
            case State::text:
                if (c == '<') {
                    state_ = State::tag;
                    pending_.clear();
                }
                break;
            case State::tag:
                // Inside quotes a ">" is part of the attribute value and does not end the tag.
                if (quote_) {
                    if (c == quote_) quote_ = 0;
                } else if (c == '"' || c == '\'') {
                    quote_ = c;
                } else if (c == '>') {
                    _on_tag(pending_);
                    state_ = State::text;
                    // Leaves the switch before the ">" is appended, since the finished tag needs
                    // no further sorting.
                    break;
                }
                pending_ += c;
                if (pending_.front() == '?') {
                    state_ = State::declaration;
                } else if (pending_.front() == '!') {
                    // The kind of markup may still be open: "!-" can become a comment, so the
                    // state stays at tag. "!D" begins neither opening and is treated as a
                    // declaration.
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
                // The closing characters are looked for in pending_, not in the chunk, so they are
                // also found when a chunk ends between them.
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
    const bool closing = !tag.empty() && tag.front() == '/';
    const bool self_closing = !tag.empty() && tag.back() == '/';
    const std::string_view name = _local_name(closing ? tag.substr(1) : tag);
    if (name == "sheetData") {
        // A self-closing sheetData holds no rows and has no closing tag to reset the flag.
        in_sheet_data_ = !closing && !self_closing;
    } else if (in_sheet_data_ && name == "row") {
        if (closing) {
            // Counted at the closing tag, when it is known whether the row held a cell. With a
            // cell in row 2 and an empty row 9, the result stays 2. The max allows for rows out of
            // order.
            if (row_has_cell_) last_row_ = std::max(last_row_, row_);
            in_row_ = false;
        } else {
            // A row without a number follows the one before it: after row 4 it is row 5, and the
            // first is row 1.
            row_ = _row_attribute(tag, row_ + 1);
            in_row_ = !self_closing;
            row_has_cell_ = false;
        }
    } else if (in_row_ && name == "c" && !closing) {
        // A cell element counts even when it has no value.
        row_has_cell_ = true;
    }
}

}  // namespace tessavel::excel_out
