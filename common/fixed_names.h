#pragma once
// Names and texts fixed for the whole product.

#include <string_view>

namespace tessavel {

inline constexpr std::string_view WORK_DIR = "处理后";
inline constexpr std::string_view UNKNOWN_DIR = "未识别";
inline constexpr std::string_view OUT_XLSX = "Tessavel.xlsx";
inline constexpr std::string_view VERSION = "1.2.0";
inline constexpr std::string_view APP_TITLE = "Tessavel工具 v1.2.0";

}  // namespace tessavel
