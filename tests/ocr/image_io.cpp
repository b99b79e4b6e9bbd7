/*
 * Moves images between disk and cv::Mat through a byte buffer: the standard streams open the file,
 * and OpenCV only encodes or decodes memory.
 */
#include "image_io.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>

#include "common/utf8_path.h"

namespace tessavel::ocr::testing {

cv::Mat read_image(const std::filesystem::path& path, int flags) {
    std::ifstream in(system_path(path), std::ios::binary);
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A stream that failed to open yields no bytes, so a missing file and an empty one both end
    // here.
    if (bytes.empty()) return {};
    return cv::imdecode(bytes, flags);
}

void write_image(const std::filesystem::path& path, const cv::Mat& image, const std::string& format,
                 const std::vector<int>& params) {
    std::vector<unsigned char> bytes;
    if (!cv::imencode(format, image, bytes, params)) {
        throw std::runtime_error("cannot encode " + path_to_utf8(path));
    }
    // Opened only once encoding has succeeded, since trunc empties an existing file at once.
    std::ofstream out(system_path(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path_to_utf8(path));
}

}  // namespace tessavel::ocr::testing
