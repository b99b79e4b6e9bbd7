#pragma once
// Names and texts fixed for the whole product.

#include <string_view>

#include "common/version.h"  // VERSION and APP_TITLE, made by the build

namespace tessavel {

inline constexpr std::string_view WORK_DIR = "处理后";
inline constexpr std::string_view UNKNOWN_DIR = "未识别";
inline constexpr std::string_view OUT_XLSX = "Tessavel.xlsx";

}  // namespace tessavel
