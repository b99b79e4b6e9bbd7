/*
 * Locates the model folder and the runtime library, looking beside the running executable first
 * and then in the dependency folder compiled in. The fallback path is returned whether or not it
 * exists.
 */
#include "ocr/engine_options.h"

#include <system_error>

#include "common/utf8_path.h"
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace tessavel::ocr {

namespace {

#ifdef _WIN32
constexpr const char* RUNTIME_FILE = "onnxruntime.dll";
#else
constexpr const char* RUNTIME_FILE = "libonnxruntime.so.1";
#endif

// An empty path means the location could not be found out, and the lookup then goes to the
// fallback.
std::filesystem::path _executable_dir() {
#ifdef _WIN32
    std::vector<wchar_t> buffer(32768);
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A path too long for the buffer is cut off and reported as the full buffer size, so that
    // value counts as failure.
    if (n == 0 || n >= buffer.size()) return {};
    return std::filesystem::path(std::wstring(buffer.data(), n)).parent_path();
#else
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
#endif
}

std::filesystem::path _beside_executable_or(const std::filesystem::path& name, const std::filesystem::path& fallback) {
    const std::filesystem::path dir = _executable_dir();
    std::error_code ec;
    // The error code keeps `exists` from throwing; a folder that cannot be examined counts as
    // lacking the file.
    if (!dir.empty() && std::filesystem::exists(dir / name, ec)) return dir / name;
    return fallback;
}

}  // namespace

std::filesystem::path default_model_dir() {
    return _beside_executable_or("ocr_models", path_from_utf8(TESSAVEL_DEPS_DIR) / "ocr_models");
}

std::filesystem::path default_runtime_library() {
    return _beside_executable_or(RUNTIME_FILE, path_from_utf8(TESSAVEL_DEPS_DIR) / "onnxruntime" / "lib" / RUNTIME_FILE);
}

}  // namespace tessavel::ocr
