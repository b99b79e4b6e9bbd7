#include "textlayer/page_reader.h"

#include <utility>

#include "common/error.h"
#include "ocr/page_image.h"
#include "ocr/reading_order.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/soundness.h"

namespace tessavel::textlayer {

PageReader::PageReader(ocr::EngineFactory make_engine) : make_engine_(std::move(make_engine)) {}

PageText PageReader::read(const std::filesystem::path& image) {
    // A layer that is missing, not sound, or stored in an image other than the one rendered
    // sends the page to OCR.
    last_note_.clear();
    const std::vector<std::uint8_t> bytes = ocr::read_file_bytes(image);
    if (std::optional<TextLayer> layer = read_text_layer(bytes); layer && is_sound(*layer)) {
        ocr::sort_reading_order(layer->boxes);
        return {std::move(layer->boxes), ReadPath::text_layer, {}};
    }
    ocr::OcrEngine& engine = _engine();
    PageText page{engine.recognize(image), ReadPath::ocr, {}};
    page.note = last_note_ = engine.last_note();
    return page;
}

std::optional<std::vector<ocr::Detection>> PageReader::recognize(const std::filesystem::path& image) {
    return read(image).detections;
}

ocr::OcrEngine& PageReader::_engine() {
    if (engine_) return *engine_;
    if (engine_failure_) std::rethrow_exception(engine_failure_);
    try {
        engine_ = make_engine_ ? make_engine_() : nullptr;
        if (!engine_) throw OcrError("OCR 引擎无法创建");
    } catch (...) {
        engine_failure_ = std::current_exception();
        throw;
    }
    return *engine_;
}

}  // namespace tessavel::textlayer
