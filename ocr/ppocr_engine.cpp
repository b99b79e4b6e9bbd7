#include "ocr/ppocr_engine.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <iterator>
#include <numeric>
#include <optional>
#include <span>
#include <utility>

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
// A crop no wider than this many of the recogniser's narrowest inputs holds a few characters.
constexpr int FEW_CHARACTERS = 2;

EngineOptions _checked(EngineOptions options) {
    if (options.threads <= 0) options.threads = physical_core_count();
    if (options.max_recognition_workers <= 0) throw OcrError("OCR 设置无效：识别线程数");
    if (options.det_side_limit < 32) throw OcrError("OCR 设置无效：检测边长上限过小");
    if (options.det_strip_pixels <= 0) throw OcrError("OCR 设置无效：检测分块大小");
    if (options.held_crop_width <= 0) throw OcrError("OCR 设置无效：后读文本框宽度");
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

bool _kept(const RecognizedText& text) { return !text.text.empty() && text.score >= MIN_TEXT_SCORE; }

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
        Reading reading{std::nullopt, ReadSource::ocr, left_out_note(page.bytes), {}, {}};
        PageTexts found = _within_time_limit(page.bytes, file_name_utf8(page.path), reading.codes);
        reading.detections = std::move(found.read);
        reading.unread = std::move(found.unread);
        return reading;
    }

