/*
 * Makes imitation phone photos from clean sample pages. A page is obtained at a wanted resolution,
 * a list of shots is drawn from a seed, and each shot then turns the page into JPEG bytes. The
 * photo step rescales the sheet, warps it onto a darker desk, dims it unevenly, blurs it, adds
 * noise and compresses it, in that order. All randomness comes from the seeds, so equal inputs
 * repeat the same shots and noise.
 */
#include "sample_photos.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <stdexcept>

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "common/utf8_path.h"
#include "image_io.h"
#include "sample_render.h"

namespace tessavel::ocr::testing {

namespace {

constexpr double IMAGE_SAMPLE_DPI = 200;  // the committed raster samples
constexpr double MARGIN = 0.06;           // desk around the sheet, share of its size

cv::Mat _resampled(const cv::Mat& page, double factor) {
    // A copy, so the result never shares pixels with the caller's page.
    if (std::abs(factor - 1) < 1e-9) return page.clone();
    cv::Mat out;
    // Area averaging keeps thin strokes when shrinking; cubic gives smoother edges when enlarging.
    cv::resize(page, out, cv::Size(), factor, factor, factor < 1 ? cv::INTER_AREA : cv::INTER_CUBIC);
    return out;
}

}  // namespace

// A tilt of 1.5, perspective 0.02 and the top edge far give "150dpi_+1.5deg_p2.0%t_b0.8_q65" with
// the other defaults. Noise and seed are left out, so two different shots can share a label.
std::string PhotoShot::label() const {
    char text[96];
    std::snprintf(text, sizeof text, "%.0fdpi_%+.1fdeg_p%.1f%%%s_b%.1f_q%d", dpi, tilt_degrees, perspective * 100,
                  far_edge_top ? "t" : "r", blur_sigma, jpeg_quality);
    return text;
}

// All values come from one generator in a fixed order. Adding, removing or moving a draw changes
// the shots that an existing seed gives. The resolution range is cut into count equal slices with
// one draw in each: of four shots, the second lies between 150 and 200 dpi.
std::vector<PhotoShot> photo_shots(int count, unsigned seed) {
    std::mt19937 rng(seed);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    std::vector<PhotoShot> shots;
    for (int i = 0; i < count; ++i) {
        PhotoShot s;
        // Resolutions spread evenly so every run covers small and large photos alike.
        s.dpi = 100 + 200.0 * (i + uniform(0, 1)) / count;
        s.tilt_degrees = uniform(-3, 3);
        s.perspective = uniform(0, 0.04);
        s.far_edge_top = uniform(0, 1) < 0.5;
        // Blur grows with resolution, so it covers about the same distance on paper: 0.4 to 1.2
        // pixels at 150 dpi, twice that at 300.
        s.blur_sigma = uniform(0.4, 1.2) * s.dpi / 150;
        s.noise_sigma = uniform(2, 6);
        s.jpeg_quality = static_cast<int>(std::lround(uniform(55, 75)));
        // Each shot carries its own noise seed, so it can be made again without the rest of the
        // list.
        s.seed = static_cast<unsigned>(rng());
        shots.push_back(s);
    }
    return shots;
}

std::vector<unsigned char> make_sample_photo(const cv::Mat& page, double page_dpi, const PhotoShot& shot) {
    cv::Mat sheet = _resampled(page, shot.dpi / page_dpi);
    // The canvas has three channels, and the warp draws into it only if the sheet has the same
    // type.
    if (sheet.channels() == 1) cv::cvtColor(sheet, sheet, cv::COLOR_GRAY2BGR);
    const float w = static_cast<float>(sheet.cols);
    const float h = static_cast<float>(sheet.rows);
    const cv::Size canvas(static_cast<int>(w * (1 + 2 * MARGIN)), static_cast<int>(h * (1 + 2 * MARGIN)));

    // The far edge is shorter by the perspective share, centred on the near one.
    cv::Point2f corner[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Half the shortening, taken off at each end. With a width of 1000 and a perspective of 0.04
    // this is 20 pixels, leaving a far edge of 960.
    const float shrink = static_cast<float>(shot.perspective) * (shot.far_edge_top ? w : h) / 2;
    if (shot.far_edge_top) {
        corner[0].x += shrink;
        corner[1].x -= shrink;
    } else {
        corner[1].y += shrink;
        corner[2].y -= shrink;
    }
    const double a = shot.tilt_degrees * CV_PI / 180;
    const cv::Point2f centre(canvas.width / 2.0f, canvas.height / 2.0f);
    cv::Point2f to[4];
    // Turns each corner about the sheet's centre and moves that centre to the canvas's. Image y
    // runs downwards, so these signs turn a positive angle anticlockwise as seen.
    for (int k = 0; k < 4; ++k) {
        const double dx = corner[k].x - w / 2, dy = corner[k].y - h / 2;
        to[k] = centre + cv::Point2f(static_cast<float>(dx * std::cos(a) + dy * std::sin(a)),
                                     static_cast<float>(-dx * std::sin(a) + dy * std::cos(a)));
    }
    const cv::Point2f from[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    // Filled with the desk colour first: the transparent border leaves pixels outside the sheet
    // untouched, so this fill is what shows around it.
    cv::Mat photo(canvas, CV_8UC3, cv::Scalar(78, 92, 108));
    cv::warpPerspective(sheet, photo, cv::getPerspectiveTransform(from, to), canvas, cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);

    // Light falls off from one corner; then focus, sensor noise and the camera's JPEG.
    cv::Mat lit;
    // Float until the end, so light, blur and noise add up without rounding or clipping at each
    // step.
    photo.convertTo(lit, CV_32FC3);
    cv::Mat light(canvas, CV_32FC3);
    for (int y = 0; y < canvas.height; ++y) {
        auto* row = light.ptr<cv::Vec3f>(y);
        for (int x = 0; x < canvas.width; ++x) {
            // Full light at the top left, about 0.89 in the middle and close to 0.78 at the bottom
            // right.
            const float f = 1.0f - 0.22f * (static_cast<float>(x) / canvas.width + static_cast<float>(y) / canvas.height) / 2;
            row[x] = cv::Vec3f(f, f, f);
        }
    }
    lit = lit.mul(light);
    // Blur comes before noise, as otherwise it would smooth the grain away. A sigma of 0 is
    // skipped because the kernel size is derived from it.
    if (shot.blur_sigma > 0) cv::GaussianBlur(lit, lit, cv::Size(0, 0), shot.blur_sigma);
    cv::Mat noise(canvas, CV_32FC3);
    cv::RNG rng(shot.seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, shot.noise_sigma);
    lit += noise;
    lit.convertTo(photo, CV_8UC3);
    std::vector<unsigned char> jpeg;
    cv::imencode(".jpg", photo, jpeg, {cv::IMWRITE_JPEG_QUALITY, shot.jpeg_quality});
    return jpeg;
}

cv::Mat clean_page(const std::filesystem::path& source, int page_number, double dpi,
                   const std::filesystem::path& render_dir) {
    // Raster samples count as 200 dpi whatever their size; they are rescaled on each call and the
    // page number plays no part.
    if (source.extension() != ".pdf") {
        const cv::Mat image = read_image(source, cv::IMREAD_COLOR);
        if (image.empty()) throw std::runtime_error("unreadable sample " + path_to_utf8(source));
        return _resampled(image, dpi / IMAGE_SAMPLE_DPI);
    }
    std::filesystem::create_directories(render_dir);
    // Page 2 of a.pdf at 150 dpi becomes a_2_150.png, so pages and resolutions do not overwrite
    // each other.
    const std::filesystem::path png =
        render_dir / path_from_utf8(path_to_utf8(source.stem()) + "_" + std::to_string(page_number) + "_" +
                                    std::to_string(static_cast<int>(dpi)) + ".png");
    if (std::filesystem::exists(png)) return read_image(png, cv::IMREAD_COLOR);
    cv::Mat page = render_pdf_page(source, page_number, dpi);
    write_image(png, page, ".png");
    return page;
}

}  // namespace tessavel::ocr::testing
