/*
 * Reads an xlsx workbook through its zip archive: sheet names, cells, layout, styles and column
 * sums. The constructor resolves each sheet name to a part of the archive through the workbook's
 * relationships; later calls look the part up there and read it from the archive anew. From then
 * on there are two paths: last_row_number and column_sums stream the part through a
 * LastRowScanner, while sheet and style load whole parts into pugixml trees. A cell's style number
 * from sheet is the index that style expects.
 */
#include "excel_out/workbook_reader.h"

#include <zip.h>

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "common/error.h"
#include "common/utf8_path.h"
#include "excel_out/last_row_scanner.h"
#include "excel_out/xlsx_text.h"

namespace tessavel::excel_out {
namespace fs = std::filesystem;

namespace {

constexpr int MAX_COLUMNS = 16384;  // XFD

// 64 KiB for one read, which bounds the buffer whatever the size of the part.
constexpr std::size_t CHUNK = 1 << 16;

// Calls `consume` with the part's bytes chunk by chunk; false when there is no such part.
template <typename Consume>
bool _read_part(zip_t* archive, const std::string& name, Consume&& consume) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    // A failed stat counts as an absent part and leaves the decision to the caller; a part that is
    // listed but cannot be opened or read throws instead.
    if (zip_stat(archive, name.c_str(), 0, &stat) != 0) return false;
    const ZipFilePtr file(zip_fopen(archive, name.c_str(), 0));
    if (!file) throw ExcelError("无法读取工作簿中的「" + name + "」：" + zip_strerror(archive));
    std::string chunk(CHUNK, '\0');
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), chunk.data(), chunk.size());
        if (got < 0) throw ExcelError("无法读取工作簿中的「" + name + "」：" + zip_file_strerror(file.get()));
        if (got == 0) return true;
        // The view points into the buffer that the next read overwrites, so the consumer must copy
        // whatever it keeps.
        consume(std::string_view(chunk.data(), static_cast<std::size_t>(got)));
    }
}

// load_buffer parses a copy of its own, so the tree does not depend on `xml` afterwards. Empty
// input is an error here, so a caller for which an absent part is acceptable must test for it
// first.
pugi::xml_document _parse(const std::string& xml, const std::string& part) {
    pugi::xml_document doc;
    const pugi::xml_parse_result result = doc.load_buffer(xml.data(), xml.size());
    if (!result) throw ExcelError("工作簿中的「" + part + "」不是有效的 XML：" + result.description());
    return doc;
}

// The relationship id of a <sheet>, whatever prefix the file gives its namespace.
std::string _relationship_id(const pugi::xml_node& sheet) {
    for (const pugi::xml_attribute& attr : sheet.attributes()) {
        const std::string_view name = attr.name();
        // The colon is part of the match: r:id is taken, while sheetId or a plain id is not.
        if (name.size() >= 3 && name.substr(name.size() - 3) == ":id") return attr.value();
    }
    return {};
}

// Relationship targets are relative to xl/ unless they start with a slash, and zip entry names
// have no leading slash: worksheets/sheet1.xml and /xl/worksheets/sheet1.xml both become
// xl/worksheets/sheet1.xml.
std::string _part_of(std::string_view target) {
    if (!target.empty() && target.front() == '/') return std::string(target.substr(1));
    return "xl/" + std::string(target);
}

// 0 when the reference holds no row number that fits an int.
int _row_of_ref(std::string_view ref) {
    const auto digits = ref.find_first_of("0123456789");
    if (digits == std::string_view::npos) return 0;
    int row = 0;
    // Parsing stops at the first character that is not a digit: AB12 gives 12. A number too large
    // for an int sets `error` and ends as 0.
    const auto [end, error] = std::from_chars(ref.data() + digits, ref.data() + ref.size(), row);
    return error == std::errc() ? row : 0;
}

