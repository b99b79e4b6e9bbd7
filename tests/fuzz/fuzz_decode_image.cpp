// Arbitrary bytes as an image file through the engine's loading and pre-processing: the
// header check, decoding, the content bounds, the detector's resized and normalised input, the
// box extraction (on the picture's own grey levels as a stand-in for the network's map) and
// the line crops. A bad file must become an OcrError with its reason, never a crash, a hang or
// a decoder that allocates more than the pixel limit allows.

#include <opencv2/imgproc.hpp>

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "common/error.h"
#include "ocr/db_postprocess.h"
#include "ocr/image_header.h"
#include "ocr/image_loader.h"
#include "ocr/net_input.h"
#include "ocr/page_transform.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "tests/fuzz/fuzz_support.h"

namespace fz = tessavel::fuzz;
namespace ocr = tessavel::ocr;

namespace {

// Small enough that a picture within it is cheap to process, large enough for real pages:
// what matters is that nothing beyond it is ever decoded.
constexpr long long MAX_PIXELS = 12'000'000;
constexpr int SIDE_LIMIT = 960;

void _preprocess(const cv::Mat& page) {
    fz::require(page.type() == CV_8UC3 && static_cast<long long>(page.rows) * page.cols <= MAX_PIXELS,
                "decoded picture is not BGR within the limit");
    const cv::Rect content = ocr::content_bounds(page);
    if (content.empty()) return;
    fz::require((content & cv::Rect(0, 0, page.cols, page.rows)) == content, "content outside the page");
    const cv::Mat region = page(content);
    const cv::Size input = ocr::detector_input_size(region.size(), SIDE_LIMIT);
    cv::Mat resized;
    cv::resize(region, resized, input, 0, 0, cv::INTER_LINEAR);
    std::vector<float> tensor(static_cast<std::size_t>(3) * input.area());
    ocr::write_normalized(resized, input.width, cv::Scalar(0.485, 0.456, 0.406), cv::Scalar(0.229, 0.224, 0.225),
                          tensor);

    cv::Mat grey, map;
    cv::cvtColor(resized, grey, cv::COLOR_BGR2GRAY);
    grey.convertTo(map, CV_32F, -1.0 / 255, 1.0);  // dark ink as high probability
    int crops = 0;
    for (const ocr::ScoredQuad& box : ocr::db_boxes(map)) {
        if (crops++ == 8) break;
        const cv::Mat crop = ocr::crop_quad(resized, box.quad);
        if (!crop.empty()) ocr::resize_to_height(crop, 48, 1600);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    ocr::read_image_header(bytes);
    cv::Mat page;
    try {
        page = ocr::decode_image(bytes, "fuzz.jpg", MAX_PIXELS);
    } catch (const tessavel::OcrError& e) {
        fz::require(*e.what() != '\0', "an error without a reason");
        return 0;
    }
    _preprocess(page);
    return 0;
}
