#pragma once
// The workbook's look: fonts, fills, borders and alignment of each kind of row.

#include <cstdint>
#include <optional>
#include <string_view>

namespace tessavel::excel_out {

struct Font {
    std::string_view name;
    double size = 0;
    bool bold = false;
    std::optional<std::uint32_t> color;  ///< 0xRRGGBB; none: the automatic colour
    auto operator<=>(const Font&) const = default;
};

/// A solid fill.
struct Fill {
    std::uint32_t color = 0;
    auto operator<=>(const Fill&) const = default;
};

struct Side {
    bool thin = false;
    std::uint32_t color = 0;
    auto operator<=>(const Side&) const = default;
};

struct Border {
    Side left, right, top, bottom;
    auto operator<=>(const Border&) const = default;
};

enum class Horizontal { general, center, right };
enum class Vertical { bottom, center };

struct Alignment {
    Horizontal horizontal = Horizontal::general;
    Vertical vertical = Vertical::bottom;
    auto operator<=>(const Alignment&) const = default;
};

/// Everything that decides a cell's look; equal styles share one format in the file.
struct CellStyle {
    Font font;
    std::optional<Fill> fill;
    Border border;
    Alignment alignment;
    std::string_view number_format;  ///< empty: General
    auto operator<=>(const CellStyle&) const = default;
};

inline constexpr Fill HEADER_FILL{0x1F4E79};
inline constexpr Font HEADER_FONT{"微软雅黑", 10, true, 0xFFFFFF};
inline constexpr Font BODY_FONT{"微软雅黑", 10, false, std::nullopt};
inline constexpr Fill TOTAL_FILL{0xD9E2F3};
inline constexpr Side THIN{true, 0xBFBFBF};
inline constexpr Border BORDER{THIN, THIN, THIN, THIN};
inline constexpr Alignment CENTER{Horizontal::center, Vertical::center};
inline constexpr Alignment RIGHT{Horizontal::right, Vertical::center};
inline constexpr std::string_view MONEY = "#,##0.00";
/// A unit price keeps the decimals it was printed with, beyond the cents (6.637168).
inline constexpr std::string_view UNIT_PRICE = "#,##0.00######";
/// A rate, stored as a fraction of 1, shown in whole percent, or to the tenth where it has one.
inline constexpr std::string_view PERCENT = "0%";
inline constexpr std::string_view PERCENT_TENTHS = "0.0%";

enum class RowKind { header, body, total };

/// The style of a cell in a row of the given kind; `column` counts from 1 (A). The money
/// format is not part of it: callers set it cell by cell.
CellStyle _style(RowKind kind, int column);

}  // namespace tessavel::excel_out