// The text of a <si> or <is>: its <t>, or the <t> of each rich-text run, phonetic runs left out.
std::string _string_item_text(const pugi::xml_node& item) {
    std::string text;
    for (const pugi::xml_node& child : item.children()) {
        const std::string_view name = child.name();
        if (name == "t") text += child.text().get();
        if (name == "r") text += child.child("t").text().get();
    }
    // Unescaped after the joining, so the function sees the item's whole text rather than single
    // runs.
    return unescape_xlsx_text(text);
}

// A cell of type s holds a position in this list, so each <si> must add one entry, even when its
// text is empty. A workbook without shared strings arrives as empty xml and gives an empty list
// instead of a parse error.
std::vector<std::string> _shared_strings(const std::string& xml) {
    std::vector<std::string> strings;
    if (xml.empty()) return strings;
    const pugi::xml_document doc = _parse(xml, "xl/sharedStrings.xml");
    for (const pugi::xml_node& si : doc.child("sst").children("si")) strings.push_back(_string_item_text(si));
    return strings;
}

// pugixml answers a missing child or attribute with a null handle whose value is an empty string,
// so an absent side comes back as two empty strings.
ReadSide _side(const pugi::xml_node& border, const char* which) {
    const pugi::xml_node side = border.child(which);
    return {side.attribute("style").value(), side.child("color").attribute("rgb").value()};
}

// The numFmts list is searched for the id; one that is not declared there is reported by its
// number, 14 as builtin:14, without its format code.
std::string _number_format(const pugi::xml_node& styles, int id) {
    if (id == 0) return "General";
    for (const pugi::xml_node& fmt : styles.child("numFmts").children("numFmt")) {
        if (fmt.attribute("numFmtId").as_int() == id) return fmt.attribute("formatCode").value();
    }
    return "builtin:" + std::to_string(id);
}

// Counts from 0 among the children called `name`. An index that is negative or past the end gives
// a null node, which callers can test or read as empty values.
pugi::xml_node _nth(const pugi::xml_node& parent, const char* name, int index) {
    int i = 0;
    for (const pugi::xml_node& child : parent.children(name)) {
        if (i++ == index) return child;
    }
    return {};
}

}  // namespace

// The pointer refers into `cells`, so it must not outlive the sheet: calling this on a temporary
// returned by WorkbookReader::sheet leaves it dangling after that statement. Null means that the
// sheet has no cell recorded under this reference.
const ReadCell* ReadSheet::cell(std::string_view ref) const {
    const auto found = cells.find(std::string(ref));
    return found == cells.end() ? nullptr : &found->second;
}

WorkbookReader::WorkbookReader(const fs::path& path) : path_(path) {
    int error = 0;
    archive_.reset(zip_open(path_to_utf8(system_path(path)).c_str(), ZIP_RDONLY, &error));
    if (!archive_) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, error);
        // Copied before zip_error_fini, which releases the text that zip_error_strerror points to.
        std::string reason = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        throw ExcelError("无法打开工作簿「" + path_to_utf8(path) + "」：" + reason);
    }
    const std::string workbook_xml = _entry("xl/workbook.xml");
    // Any zip archive opens above; a missing or empty workbook part is what tells that this one is
    // no xlsx file.
    if (workbook_xml.empty()) throw ExcelError("「" + path_to_utf8(path) + "」不是 xlsx 工作簿");
    const pugi::xml_document workbook = _parse(workbook_xml, "xl/workbook.xml");
    const pugi::xml_document rels = _parse(_entry("xl/_rels/workbook.xml.rels"), "xl/_rels/workbook.xml.rels");

    std::map<std::string, std::string> targets;
    for (const pugi::xml_node& rel : rels.child("Relationships").children("Relationship")) {
        targets[rel.attribute("Id").value()] = rel.attribute("Target").value();
    }
    const pugi::xml_node root = workbook.child("workbook");
    for (const pugi::xml_node& sheet : root.child("sheets").children("sheet")) {
        const std::string name = sheet.attribute("name").value();
        sheet_names_.push_back(name);
        const auto target = targets.find(_relationship_id(sheet));
        // A sheet whose relationship is not found stays in sheet_names_ but gets no part, so
        // reading it throws in _sheet_part.
        if (target != targets.end()) sheet_parts_[name] = _part_of(target->second);
    }
    // activeTab counts from 0 in the order of the sheets; when absent it is the first one. An
    // index outside the list leaves active_sheet_ as it was.
    const int active = root.child("bookViews").child("workbookView").attribute("activeTab").as_int(0);
    if (active >= 0 && active < static_cast<int>(sheet_names_.size())) active_sheet_ = sheet_names_[active];
}

