#include "textlayer/page_reader.h"

#include <optional>
#include <utility>

#include "common/error.h"
#include "ocr/reading_order.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/soundness.h"

namespace tessavel::textlayer {

PageReader::PageReader(ocr::EngineFactory make_engine) : make_engine_(std::move(make_engine)) {}

ocr::Reading PageReader::read(const ocr::PageImage& page) {
    // A layer that is missing, not sound, or stored in an image other than the one rendered
    // sends the page to OCR.
    if (std::optional<TextLayer> layer = read_text_layer(page.bytes); layer && is_sound(*layer)) {
        ocr::sort_reading_order(layer->boxes);
        return {std::move(layer->boxes), ocr::ReadSource::text_layer, {}};
    }
    return _engine().read(page);
}

ocr::OcrEngine& PageReader::_engine() {
    if (engine_) return *engine_;
    if (engine_failure_) std::rethrow_exception(engine_failure_);
    try {
        engine_ = make_engine_ ? make_engine_() : nullptr;
        // Thrown inside the try so that an empty factory or a null result is remembered just like
        // a factory that throws.
        if (!engine_) throw OcrError("OCR 引擎无法创建");
    } catch (...) {
        engine_failure_ = std::current_exception();
        throw;
    }
    return *engine_;
}

}  // namespace tessavel::textlayer
