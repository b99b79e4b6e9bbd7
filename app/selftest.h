#pragma once
// The headless self-test: prepares a folder with PDF conversion on and reports what it found.

#include <string>
#include <string_view>

namespace tessavel::app {

inline constexpr std::string_view SELFTEST_LOG = "selftest.log";

/// Exit code when the folder cannot be listed or its preparation fails as a whole.
inline constexpr int SELFTEST_ERROR = 2;

/// Runs `prepare` on `folder` (UTF-8, used unchanged; a relative path is taken from the
/// current folder), writes the report into `folder`/selftest.log and to the standard output
/// when there is one. Returns 0 when the work folder then holds at least one image, 1 when it
/// holds none, SELFTEST_ERROR (with one line on the standard error) when the folder cannot be
/// listed or the preparation fails as a whole.
int run_selftest(const std::string& folder);

}  // namespace tessavel::app