// An absent part and an empty one both give an empty string. The callers decide what that means:
// the constructor and _sheet_xml throw, while _shared_strings takes it as no strings.
std::string WorkbookReader::_entry(const std::string& name) const {
    std::string bytes;
    _read_part(archive_.get(), name, [&](std::string_view chunk) { bytes.append(chunk); });
    return bytes;
}

const std::string& WorkbookReader::_sheet_part(std::string_view sheet_name) const {
    const auto part = sheet_parts_.find(sheet_name);
    if (part == sheet_parts_.end()) {
        throw ExcelError("工作簿「" + path_to_utf8(path_) + "」中没有工作表「" + std::string(sheet_name) + "」");
    }
    return part->second;
}

std::string WorkbookReader::_sheet_xml(std::string_view sheet_name) const {
    const std::string xml = _entry(_sheet_part(sheet_name));
    if (xml.empty()) throw ExcelError("工作簿中的工作表「" + std::string(sheet_name) + "」是空的");
    return xml;
}

// Streamed: a large sheet is counted and summed without building its document tree.
LastRowScanner WorkbookReader::_scan(std::string_view sheet_name, SummedCells cells) const {
    const std::string& part = _sheet_part(sheet_name);
    LastRowScanner scanner(std::move(cells));
    // _read_part's result is tested here, so an absent part throws instead of passing for a sheet
    // without rows.
    if (!_read_part(archive_.get(), part, [&](std::string_view chunk) { scanner.feed(chunk); })) {
        throw ExcelError("工作簿中缺少工作表「" + std::string(sheet_name) + "」的内容");
    }
    return scanner;
}

// The empty SummedCells names no columns, so the pass only looks for the last row.
int WorkbookReader::last_row_number(std::string_view sheet_name) const { return _scan(sheet_name, {}).last_row(); }

std::vector<double> WorkbookReader::column_sums(std::string_view sheet_name, const SummedCells& cells) const {
    return _scan(sheet_name, cells).sums();
}

