#pragma once
// The OCR engine as the rest of the product sees it: one call from a page image to the text
// boxes found in it. Recognition rules depend on this interface only, never on a runtime.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ocr/detection.h"
#include "ocr/page_image.h"

namespace tessavel::ocr {

/// Where a reading's boxes come from.
enum class ReadSource {
    text_layer,  ///< the text layer stored in the page's file; no OCR ran
    ocr,         ///< detection and recognition on the image's pixels
};

/// What an engine read of one page image.
struct Reading {
    /// In reading order (top to bottom, then left to right), possibly none; std::nullopt means
    /// the engine had no answer at all.
    std::optional<std::vector<Detection>> detections;
    ReadSource source = ReadSource::ocr;
    /// What the engine did not read of the file ("只识别第 1 页（共 3 页）" for a TIFF of several
    /// pages), for the record's remark; empty when it read everything.
    std::string note;
    /// The texts of the QR codes on the page image, where the engine decoded its pixels (in the
    /// order found); none for a page read from its text layer.
    std::vector<std::string> codes;
    /// The boxes found but left unread, as the engine's HeldBoxRule chose (texts empty), in the
    /// order the rule was given them; they are not among `detections`.
    std::vector<Detection> unread;
};

/// Which of the boxes an engine held back (the widest, whose reading costs the most) it reads
/// once the rest of the page is read: one answer per held box, true to read it. Given the
/// page's boxes read so far, in reading order, and the held ones in the order found, their
/// texts empty.
using HeldBoxRule =
    std::function<std::vector<bool>(const std::vector<Detection>& read, const std::vector<Detection>& held)>;

class OcrEngine {
public:
    virtual ~OcrEngine() = default;

    /// Recognises one page image from its bytes; the file is not read again. Throws OcrError
    /// with a message when the image cannot be decoded or recognised.
    virtual Reading read(const PageImage& page) = 0;
};

/// Creates an engine when one is first needed. Throws OcrError when it cannot.
using EngineFactory = std::function<std::unique_ptr<OcrEngine>()>;

}  // namespace tessavel::ocr
