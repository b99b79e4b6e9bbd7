#include "ocr/ppocr_engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numeric>
#include <optional>
#include <span>

#include <opencv2/imgproc.hpp>

#include "common/deadline.h"
#include "common/error.h"
#include "common/readable_name.h"
#include "common/utf8_path.h"
#include "ocr/angle_classifier.h"
#include "ocr/character_joining.h"
#include "ocr/cjk_punctuation.h"
#include "ocr/cpu_cores.h"
#include "ocr/image_loader.h"
#include "ocr/model_files.h"
#include "ocr/page_layout.h"
#include "ocr/page_transform.h"
#include "ocr/qr_reader.h"
#include "ocr/reading_order.h"
#include "ocr/text_crop.h"
#include "ocr/text_detector.h"
#include "ocr/text_recognizer.h"

namespace tessavel::ocr {

namespace {

// Images well beyond the detection limit (photos) are first surveyed at a small size: enough
// to see how the page lies before it is read at full size. Scans are read at once.
constexpr int SURVEY_SIDE = 1024;
constexpr double SURVEY_ABOVE_LIMIT = 1.5;
// A survey whose size is this close to the one the text needs is kept as the page's boxes.
constexpr double REDETECT_ABOVE = 1.15;
// Beyond this the tilt is not a skewed scan but text set at an angle; left alone.
constexpr double MAX_SKEW_DEGREES = 20.0;
// Upside-down pages are tested on a sample of the widest lines, and only when these read
// poorly: upright pages score far above this.
constexpr std::size_t ORIENTATION_SAMPLE = 12;
constexpr float UPRIGHT_SCORE = 0.85f;
constexpr float FLIP_MARGIN = 0.1f;
constexpr float LINE_FLIP_PROBABILITY = 0.9f;
// Texts read with less confidence are noise (stamps, textures), as in the reference pipeline.
constexpr float MIN_TEXT_SCORE = 0.5f;

EngineOptions _checked(EngineOptions options) {
    if (options.threads <= 0) options.threads = physical_core_count();
    if (options.max_recognition_workers <= 0) throw OcrError("OCR 设置无效：识别线程数");
    if (options.det_side_limit < 32) throw OcrError("OCR 设置无效：检测边长上限过小");
    if (options.det_strip_pixels <= 0) throw OcrError("OCR 设置无效：检测分块大小");
    if (options.rec_height <= 0 || options.rec_min_width <= 0 || options.rec_max_width < options.rec_min_width ||
        options.rec_batch <= 0) {
        throw OcrError("OCR 设置无效：识别尺寸");
    }
    return options;
}

// The arena's first block holds the detector's largest pass, the call that needs the most
// memory: over a strip, or over the largest input when that is smaller.
std::size_t _arena_block_bytes(const EngineOptions& options) {
    const long long largest_input = static_cast<long long>(options.det_side_limit) * options.det_side_limit;
    return detector_working_bytes(std::min(options.det_strip_pixels, largest_input));
}

std::vector<Quad> _quads(const std::vector<ScoredQuad>& boxes) {
    std::vector<Quad> quads;
    for (const ScoredQuad& b : boxes) quads.push_back(b.quad);
    return quads;
}

float _mean_score(const std::vector<RecognizedText>& texts) {
    if (texts.empty()) return 0;
    float total = 0;
    for (const RecognizedText& t : texts) total += t.score;
    return total / static_cast<float>(texts.size());
}

std::vector<std::size_t> _widest(const std::vector<Quad>& quads, std::size_t count) {
    std::vector<std::size_t> order(quads.size());
    std::iota(order.begin(), order.end(), 0);
    count = std::min(count, order.size());
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(count), order.end(),
                      [&](std::size_t a, std::size_t b) { return quad_width(quads[a]) > quad_width(quads[b]); });
    order.resize(count);
    return order;
}

cv::Mat _half_turn(const cv::Mat& image) {
    cv::Mat turned;
    cv::rotate(image, turned, cv::ROTATE_180);
    return turned;
}

Detection _detection(const Quad& quad, RecognizedText text) {
    Detection d;
    for (const cv::Point2f& p : quad) d.box.push_back({p.x, p.y});
    d.text = cjk_punctuation(text.text);
    d.score = text.score;
    return d;
}

class PpocrEngine final : public OcrEngine {
public:
    explicit PpocrEngine(const EngineOptions& options)
        : options_(_checked(options)),
          runtime_(options_.runtime_library, options_.threads, _arena_block_bytes(options_)),
          detector_(runtime_, options_.model_dir / FUSED_NETWORKS.detector, options_.det_strip_pixels),
          recognizer_(runtime_, options_.model_dir / FUSED_NETWORKS.recognizer,
                      CtcDecoder::load(options_.model_dir / KEY_FILE),
                      RecognizerParams{options_.rec_height, options_.rec_min_width, options_.rec_max_width,
                                       options_.rec_batch,
                                       std::min(options_.threads, options_.max_recognition_workers)}) {
        if (options_.use_angle_classifier) classifier_.emplace(runtime_, options_.model_dir / FUSED_NETWORKS.angle_classifier);
        detector_.time_stages(options_.stage_times);
        recognizer_.time_stages(options_.stage_times);
    }

