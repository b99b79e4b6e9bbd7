#pragma once
// The texts that say why an image file cannot be read or decoded: the file's reader and the
// decoder word their refusals alike.

#include <string>
#include <string_view>

#include "common/readable_name.h"

namespace tessavel::ocr {

inline constexpr std::string_view NOT_AN_IMAGE = "不是可识别的图片格式";

inline std::string unreadable_image_text(const std::string& name, std::string_view why) {
    return "图片无法读取：" + readable_name(name) + "（" + std::string(why) + "）";
}

inline std::string undecodable_image_text(const std::string& name, std::string_view why) {
    return "图片无法解码：" + readable_name(name) + "（" + std::string(why) + "）";
}

}  // namespace tessavel::ocr
