#pragma once
// How a page is read: from the text layer that PDF rendering stored in its file when that
// layer is sound, else by the OCR engine. The engine is created on the first page that needs
// it and kept for the reader's life, so a folder of text PDFs never loads the OCR runtime.

#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "ocr/ocr_engine.h"

namespace tessavel::textlayer {

/// Which path read a page.
enum class ReadPath {
    text_layer,  ///< the text layer stored in the file; no OCR ran
    ocr,         ///< detection and recognition on the image's pixels
};

struct PageText {
    /// In reading order; std::nullopt when the engine had no answer at all.
    std::optional<std::vector<ocr::Detection>> detections;
    ReadPath path = ReadPath::ocr;
    /// What the engine did not read of the file (later pages or frames); empty otherwise.
    std::string note;
};

/// Serves one call at a time, on the thread that uses it. As an OcrEngine it answers with the
/// detections alone.
class PageReader final : public ocr::OcrEngine {
public:
    explicit PageReader(ocr::EngineFactory make_engine);

    /// Throws OcrError when the file cannot be read, the engine cannot be created, or OCR fails.
    PageText read(const std::filesystem::path& image);

    std::optional<std::vector<ocr::Detection>> recognize(const std::filesystem::path& image) override;
    std::string last_note() const override { return last_note_; }

    bool engine_created() const { return engine_ != nullptr; }
    /// Why the engine could not be created, once that was tried and failed; later pages that
    /// need it fail with the same error without trying again.
    std::exception_ptr engine_failure() const { return engine_failure_; }

private:
    ocr::OcrEngine& _engine();

    ocr::EngineFactory make_engine_;
    std::unique_ptr<ocr::OcrEngine> engine_;
    std::exception_ptr engine_failure_;
    std::string last_note_;
};

}  // namespace tessavel::textlayer
