#pragma once
// The DB text detector: image in, text boxes in the image's pixels out.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <opencv2/core.hpp>

#include "ocr/db_postprocess.h"
#include "ocr/engine_options.h"
#include "ocr/ort_session.h"
#include "ocr/stage_times.h"

namespace tessavel::ocr {

class TextDetector {
public:
    /// Inputs of more than `strip_pixels` are read in overlapping strips (detector_strips).
    TextDetector(OrtRuntime& runtime, const std::filesystem::path& model,
                 long long strip_pixels = DEFAULT_DET_STRIP_PIXELS);

    /// Boxes of a BGR image, in its pixels, unordered; the network sees the image with its
    /// longer side at most `side_limit`, and one probability map of it, however it was read.
    /// One thread at a time: the detector keeps its buffers from call to call.
    std::vector<ScoredQuad> detect(const cv::Mat& image, int side_limit);

    /// Where the stages' times go from now on; none when null.
    void time_stages(StageTimes* times) { times_ = times; }

private:
    /// The network's probabilities of `seen`, its part `kept` (in seen's pixels) written `into`.
    void _read_strip(const cv::Mat& seen, const cv::Rect& kept, cv::Mat into);
    /// Gives back the buffers grown beyond one strip's size (a photo's whole input).
    void _trim_buffers();

    OrtSession session_;
    long long strip_pixels_;
    DbParams params_;
    // A page's input, its network input and its probabilities are megabytes each, which the C
    // library maps afresh for every page and the system then faults in page by page: kept
    // instead, up to one strip's size, for the next page.
    std::vector<std::uint8_t> resized_;
    Tensor tensor_;
    std::vector<float> probability_;
    StageTimes* times_ = nullptr;
};

/// What the network holds at once in one pass over `pixels` of input, with a margin.
std::size_t detector_working_bytes(long long pixels);

/// The network's input size for an image: the longer side at most `side_limit`, never enlarged,
/// both sides rounded to multiples of 32.
cv::Size detector_input_size(cv::Size image, int side_limit);

/// The detection side (as detect's `side_limit`) at which an image whose longer side is `longer`
/// shows text `text_height` pixels high at `wanted` pixels, a multiple of 32; `side_limit` itself
/// when that is no real reduction of what the limit would read (more than four fifths of it).
int detector_side_for_text(int longer, float text_height, int wanted, int side_limit);

/// One pass of the network over part of its input: it sees `seen` and gives the probabilities
/// of `kept`, the part of `seen` at least the overlap away from any edge made by the cut.
struct DetectorStrip {
    cv::Rect seen;
    cv::Rect kept;
};

/// The strips across the longer side of an input (sides multiples of 32) that each see at most
/// `max_pixels` (when a strip of 256 kept pixels does) and `overlap` (a multiple of 32) beyond
/// the part they keep. The kept parts tile the input, every edge on a multiple of 32, so the
/// network's strides fall as on the whole. One strip, the whole input, when it fits.
std::vector<DetectorStrip> detector_strips(cv::Size input, long long max_pixels, int overlap);

}  // namespace tessavel::ocr
