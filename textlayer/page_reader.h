#pragma once
// How a page is read: from the text layer that PDF rendering stored in its file when that
// layer is sound, else by the OCR engine. The engine is created on the first page that needs
// it and kept for the reader's life, so a folder of text PDFs never loads the OCR runtime.

#include <exception>
#include <memory>

#include "ocr/ocr_engine.h"

namespace tessavel::textlayer {

/// Serves one call at a time, on the thread that uses it.
class PageReader final : public ocr::OcrEngine {
public:
    explicit PageReader(ocr::EngineFactory make_engine);

    /// The page's sound text layer, in reading order and with ReadSource::text_layer; else the
    /// engine's reading of the same bytes. Throws OcrError when the engine cannot be created,
    /// or OCR fails.
    ocr::Reading read(const ocr::PageImage& page) override;

    bool engine_created() const { return engine_ != nullptr; }
    /// Why the engine could not be created, once that was tried and failed; later pages that
    /// need it fail with the same error without trying again.
    std::exception_ptr engine_failure() const { return engine_failure_; }

private:
    ocr::OcrEngine& _engine();

    ocr::EngineFactory make_engine_;
    std::unique_ptr<ocr::OcrEngine> engine_;
    std::exception_ptr engine_failure_;
};

}  // namespace tessavel::textlayer