private:
    struct PageTexts {
        std::vector<Detection> read;
        std::vector<Detection> unread;
    };

    // The runtime's calls are stopped when the limit passes; they fail, and so does the image.
    PageTexts _within_time_limit(std::span<const std::uint8_t> bytes, const std::string& name,
                                 std::vector<std::string>& codes) {
        PageTexts found;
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
    PageTexts _recognize_bytes(std::span<const std::uint8_t> bytes, const std::string& name,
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
    PageTexts _read_page(cv::Mat page) {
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
        // With a held-box rule the widest boxes wait until the rest is read and the rule chose.
        const std::vector<bool> wide = _wide(crops);
        Lines lines{std::vector<RecognizedText>(crops.size()), std::vector<bool>(crops.size(), false)};
        std::vector<Batches> batches = _batches(crops, _sample_and_rest(quads));
        std::vector<bool> later = _read_later(crops, batches, wide);
        const auto first = [&](const Indices& b) { return !_held(b, wide) && !later[b.front()] ? b : Indices{}; };
        _read_batches(crops, batches, first, lines);
        if (_reads_better_turned(crops, quads, lines)) {
            const StageTimer timer(options_.stage_times, Stage::orientation);
            for (Quad& q : quads) q = rotate_quad_half_turn(q, page.size());
            for (cv::Mat& crop : crops) crop = _half_turn(crop);
            Indices all(crops.size());
            std::iota(all.begin(), all.end(), 0);
            lines = {std::vector<RecognizedText>(crops.size()), std::vector<bool>(crops.size(), false)};
            batches = _batches(crops, {all});
            later = _read_later(crops, batches, wide);
            _read_batches(crops, batches, first, lines);
        }
        PageTexts found;
        if (options_.held_box_rule) found.unread = _read_held(crops, quads, batches, wide, later, lines);
        if (classifier_) _reread_flipped_lines(crops, lines.texts, lines.read);

        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (lines.read[i] && _kept(lines.texts[i])) found.read.push_back(_detection(quads[i], std::move(lines.texts[i])));
        }
        sort_reading_order(found.read);
        return found;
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

    using Indices = std::vector<std::size_t>;
    using Batches = std::vector<Indices>;  // of one group, as the recogniser makes them

    struct Lines {
        std::vector<RecognizedText> texts;  // per crop; empty where not read
        std::vector<bool> read;
    };

    // Without a rule no crop is wide: every box is read in the first pass. With one, the widest
    // wait for it, unless the page has nothing else to tell how it lies.
    std::vector<bool> _wide(const std::vector<cv::Mat>& crops) const {
        std::vector<bool> wide(crops.size(), false);
        if (!options_.held_box_rule) return wide;
        for (std::size_t i = 0; i < crops.size(); ++i) {
            wide[i] = width_at_height(crops[i].size(), options_.rec_height, options_.rec_max_width) >=
                      options_.held_crop_width;
        }
        if (std::all_of(wide.begin(), wide.end(), [](bool w) { return w; })) wide.assign(crops.size(), false);
        return wide;
    }

    // A batch's input width: its widest crop's, at least the recogniser's narrowest.
    int _width(const std::vector<cv::Mat>& crops, const Indices& batch) const {
        int width = options_.rec_min_width;
        for (std::size_t i : batch) {
            width = std::max(width, width_at_height(crops[i].size(), options_.rec_height, options_.rec_max_width));
        }
        return width;
    }

    // The held batches are read last, on their own: the workers would end on the widest batch,
    // one idle while the other reads it. The narrowest batches of words, as much work as the
    // widest held batch, wait with them, so the second pass ends on small ones too. Batches of
    // a few characters (the vertical labels among them) are read first, for the rule.
    std::vector<bool> _read_later(const std::vector<cv::Mat>& crops, const std::vector<Batches>& batches,
                                  const std::vector<bool>& wide) const {
        std::vector<bool> later(crops.size(), false);
        std::vector<std::pair<int, std::size_t>> words;  // work, first crop
        int widest_held = 0;
        for (const Batches& group : batches) {
            for (const Indices& b : group) {
                const int work = _width(crops, b) * static_cast<int>(b.size());
                if (_held(b, wide)) widest_held = std::max(widest_held, work);
                else if (_width(crops, b) > FEW_CHARACTERS * options_.rec_min_width) words.emplace_back(work, b.front());
            }
        }
        if (widest_held == 0) return later;
        std::stable_sort(words.begin(), words.end());
        int taken = 0;
        for (std::size_t k = 0; k < words.size() && taken < widest_held; ++k) {
            later[words[k].second] = true;
            taken += words[k].first;
        }
        return later;
    }

    // A batch is held when all its crops are wide, so a box that is not wide is always read.
    static bool _held(const Indices& batch, const std::vector<bool>& wide) {
        return std::all_of(batch.begin(), batch.end(), [&](std::size_t i) { return wide[i]; });
    }

    // The recogniser's groups of a page as read upright: the orientation sample (the widest
    // lines, widest first), then the rest.
    static std::vector<Indices> _sample_and_rest(const std::vector<Quad>& quads) {
        std::vector<Indices> groups(2);
        groups[0] = _widest(quads, ORIENTATION_SAMPLE);
        std::vector<bool> sampled(quads.size(), false);
        for (std::size_t i : groups[0]) sampled[i] = true;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (!sampled[i]) groups[1].push_back(i);
        }
        return groups;
    }

    // Each group's batches, in the crops' indices.
    std::vector<Batches> _batches(const std::vector<cv::Mat>& crops, const std::vector<Indices>& groups) const {
        std::vector<Batches> all;
        for (const Indices& group : groups) {
            std::vector<cv::Mat> of_group;
            for (std::size_t i : group) of_group.push_back(crops[i]);
            Batches batches;
            for (const Indices& batch : batches_by_width(of_group, options_.rec_batch)) {
                Indices at;
                for (std::size_t k : batch) at.push_back(group[k]);
                batches.push_back(std::move(at));
            }
            all.push_back(std::move(batches));
        }
        return all;
    }

    // Of every group's batches, the crops `pick` chooses, read in one pass over the workers. A
    // batch taken whole is read with the rest of its group, so the recogniser batches it as it
    // batches the whole group; a crop taken without its neighbour is read alone, padded to the
    // batch's width. Either way every crop reads as when all are read.
    template <class Pick>
    void _read_batches(const std::vector<cv::Mat>& crops, const std::vector<Batches>& batches, Pick pick,
                       Lines& lines) {
        std::vector<Indices> members(batches.size());
        std::vector<int> pads(batches.size(), 0);
        for (std::size_t g = 0; g < batches.size(); ++g) {
            for (const Indices& batch : batches[g]) {
                const Indices some = pick(batch);
                if (some.size() == batch.size()) {
                    members[g].insert(members[g].end(), batch.begin(), batch.end());
                    continue;
                }
                for (std::size_t i : some) {
                    members.push_back({i});
                    pads.push_back(_width(crops, batch));
                }
            }
        }
        std::vector<std::vector<cv::Mat>> groups(members.size());
        for (std::size_t g = 0; g < members.size(); ++g) {
            for (std::size_t i : members[g]) groups[g].push_back(crops[i]);
        }
        std::vector<std::vector<RecognizedText>> read = recognizer_.recognize_groups(groups, pads);
        for (std::size_t g = 0; g < members.size(); ++g) {
            for (std::size_t k = 0; k < members[g].size(); ++k) {
                lines.texts[members[g][k]] = std::move(read[g][k]);
                lines.read[members[g][k]] = true;
            }
        }
    }

    // The held boxes are shown to the rule with the page read so far; those it wants are read
    // with the batches left for later, and the others come back, in the order found, unread.
    std::vector<Detection> _read_held(const std::vector<cv::Mat>& crops, const std::vector<Quad>& quads,
                                      const std::vector<Batches>& batches, const std::vector<bool>& wide,
                                      const std::vector<bool>& later, Lines& lines) {
        std::vector<Detection> so_far;
        std::vector<Detection> held;
        std::vector<std::size_t> held_at(crops.size(), crops.size());
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (lines.read[i] && _kept(lines.texts[i])) so_far.push_back(_detection(quads[i], lines.texts[i]));
            if (lines.read[i] || !wide[i]) continue;
            held_at[i] = held.size();
            held.push_back(_detection(quads[i], {}));
        }
        sort_reading_order(so_far);
        const std::vector<bool> wanted = held.empty() ? std::vector<bool>{} : options_.held_box_rule(so_far, held);
        if (wanted.size() != held.size()) throw OcrError("OCR 设置无效：后读文本框的规则");
        _read_batches(crops, batches, [&](const Indices& b) {
            if (!_held(b, wide)) return later[b.front()] ? b : Indices{};
            Indices some;
            std::copy_if(b.begin(), b.end(), std::back_inserter(some), [&](std::size_t i) { return wanted[held_at[i]]; });
            return some;
        }, lines);
        std::vector<Detection> unread;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (held_at[i] < held.size() && !lines.read[i]) unread.push_back(std::move(held[held_at[i]]));
        }
        return unread;
    }

    // Whether the page stands upside down, told by a sample of the widest lines read: when they
    // read poorly, they are tried turned by half a turn. Upright pages score far above
    // UPRIGHT_SCORE; a poor page that does not read better turned keeps what it read. The rest
    // is read with the sample, in one pass over the workers, so that no worker waits for the
    // sample's last batch: upright pages are nearly all, and only an upside-down one throws the
    // reading away (it is read again turned).
    bool _reads_better_turned(const std::vector<cv::Mat>& crops, const std::vector<Quad>& quads, const Lines& lines) {
        Indices read;
        std::vector<Quad> read_quads;
        for (std::size_t i = 0; i < quads.size(); ++i) {
            if (!lines.read[i]) continue;
            read.push_back(i);
            read_quads.push_back(quads[i]);
        }
        std::vector<cv::Mat> turned;
        float upright_score = 0;
        for (std::size_t k : _widest(read_quads, ORIENTATION_SAMPLE)) {
            upright_score += lines.texts[read[k]].score;
            turned.push_back(crops[read[k]]);
        }
        if (turned.empty()) return false;
        upright_score /= static_cast<float>(turned.size());
        if (upright_score >= UPRIGHT_SCORE) return false;
        const StageTimer timer(options_.stage_times, Stage::orientation);
        for (cv::Mat& crop : turned) crop = _half_turn(crop);
        return _mean_score(recognizer_.recognize(turned)) > upright_score + FLIP_MARGIN;
    }

    void _reread_flipped_lines(std::vector<cv::Mat>& crops, std::vector<RecognizedText>& texts,
                               const std::vector<bool>& read) {
        const std::vector<float> flipped = classifier_->upside_down(crops);
        std::vector<std::size_t> indices;
        std::vector<cv::Mat> turned;
        for (std::size_t i = 0; i < crops.size(); ++i) {
            if (!read[i] || flipped[i] < LINE_FLIP_PROBABILITY) continue;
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
