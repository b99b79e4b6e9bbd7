#pragma once
// Settings of the PP-OCR engine. The defaults are what a run uses; tests and the developer
// tools change single fields. Checked once when the engine is created.

#include <chrono>
#include <filesystem>

#include "ocr/ocr_engine.h"
#include "ocr/stage_times.h"

namespace tessavel::ocr {

/// The folder holding the models and the key list: `ocr_models` beside the executable when it
/// exists, else the one fetched into the build's dependency folder.
std::filesystem::path default_model_dir();

/// The ONNX Runtime library: beside the executable when it exists, else the fetched one.
std::filesystem::path default_runtime_library();

/// The network's working memory grows with its input, some 165 MB a megapixel: inputs beyond
/// a dense 200-dpi invoice page (photos, full A4 pages) are read in strips of this size, so
/// the peak stays that page's. Strips of one megapixel would keep a dense page under 250 MB,
/// but cut it, and the lines at the cuts read otherwise (fewer fields right on photos).
inline constexpr long long DEFAULT_DET_STRIP_PIXELS = 2'000'000;

struct EngineOptions {
    std::filesystem::path model_dir = default_model_dir();
    std::filesystem::path runtime_library = default_runtime_library();
    /// Threads of one engine call: the detector's intra-op threads, and as many recognition
    /// batches read at once, up to max_recognition_workers (each single-threaded: on 2 cores
    /// 20% faster than one batch on both). 0 means one per physical core the process may use.
    int threads = 0;
    /// Every recognition batch read at once holds its own working memory in the runtime, so
    /// beyond this the peak would grow with the machine while the time hardly falls.
    int max_recognition_workers = 4;
    /// Longer side of the image as the detector sees it; smaller images are not enlarged, so
    /// 200-dpi scans of invoices are read at their own size. At 1600 the spaced headings of the
    /// older VAT form lose characters.
    int det_side_limit = 2048;
    /// Above 0: the height, in the detector's pixels, the page's small text (small_text_height)
    /// is given. The page is then first read small to measure its text and read again at the
    /// size that text needs, up to det_side_limit; how it lies is told at that size. At 14 a
    /// 200-dpi page is read at two thirds of its size, for 40 % of the detection time and working
    /// memory. Read that small, the older VAT form's vertical labels and letter-spaced "名 称"
    /// fall apart into characters, which are joined again (join_split_characters), but boxes
    /// still move and grow by a tenth, and on photos of the generated layouts small quantities
    /// and units are lost or misread: other fields come out wrong than before. 0 reads every
    /// page at det_side_limit (photos after a survey), as the finders were measured on.
    int det_text_height = 0;
    /// Detector inputs of more pixels are read in overlapping strips of at most this many.
    long long det_strip_pixels = DEFAULT_DET_STRIP_PIXELS;
    /// Images with more pixels than this are refused before they are decoded.
    long long max_pixels = 100'000'000;
    /// Longest reading of one image: a page takes 1–3 s here, a 200-megapixel photo under 4 s.
    /// Past it the image fails with "识别超时" and the run goes on.
    std::chrono::milliseconds image_time_limit{60'000};
    /// Recognition crops: fixed height, width from the aspect ratio within these bounds.
    int rec_height = 48;
    int rec_min_width = 96;
    int rec_max_width = 1600;
    /// Crops per batch. The network's time follows the pixels it is given, whatever the batch
    /// (one, two or four crops of one width cost the same per crop), so a batch gains nothing
    /// but the padding of its narrower crops to the widest: 5–6% of the recognition on the dense
    /// pages. The padding changes what is read, though: one crop a batch reads 14 of 2,536
    /// strings of the sample photos otherwise (most of them better), none of the 200-dpi pages.
    int rec_batch = 2;
    /// With a rule set, the boxes whose crop is at least this wide at rec_height are held back
    /// and read after the others, those the rule chooses; without one every box is read at once.
    int held_crop_width = 480;
    /// Which held boxes are read (ocr_engine.h); none set: every box is read.
    HeldBoxRule held_box_rule;
    /// Straighten pages whose text runs at more than this angle (degrees).
    double min_skew_degrees = 0.3;
    /// Decide per text line, with the angle classifier, whether it stands upside down.
    bool use_angle_classifier = false;
    /// When set, the time of every stage of each reading is added to it (the benches).
    StageTimes* stage_times = nullptr;
};

}  // namespace tessavel::ocr
