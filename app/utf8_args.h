#pragma once
// The process's arguments as UTF-8, whatever the platform's own encoding.

#include <string>
#include <vector>

namespace tessavel::app {

/// On Windows the arguments are read again from the UTF-16 command line, since `argv` is in
/// the narrow code page there and loses characters; elsewhere `argv` is UTF-8 already.
std::vector<std::string> utf8_arguments(int argc, char** argv);

}  // namespace tessavel::app