    Reading read(const PageImage& page) override {
        Reading reading{std::nullopt, ReadSource::ocr, left_out_note(page.bytes), {}};
        reading.detections = _within_time_limit(page.bytes, file_name_utf8(page.path), reading.codes);
        return reading;
    }

private:
    // The runtime's calls are stopped when the limit passes; they fail, and so does the image.
    std::vector<Detection> _within_time_limit(std::span<const std::uint8_t> bytes, const std::string& name,
                                              std::vector<std::string>& codes) {
        std::vector<Detection> found;
        std::exception_ptr failure;
        bool expired = false;
        {
            const Deadline deadline(options_.image_time_limit, [this] { runtime_.stop_calls(); });
            try {
                found = _recognize_bytes(bytes, name, codes);
            } catch (...) {
                failure = std::current_exception();
            }
            expired = deadline.expired();
        }  // the watcher has stopped: no stop can come after the resume
        runtime_.resume_calls();
        if (failure && expired) {
            throw OcrError("图片识别超时：" + readable_name(name) + "（超过 " + seconds_text(options_.image_time_limit) + "）");
        }
        if (failure) std::rethrow_exception(failure);
        return found;
    }

    // The page's QR codes are read from the decoded picture before anything turns it.
    std::vector<Detection> _recognize_bytes(std::span<const std::uint8_t> bytes, const std::string& name,
                                            std::vector<std::string>& codes) {
        cv::Mat page;
        {
            const StageTimer timer(options_.stage_times, Stage::decode);
            page = decode_image(bytes, name, options_.max_pixels);
        }
        {
            const StageTimer timer(options_.stage_times, Stage::qr);
            codes = read_qr_codes(page);
        }
        return _read_page(std::move(page));
    }

    // A photo is first read small to see how it lies and then at the detection limit. With a
    // text height set, every page is first read small, to measure its text, and then at the size
    // that text needs; how a page lies is told at that size, as it is at the limit. Read smaller
    // than the limit would read it, its words split into characters are joined again.
    std::vector<Detection> _read_page(cv::Mat page) {
        const bool survey = std::max(page.cols, page.rows) > SURVEY_ABOVE_LIMIT * options_.det_side_limit;
        const bool by_text = options_.det_text_height > 0;
        int side = survey ? SURVEY_SIDE : by_text ? std::min(SURVEY_SIDE, options_.det_side_limit) : options_.det_side_limit;
        std::vector<ScoredQuad> boxes = _detect(page, side);
        if (!survey && by_text) {
            const int needed = _side_for_text(boxes, page.size());
            if (needed > REDETECT_ABOVE * std::min(side, std::max(page.cols, page.rows))) boxes = _detect(page, needed);
            side = needed;
        }
        if (boxes.empty()) return {};
        bool moved = false;
        if (is_sideways(_quads(boxes))) {
            _turn_quarter(page);
            boxes = _detect(page, side);
            moved = true;
        }
        const std::optional<double> skew = skew_degrees(_quads(boxes));
        if (skew && std::abs(*skew) >= options_.min_skew_degrees && std::abs(*skew) <= MAX_SKEW_DEGREES) {
            const StageTimer timer(options_.stage_times, Stage::turn);
            page = rotate_page(page, *skew);
            moved = true;
        }
        if (survey) side = by_text ? _side_for_text(boxes, page.size()) : options_.det_side_limit;
        if (survey || moved) boxes = _detect(page, side);
        if (side < std::min(options_.det_side_limit, std::max(page.cols, page.rows))) boxes = join_split_characters(boxes);

        std::vector<Quad> quads = _quads(boxes);
        std::vector<cv::Mat> crops;
        {
            const StageTimer timer(options_.stage_times, Stage::crops);
            crops = crop_lines(page, quads);
        }
        std::optional<std::vector<RecognizedText>> upright = _read_if_upright(crops, quads);
        if (!upright) {
            const StageTimer timer(options_.stage_times, Stage::orientation);
            for (Quad& q : quads) q = rotate_quad_half_turn(q, page.size());
            for (cv::Mat& crop : crops) crop = _half_turn(crop);
            upright = recognizer_.recognize(crops);
        }
        std::vector<RecognizedText>& texts = *upright;
        if (classifier_) _reread_flipped_lines(crops, texts);

        std::vector<Detection> detections;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (texts[i].text.empty() || texts[i].score < MIN_TEXT_SCORE) continue;
            detections.push_back(_detection(quads[i], std::move(texts[i])));
        }
        sort_reading_order(detections);
        return detections;
    }