// Parses the sheet and all shared strings on every call, so keep the result when several cells are
// wanted.
ReadSheet WorkbookReader::sheet(std::string_view sheet_name) const {
    const pugi::xml_document doc = _parse(_sheet_xml(sheet_name), std::string(sheet_name));
    const std::vector<std::string> shared = _shared_strings(_entry("xl/sharedStrings.xml"));
    const pugi::xml_node root = doc.child("worksheet");
    ReadSheet out;
    for (const pugi::xml_node& row : root.child("sheetData").children("row")) {
        for (const pugi::xml_node& c : row.children("c")) {
            const std::string ref = c.attribute("r").value();
            ReadCell cell;
            // A cell without a t attribute is a number by the format's default.
            cell.type = c.attribute("t") ? c.attribute("t").value() : "n";
            cell.style = c.attribute("s").as_int(0);
            if (cell.type == "inlineStr") {
                cell.has_value = static_cast<bool>(c.child("is"));
                cell.value = _string_item_text(c.child("is"));
            } else if (const pugi::xml_node v = c.child("v")) {
                cell.has_value = true;
                cell.value = v.text().get();
                if (cell.type == "s") {
                    // A negative index turns into a huge unsigned one, so the single comparison
                    // below catches both ends: -1, or 10 with 10 strings, gives an empty text, and
                    // has_value stays true.
                    const auto index = static_cast<std::size_t>(std::atoll(cell.value.c_str()));
                    cell.value = index < shared.size() ? shared[index] : std::string();
                }
            }
            out.last_row = std::max(out.last_row, _row_of_ref(ref));
            // emplace keeps the first cell when a reference is repeated.
            out.cells.emplace(ref, std::move(cell));
        }
    }
    const pugi::xml_node pane = root.child("sheetViews").child("sheetView").child("pane");
    const std::string state = pane.attribute("state").value();
    // A pane that is merely split is not frozen and leaves frozen_at unset.
    if (state == "frozen" || state == "frozenSplit") out.frozen_at = pane.attribute("topLeftCell").value();
    out.autofilter = root.child("autoFilter").attribute("ref").value();
    for (const pugi::xml_node& col : root.child("cols").children("col")) {
        // A range is clipped to the columns a sheet can have: a damaged file's max="2000000000"
        // would otherwise fill the map for minutes.
        const int first = std::max(1, col.attribute("min").as_int());
        const int last = std::min(MAX_COLUMNS, col.attribute("max").as_int());
        // Keys count from 1 (A): min 2 and max 4 set the width of B, C and D. A missing max reads
        // as 0, so the loop does not run.
        for (int i = first; i <= last; ++i) out.widths[i] = col.attribute("width").as_double();
    }
    return out;
}

// `index` picks an <xf> in cellXfs, counted from 0; its fontId, fillId and borderId are in turn
// positions in their own lists, whereas numFmtId is an id to search for. The style part is parsed
// anew on each call.
ReadStyle WorkbookReader::style(int index) const {
    const pugi::xml_document doc = _parse(_entry("xl/styles.xml"), "xl/styles.xml");
    const pugi::xml_node styles = doc.child("styleSheet");
    const pugi::xml_node xf = _nth(styles.child("cellXfs"), "xf", index);
    if (!xf) throw ExcelError("工作簿中没有第 " + std::to_string(index) + " 个单元格格式");
    const pugi::xml_node font = _nth(styles.child("fonts"), "font", xf.attribute("fontId").as_int());
    const pugi::xml_node fill = _nth(styles.child("fills"), "fill", xf.attribute("fillId").as_int());
    const pugi::xml_node border = _nth(styles.child("borders"), "border", xf.attribute("borderId").as_int());
    ReadStyle out;
    out.font_name = font.child("name").attribute("val").value();
    out.font_size = font.child("sz").attribute("val").as_double();
    const pugi::xml_node bold = font.child("b");
    // A <b> without val means bold, hence the default of true; val="0" turns it off.
    out.bold = bold && bold.attribute("val").as_bool(true);
    // Only an explicit rgb is read: a colour given by theme or index comes back empty.
    out.font_color = font.child("color").attribute("rgb").value();
    out.fill_pattern = fill.child("patternFill").attribute("patternType").value();
    out.fill_color = fill.child("patternFill").child("fgColor").attribute("rgb").value();
    out.left = _side(border, "left");
    out.right = _side(border, "right");
    out.top = _side(border, "top");
    out.bottom = _side(border, "bottom");
    out.horizontal = xf.child("alignment").attribute("horizontal").value();
    out.vertical = xf.child("alignment").attribute("vertical").value();
    out.number_format = _number_format(styles, xf.attribute("numFmtId").as_int());
    return out;
}

double displayed_width(double stored_width) {
    constexpr double DIGIT_PIXELS = 7;
    constexpr double PADDING_PIXELS = 5;
    if (stored_width <= 1) return stored_width;
    return std::floor((stored_width * DIGIT_PIXELS - PADDING_PIXELS) / DIGIT_PIXELS * 100 + 0.5) / 100;
}

}  // namespace tessavel::excel_out
