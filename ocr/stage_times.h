#pragma once
// Where a page's time goes, stage by stage, for the benches: each stage's time summed over the
// calls and the threads that ran it. The engine records nothing unless it is given one.

#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>

namespace tessavel::ocr {

enum class Stage : std::size_t {
    decode,           ///< the file's bytes to a BGR picture (colour conversion included)
    qr,               ///< the QR codes read from the picture
    content,          ///< the page's content bounds
    det_resize,       ///< the picture resized to the detector's input
    det_input,        ///< the detector's input normalised into its tensor
    det_network,      ///< the detector's network (and the copy of its output)
    det_boxes,        ///< the probability map made boxes
    turn,             ///< the page turned or straightened
    crops,            ///< the line crops cut from the page
    rec_input,        ///< crops resized and normalised into the recogniser's batches (per worker)
    rec_network,      ///< the recogniser's network (per worker)
    rec_decode,       ///< the CTC decoding of its output (per worker)
    rec_wall,         ///< the recogniser's calls from start to the last worker's end
    orientation,      ///< the upside-down test beyond the first reading
    count
};

inline constexpr std::array<const char*, static_cast<std::size_t>(Stage::count)> STAGE_NAMES = {
    "decode", "qr", "content", "det_resize", "det_input", "det_network", "det_boxes",
    "turn", "crops", "rec_input", "rec_network", "rec_decode", "rec_wall", "orientation"};

class StageTimes {
public:
    void add(Stage stage, std::chrono::steady_clock::duration d) {
        nanos_[static_cast<std::size_t>(stage)] += std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    }
    double ms(Stage stage) const { return static_cast<double>(nanos_[static_cast<std::size_t>(stage)].load()) / 1e6; }
    void clear() {
        for (std::atomic<long long>& n : nanos_) n = 0;
    }

private:
    std::array<std::atomic<long long>, static_cast<std::size_t>(Stage::count)> nanos_{};
};

/// Adds the time from its making to its end to a stage, when there are times to keep.
class StageTimer {
public:
    StageTimer(StageTimes* times, Stage stage)
        : times_(times), stage_(stage), start_(times ? std::chrono::steady_clock::now() : std::chrono::steady_clock::time_point{}) {}
    ~StageTimer() {
        if (times_) times_->add(stage_, std::chrono::steady_clock::now() - start_);
    }
    StageTimer(const StageTimer&) = delete;
    StageTimer& operator=(const StageTimer&) = delete;

private:
    StageTimes* times_;
    Stage stage_;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace tessavel::ocr
