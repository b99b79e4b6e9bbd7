/*
 * Turns line crops into texts by sorting them into batches of similar aspect ratio, running the
 * network on each batch and decoding its output. Work from all groups becomes one list of jobs,
 * largest input first, which the calling thread takes alone or shares with extra threads through
 * an atomic counter. The indices in a batch lead each text back to its crop's place, so neither
 * the sorting nor the order in which batches finish shows in the results.
 */
#include "ocr/text_recognizer.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <numeric>
#include <span>
#include <thread>

#include "common/error.h"
#include "ocr/net_input.h"
#include "ocr/text_crop.h"

namespace tessavel::ocr {

namespace {

const cv::Scalar HALF(0.5, 0.5, 0.5);

double _aspect(const cv::Mat& crop) {
    // A crop without rows is divided by 1, not 0, so the sort never compares a NaN.
    return static_cast<double>(crop.cols) / std::max(1, crop.rows);
}

}  // namespace

std::vector<std::vector<std::size_t>> batches_by_width(const std::vector<cv::Mat>& crops, int batch_size) {
    std::vector<std::size_t> order(crops.size());
    std::iota(order.begin(), order.end(), 0);
    // Stable, so crops of equal aspect keep their order and the same input gives the same batches.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return _aspect(crops[a]) < _aspect(crops[b]); });
    std::vector<std::vector<std::size_t>> batches;
    // Needs a `batch_size` of at least 1 to advance. Five crops in twos give batches of 2, 2 and
    // 1, the widest crop alone in the last.
    for (std::size_t i = 0; i < order.size(); i += batch_size) {
        const std::size_t end = std::min(order.size(), i + static_cast<std::size_t>(batch_size));
        batches.emplace_back(order.begin() + static_cast<std::ptrdiff_t>(i), order.begin() + static_cast<std::ptrdiff_t>(end));
    }
    return batches;
}

TextRecognizer::TextRecognizer(OrtRuntime& runtime, const std::filesystem::path& model, CtcDecoder decoder,
                               const RecognizerParams& params)
    : session_(runtime, model, params.workers > 1 ? SessionThreads::calling_thread : SessionThreads::shared_pool),
      decoder_(std::move(decoder)),
      params_(params) {}

std::vector<RecognizedText> TextRecognizer::recognize(const std::vector<cv::Mat>& crops) {
    return std::move(recognize_groups(std::span(&crops, 1)).front());
}

std::vector<std::vector<RecognizedText>> TextRecognizer::recognize_groups(
    std::span<const std::vector<cv::Mat>> groups, std::span<const int> pad_widths) {
    struct Job {
        std::size_t group;
        std::vector<std::size_t> batch;
        int width;  // of the batch's input: its widest crop's
    };
    std::vector<std::vector<RecognizedText>> results;
    std::vector<Job> jobs;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        // Sized before any job runs: workers then only assign to existing elements, and no vector
        // moves under them.
        results.emplace_back(groups[g].size());
        for (std::vector<std::size_t>& batch : batches_by_width(groups[g], params_.batch)) {
            // A group beyond the end of `pad_widths` counts as 0. At height 48 and minimum 96,
            // crops of 100x50 and 200x40 need 96 and 240, so the batch is 240 wide.
            int width = std::max(params_.min_width, g < pad_widths.size() ? pad_widths[g] : 0);
            for (std::size_t index : batch) {
                width = std::max(width, width_at_height(groups[g][index].size(), params_.height, params_.max_width));
            }
            jobs.push_back({g, std::move(batch), width});
        }
    }
    // The network's time follows the pixels of its input: largest batches first, each worker
    // taking the next one left, and the workers finish together.
    std::stable_sort(jobs.begin(), jobs.end(), [](const Job& a, const Job& b) {
        // Two crops at width 900 (1800) go before one at 1600.
        return static_cast<long long>(a.width) * a.batch.size() > static_cast<long long>(b.width) * b.batch.size();
    });
    const StageTimer wall(times_, Stage::rec_wall);
    auto read = [&](const Job& job, Tensor& input) {
        _read_batch(groups[job.group], job.batch, job.width, input, results[job.group]);
    };
    // Without crops there are no jobs and `workers` is 0: the serial branch returns the groups'
    // empty results.
    const std::size_t workers = std::min(static_cast<std::size_t>(std::max(1, params_.workers)), jobs.size());
    if (workers <= 1) {
        Tensor input;
        for (const Job& job : jobs) read(job, input);
        return results;
    }
    // Every batch writes its own crops' results, so the workers share nothing else.
    std::atomic<std::size_t> taken{0};
    std::vector<std::exception_ptr> errors(workers);
    auto work = [&](std::size_t worker) {
        try {
            Tensor input;  // one input buffer a worker, reused from batch to batch
            for (std::size_t k; (k = taken.fetch_add(1)) < jobs.size();) read(jobs[k], input);
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is kept in the
            // worker's own slot.
            errors[worker] = std::current_exception();
            // Moves the counter past the last job: the other workers finish the batch in hand and
            // take no more.
            taken = jobs.size();
        }
    };
    {
        // Joined at the end of this block, before `errors` is read; the calling thread is worker
        // 0.
        std::vector<std::jthread> threads;
        for (std::size_t w = 1; w < workers; ++w) threads.emplace_back(work, w);
        work(0);
    }
    for (const std::exception_ptr& error : errors) {
        // With several failures, the lowest worker's is thrown, not the earliest.
        if (error) std::rethrow_exception(error);
    }
    return results;
}

void TextRecognizer::_read_batch(const std::vector<cv::Mat>& crops, const std::vector<std::size_t>& batch,
                                 int width, Tensor& input, std::vector<RecognizedText>& results) {
    {
        const StageTimer timer(times_, Stage::rec_input);
        shape_batch(input, batch.size(), params_.height, width);
        for (std::size_t i = 0; i < batch.size(); ++i) {
            write_normalized(resize_to_height(crops[batch[i]], params_.height, params_.max_width), width, HALF, HALF,
                             batch_item(input, i));
        }
    }
    // Each crop's text is decoded straight from the runtime's output, which is read once.
    const auto network_start = std::chrono::steady_clock::now();
    session_.run(input, [&](std::span<const int64_t> shape, const float* values) {
        // The network's time stops as the callback is entered, so decoding is not counted in it.
        if (times_) times_->add(Stage::rec_network, std::chrono::steady_clock::now() - network_start);
        const StageTimer timer(times_, Stage::rec_decode);
        if (shape.size() != 3 || shape[0] != static_cast<int64_t>(batch.size())) {
            throw OcrError("OCR 识别模型输出的形状不符");
        }
        const int steps = static_cast<int>(shape[1]);
        const int classes = static_cast<int>(shape[2]);
        // CTC needs a blank class besides the decoder's keys.
        if (classes < static_cast<int>(decoder_.key_count()) + 1) {
            throw OcrError("OCR 字符表与识别模型不匹配");
        }
        for (std::size_t i = 0; i < batch.size(); ++i) {
            // Scores lie crop after crop: with 40 steps of 100 classes, the second crop's begin at
            // 4000.
            results[batch[i]] = decoder_.decode(values + i * steps * classes, steps, classes);
        }
    });
}

}  // namespace tessavel::ocr
