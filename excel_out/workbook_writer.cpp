#include "excel_out/workbook_writer.h"

#include <xlsxwriter.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include <cerrno>
#include <cmath>
#include <fstream>
#include <optional>
#include <string>
#include <system_error>

#include "common/error.h"
#include "common/file_system.h"
#include "common/safe_write.h"
#include "common/system_error_text.h"
#include "common/utf8_path.h"
#include "excel_out/row_files.h"
#include "excel_out/xlsx_text.h"

namespace tessavel::excel_out {
namespace fs = std::filesystem;

namespace {

std::string _origin_text(const CellOrigin& origin) {
    return "「" + std::string(origin.file) + "」的「" + std::string(origin.field) + "」";
}

std::string _system_reason() {
    // Read first, before another call can overwrite it; 0 means that no code was left behind.
    const int code = errno;
    return code != 0 ? system_error_text(std::error_code(code, std::generic_category())) : std::string("未知原因");
}

// libxlsxwriter reports only that the file could not be created, and only when saving; trying
// it before any work gives the system's reason (missing folder, no permission) at once.
void _probe_creatable(const fs::path& temp) {
    errno = 0;
    bool created = false;
    {
        std::ofstream probe(system_path(temp), std::ios::binary | std::ios::trunc);
        created = static_cast<bool>(probe);
    }
    const std::string reason = created ? std::string() : _system_reason();
    remove_file(temp);
    if (!created) throw ExcelError("无法在「" + path_to_utf8(temp.parent_path()) + "」中创建工作簿文件：" + reason);
}

#ifdef _WIN32

// `wide` in the ANSI code page, when every character of it has a spelling there.
std::optional<std::string> _ansi_of(const std::wstring& wide) {
    const UINT page = GetACP();
    BOOL lost = FALSE;
    BOOL* lost_flag = page == CP_UTF8 ? nullptr : &lost;  // UTF-8 loses nothing and takes no flag
    const DWORD flags = page == CP_UTF8 ? 0 : WC_NO_BEST_FIT_CHARS;
    const int size = WideCharToMultiByte(page, flags, wide.c_str(), -1, nullptr, 0, nullptr, lost_flag);
    if (size <= 0 || lost) return std::nullopt;
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(page, flags, wide.c_str(), -1, narrow.data(), size, nullptr, lost_flag);
    if (lost) return std::nullopt;
    narrow.resize(static_cast<std::size_t>(size - 1));
    if (narrow.size() + 16 >= MAX_PATH) return std::nullopt;  // room for its "\\tmp.XXXXXXXXXX"
    return narrow;
}

// libxlsxwriter's temporary files are opened with the C library's narrow calls, which read the
// ANSI code page: the folder as that page spells it, else its short (8.3) name, else nothing
// (and the library's own order: TMP, TEMP, the current folder).
std::string _temp_folder_text(const fs::path& folder) {
    const std::wstring full = fs::absolute(folder).native();
    if (const auto narrow = _ansi_of(full)) return *narrow;
    const std::wstring asked = system_path(full).native();  // a long one in its extended form
    const DWORD need = GetShortPathNameW(asked.c_str(), nullptr, 0);
    if (need == 0) return {};
    std::wstring short_name(need, L'\0');
    const DWORD got = GetShortPathNameW(asked.c_str(), short_name.data(), need);
    if (got == 0 || got >= need) return {};
    short_name.resize(got);
    if (short_name.starts_with(L"\\\\?\\UNC\\")) short_name = L"\\\\" + short_name.substr(8);
    else if (short_name.starts_with(L"\\\\?\\")) short_name = short_name.substr(4);
    return _ansi_of(short_name).value_or(std::string());
}

#else

std::string _temp_folder_text(const fs::path& folder) { return folder.native(); }

#endif

void _apply_font(lxw_format* format, const Font& font) {
    // A string_view need not end in a null character, so the name is copied into a string for the
    // C call.
    format_set_font_name(format, std::string(font.name).c_str());
    format_set_font_size(format, font.size);
    if (font.color) format_set_font_color(format, *font.color);
    if (font.bold) format_set_bold(format);
}

void _apply_border(lxw_format* format, const Border& border) {
    const auto side = [&](const Side& s, void (*set_style)(lxw_format*, uint8_t),
                          void (*set_color)(lxw_format*, lxw_color_t)) {
        if (!s.thin) return;
        set_style(format, LXW_BORDER_THIN);
        set_color(format, s.color);
    };
    side(border.left, format_set_left, format_set_left_color);
    side(border.right, format_set_right, format_set_right_color);
    side(border.top, format_set_top, format_set_top_color);
    side(border.bottom, format_set_bottom, format_set_bottom_color);
}

// General and bottom are the library's defaults and need no call. The horizontal and vertical
// settings are kept apart in the format, so the calls do not undo each other.
void _apply_alignment(lxw_format* format, const Alignment& alignment) {
    if (alignment.horizontal == Horizontal::center) format_set_align(format, LXW_ALIGN_CENTER);
    if (alignment.horizontal == Horizontal::right) format_set_align(format, LXW_ALIGN_RIGHT);
    if (alignment.vertical == Vertical::center) format_set_align(format, LXW_ALIGN_VERTICAL_CENTER);
}

}  // namespace

WorkbookWriter::WorkbookWriter(const fs::path& target, bool constant_memory)
    : target_(target), temp_(temp_path_beside(target)) {
    _probe_creatable(temp_);
    lxw_workbook_options options{};
    options.constant_memory = constant_memory ? LXW_TRUE : LXW_FALSE;
    // Each part of the workbook goes through a temporary file before it is zipped. By default
    // these go to the system's temporary folder, on Windows perhaps the drive's root, where a
    // standard user may not write; the target's own folder has just been shown writable.
    std::string temp_folder = _temp_folder_text(temp_.parent_path().empty() ? fs::path(".") : temp_.parent_path());
    options.tmpdir = temp_folder.empty() ? nullptr : temp_folder.data();  // libxlsxwriter keeps a copy
    workbook_ = workbook_new_opt(path_to_utf8(system_path(temp_)).c_str(), &options);
    if (!workbook_) throw ExcelError("无法创建工作簿：内存不足");
}

WorkbookWriter::~WorkbookWriter() {
    if (!workbook_) return;
    // libxlsxwriter frees a workbook only by saving it; save the abandoned one under its
    // temporary name and drop that file.
    _close_workbook();
    remove_file(temp_);
}

lxw_worksheet* WorkbookWriter::add_sheet(std::string_view name) {
    lxw_worksheet* sheet = workbook_add_worksheet(workbook_, std::string(name).c_str());
    if (!sheet) throw ExcelError("无法添加工作表「" + std::string(name) + "」");
    sheets_.push_back(sheet);
    return sheet;
}

void WorkbookWriter::write(lxw_worksheet* sheet, int row, int column, const CellValue& value,
                           const CellStyle& style, const CellOrigin& origin) {
    lxw_format* format = _format_for(style);
    const auto r = static_cast<lxw_row_t>(row);
    const auto c = static_cast<lxw_col_t>(column);
    // An empty text fails this test and the number test too, so it ends up as a blank cell.
    if (const auto* text = std::get_if<std::string_view>(&value); text && !text->empty()) {
        const auto stored = escape_xlsx_text(*text);
        if (!stored) throw ExcelError("无法写入工作簿：" + _origin_text(origin) + "含有无效的 UTF-8 字节");
        // Excel's limit of 32,767 characters applies to the escaped text, which can be longer than
        // the original; the library reports an excess and _check adds the origin.
        _check(worksheet_write_string(sheet, r, c, stored->c_str(), format), "写入文字", origin);
    } else if (const auto* number = std::get_if<double>(&value)) {
        // An xlsx number cannot be infinite or NaN; writing one would give a damaged file.
        if (!std::isfinite(*number)) {
            throw ExcelError("无法写入工作簿：" + _origin_text(origin) + "不是有限的数值（" +
                             (std::isnan(*number) ? std::string("NaN") : std::string("无穷大")) + "）");
        }
        _check(worksheet_write_number(sheet, r, c, *number, format), "写入数值", origin);
        // Noted only once the library has accepted the number. The position must be the one just
        // written, since the list is applied to the finished file in commit.
        exact_numbers_.note(static_cast<int>(sheet->index), row, column, *number);
    } else {
        // A blank with a format still shows its border and fill, so rows keep an unbroken grid.
        _check(worksheet_write_blank(sheet, r, c, format), "写入空单元格", origin);
    }
}

void WorkbookWriter::set_column_width(lxw_worksheet* sheet, int column, double width) {
    const auto c = static_cast<lxw_col_t>(column);
    // The range runs from the column to itself, so one width is set at a time. The null format
    // leaves the look to the cells.
    _check(worksheet_set_column(sheet, c, c, width, nullptr), "设置列宽", {});
}

void WorkbookWriter::freeze_panes(lxw_worksheet* sheet, int first_free_row, int first_free_column) {
    // Names the first row and column that scroll: 1 and 0 keep just the top row in place.
    worksheet_freeze_panes(sheet, static_cast<lxw_row_t>(first_free_row),
                           static_cast<lxw_col_t>(first_free_column));
}

void WorkbookWriter::set_autofilter(lxw_worksheet* sheet, int first_row, int first_column,
                                    int last_row, int last_column) {
    // Both ends are included and count from 0, so rows 0 to 2 and columns 0 to 9 give "A1:J3".
    _check(worksheet_autofilter(sheet, static_cast<lxw_row_t>(first_row),
                                static_cast<lxw_col_t>(first_column),
                                static_cast<lxw_row_t>(last_row),
                                static_cast<lxw_col_t>(last_column)),
           "设置筛选范围", {});
}

void WorkbookWriter::activate(lxw_worksheet* sheet) { worksheet_activate(sheet); }

void WorkbookWriter::commit() {
    const auto error = static_cast<lxw_error>(_close_workbook());
    if (error != LXW_NO_ERROR) {
        remove_file(temp_);
        throw ExcelError("无法保存工作簿「" + path_to_utf8(target_) + "」：" + lxw_strerror(error));
    }
    try {
        exact_numbers_.apply(temp_);
    } catch (const ExcelError&) {
        remove_file(temp_);
        throw;
    }
    try {
        commit_temp_file(temp_, target_);
    } catch (const IoError& e) {
        throw ExcelError("无法替换工作簿「" + path_to_utf8(target_) + "」：" + e.what());
    }
}

lxw_format* WorkbookWriter::_format_for(const CellStyle& style) {
    // Equal styles share one format; without the lookup, 1,000 rows of 10 cells would add 10,000
    // formats to the workbook.
    if (const auto found = formats_.find(style); found != formats_.end()) return found->second;
    lxw_format* format = workbook_add_format(workbook_);
    if (!format) throw ExcelError("无法创建单元格格式：内存不足");
    _apply_font(format, style.font);
    if (style.fill) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        // With a solid pattern and no foreground set, the library stores this as the pattern's
        // foreground colour, where WorkbookReader::style looks for it.
        format_set_bg_color(format, style.fill->color);
    }
    _apply_border(format, style.border);
    _apply_alignment(format, style.alignment);
    if (!style.number_format.empty()) format_set_num_format(format, std::string(style.number_format).c_str());
    // The key holds string_views, so the font name and number format must point to text that
    // outlives the writer, as the constants in styles.h do.
    formats_.emplace(style, format);
    return format;
}

// Saves the workbook under its temporary name and frees it, whatever the save gives; no row
// file of its sheets stays open.
int WorkbookWriter::_close_workbook() {
    lxw_workbook* workbook = workbook_;
    workbook_ = nullptr;  // workbook_close frees it whatever it returns
    RowFiles row_files(sheets_);
    sheets_.clear();
    const lxw_error error = workbook_close(workbook);
    row_files.close_left_open();
    return error;
}

void WorkbookWriter::_check(int error, std::string_view what, const CellOrigin& origin) const {
    if (error == LXW_NO_ERROR) return;
    std::string message = "无法写入工作簿（" + std::string(what);
    // Settings such as a column width pass no origin and get no place in the message; a header
    // cell has an empty file but still names its column.
    if (!origin.file.empty() || !origin.field.empty()) message += "，" + _origin_text(origin);
    message += "）：";
    message += lxw_strerror(static_cast<lxw_error>(error));
    throw ExcelError(message);
}

}  // namespace tessavel::excel_out
