/*
 * Turns the process's arguments into owned strings: on Windows by splitting the wide command line
 * and converting each piece, elsewhere by copying argv.
 */
#include "app/utf8_args.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shellapi.h>
#endif

namespace tessavel::app {

#ifdef _WIN32

namespace {

std::string _utf8_of(const wchar_t* wide) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    // The size includes the terminating zero, so 1 means an empty argument and 0 a failed
    // conversion.
    if (size <= 1) return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, out.data(), size, nullptr, nullptr);
    // Drops the zero written because of the -1 length: "abc" gives size 4 and keeps 3.
    out.resize(static_cast<std::size_t>(size - 1));
    return out;
}

}  // namespace

std::vector<std::string> utf8_arguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // If splitting fails, the caller gets argv's bytes unconverted.
    if (!wide) return std::vector<std::string>(argv, argv + argc);
    std::vector<std::string> args;
    for (int i = 0; i < count; ++i) args.push_back(_utf8_of(wide[i]));
    // One block holds the pointers and their strings, so it is freed once, after the last
    // conversion.
    LocalFree(wide);
    return args;
}

#else

std::vector<std::string> utf8_arguments(int argc, char** argv) { return std::vector<std::string>(argv, argv + argc); }

#endif

}  // namespace tessavel::app
