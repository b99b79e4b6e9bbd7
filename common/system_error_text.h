#pragma once

#include <string>
#include <system_error>

namespace tessavel {

/// The system's own text for an error code, as UTF-8, with "磁盘空间不足" before it for a full
/// disk. On Windows std::error_code::message() gives the text in the ANSI code page, which
/// would come out garbled in a UTF-8 reason.
std::string system_error_text(const std::error_code& ec);

}  // namespace tessavel