    // The detection side at which the boxes' small text is as high as the detector needs; the
    // limit when the boxes cannot tell.
    int _side_for_text(const std::vector<ScoredQuad>& boxes, cv::Size page) const {
        const std::optional<float> text_height = small_text_height(_quads(boxes));
        if (!text_height) return options_.det_side_limit;
        return detector_side_for_text(std::max(page.width, page.height), *text_height, options_.det_text_height,
                                      options_.det_side_limit);
    }

    void _turn_quarter(cv::Mat& page) {
        const StageTimer timer(options_.stage_times, Stage::turn);
        cv::rotate(page, page, cv::ROTATE_90_CLOCKWISE);
    }

    // Boxes of the page's content only, in the page's pixels.
    std::vector<ScoredQuad> _detect(const cv::Mat& page, int side) {
        cv::Rect content;
        {
            const StageTimer timer(options_.stage_times, Stage::content);
            content = content_bounds(page);
        }
        if (content.empty()) return {};
        std::vector<ScoredQuad> boxes = detector_.detect(page(content), side);
        for (ScoredQuad& box : boxes) {
            for (cv::Point2f& p : box.quad) p += cv::Point2f(static_cast<float>(content.x), static_cast<float>(content.y));
        }
        return boxes;
    }

    // Every line's text, unless the page turns out upside down. Whether it does is told by a
    // sample of the widest lines; when they read poorly, they are tried turned by half a turn.
    // The rest is read together with the sample, in one pass over the workers, so that no
    // worker waits for the sample's last batch: upright pages are nearly all, and only an
    // upside-down one throws the rest's reading away (it is read again turned, in full).
    std::optional<std::vector<RecognizedText>> _read_if_upright(const std::vector<cv::Mat>& crops,
                                                                const std::vector<Quad>& quads) {
        const std::vector<std::size_t> sample = _widest(quads, ORIENTATION_SAMPLE);
        std::vector<bool> sampled(crops.size(), false);
        for (std::size_t i : sample) sampled[i] = true;
        std::vector<cv::Mat> groups[2];  // the sample, the rest
        for (std::size_t i : sample) groups[0].push_back(crops[i]);
        for (std::size_t i = 0; i < crops.size(); ++i) {
            if (!sampled[i]) groups[1].push_back(crops[i]);
        }
        std::vector<std::vector<RecognizedText>> read = recognizer_.recognize_groups(groups);
        if (_reads_better_turned(groups[0], _mean_score(read[0]))) return std::nullopt;
        std::vector<RecognizedText> texts(crops.size());
        for (std::size_t k = 0; k < sample.size(); ++k) texts[sample[k]] = std::move(read[0][k]);
        auto rest = read[1].begin();
        for (std::size_t i = 0; i < crops.size(); ++i) {
            if (!sampled[i]) texts[i] = std::move(*rest++);
        }
        return texts;
    }

    // Upright pages score far above UPRIGHT_SCORE; a poor page that does not read better
    // turned keeps what it read.
    bool _reads_better_turned(const std::vector<cv::Mat>& sample, float upright_score) {
        if (upright_score >= UPRIGHT_SCORE) return false;
        const StageTimer timer(options_.stage_times, Stage::orientation);
        std::vector<cv::Mat> turned;
        for (const cv::Mat& crop : sample) turned.push_back(_half_turn(crop));
        return _mean_score(recognizer_.recognize(turned)) > upright_score + FLIP_MARGIN;
    }

    void _reread_flipped_lines(std::vector<cv::Mat>& crops, std::vector<RecognizedText>& texts) {
        const std::vector<float> flipped = classifier_->upside_down(crops);
        std::vector<std::size_t> indices;
        std::vector<cv::Mat> turned;
        for (std::size_t i = 0; i < crops.size(); ++i) {
            if (flipped[i] < LINE_FLIP_PROBABILITY) continue;
            indices.push_back(i);
            turned.push_back(_half_turn(crops[i]));
        }
        if (indices.empty()) return;
        std::vector<RecognizedText> reread = recognizer_.recognize(turned);
        for (std::size_t k = 0; k < indices.size(); ++k) {
            if (reread[k].score > texts[indices[k]].score) texts[indices[k]] = std::move(reread[k]);
        }
    }

    EngineOptions options_;
    OrtRuntime runtime_;
    TextDetector detector_;
    TextRecognizer recognizer_;
    std::optional<AngleClassifier> classifier_;
};

}  // namespace

std::unique_ptr<OcrEngine> create_engine(const EngineOptions& options) {
    return std::make_unique<PpocrEngine>(options);
}

}  // namespace tessavel::ocr
