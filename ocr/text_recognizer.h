#pragma once
// The CTC text recogniser: upright line crops in, texts with scores out.

#include <filesystem>
#include <span>
#include <vector>

#include <opencv2/core.hpp>

#include "ocr/ctc_decoder.h"
#include "ocr/ort_session.h"
#include "ocr/stage_times.h"

namespace tessavel::ocr {

struct RecognizerParams {
    int height = 48;
    /// Every batch is padded at least to this width; narrower cells waste less than at 320.
    int min_width = 96;
    /// Longer lines are squeezed to this width.
    int max_width = 1600;
    int batch = 2;
    /// Batches read at once, each on a thread of its own: on the CPU, several single-threaded
    /// calls keep the cores busier than one call spread over them.
    int workers = 1;
};

class TextRecognizer {
public:
    TextRecognizer(OrtRuntime& runtime, const std::filesystem::path& model, CtcDecoder decoder,
                   const RecognizerParams& params);

    /// One result per crop, in the crops' order. Crops of similar width share a batch.
    std::vector<RecognizedText> recognize(const std::vector<cv::Mat>& crops);

    /// recognize() of each group, all read in one pass over the workers: each group's crops are
    /// batched among themselves, so every crop reads exactly as in a call of its group alone,
    /// and the largest batches of all groups go first, so that the workers finish together.
    /// Where `pad_widths` is given, group g's batches are padded at least to pad_widths[g]: a
    /// crop read alone so reads as in a batch of that width.
    std::vector<std::vector<RecognizedText>> recognize_groups(std::span<const std::vector<cv::Mat>> groups,
                                                              std::span<const int> pad_widths = {});

    /// Where the stages' times go from now on; none when null.
    void time_stages(StageTimes* times) { times_ = times; }

private:
    void _read_batch(const std::vector<cv::Mat>& crops, const std::vector<std::size_t>& batch, int width,
                     Tensor& input, std::vector<RecognizedText>& results);

    OrtSession session_;
    CtcDecoder decoder_;
    RecognizerParams params_;
    StageTimes* times_ = nullptr;
};

/// The crops' indices in batches of at most `batch_size`, of similar aspect ratio.
std::vector<std::vector<std::size_t>> batches_by_width(const std::vector<cv::Mat>& crops, int batch_size);

}  // namespace tessavel::ocr
