/*
 * Makes a synthetic photo of a page: the page is warped onto a coloured background, lit unevenly,
 * blurred, given noise and finally rotated by quarter turns. Light, blur and noise are applied in
 * floating point, so values are rounded and clipped to bytes once, after the last of them. The
 * noise is drawn from the given seed, so a variant can be repeated. on_a4_sheet stands apart and
 * lays a page on a white sheet.
 */
#include "photo_variant.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr::testing {

cv::Mat make_photo_variant(const cv::Mat& page, const PhotoParams& params) {
    const bool turned = params.quarter_turns % 2 == 1;
    const cv::Size canvas = turned ? cv::Size(params.size.height, params.size.width) : params.size;

    // The page fills most of the frame, a little keystoned as from a hand-held camera.
    const double scale = 0.9 * std::min(canvas.width / static_cast<double>(page.cols),
                                        canvas.height / static_cast<double>(page.rows));
    const float w = static_cast<float>(page.cols * scale);
    const float h = static_cast<float>(page.rows * scale);
    const cv::Point2f centre(canvas.width / 2.0f, canvas.height / 2.0f);
    const double a = params.tilt_degrees * CV_PI / 180.0;
    auto place = [&](float x, float y) {
        const float dx = x - w / 2;
        const float dy = y - h / 2;
        // Turns the point about the centre of the frame; with y pointing down, a positive tilt
        // turns the page counter-clockwise.
        return cv::Point2f(centre.x + static_cast<float>(dx * std::cos(a) + dy * std::sin(a)),
                           centre.y + static_cast<float>(-dx * std::sin(a) + dy * std::cos(a)));
    };
    const float keystone = 0.015f * w;
    const cv::Point2f from[4] = {{0, 0}, {static_cast<float>(page.cols), 0},
                                 {static_cast<float>(page.cols), static_cast<float>(page.rows)},
                                 {0, static_cast<float>(page.rows)}};
    // Only the top corners move in, each by 1.5 % of the page's width, so the top edge ends up 3 %
    // shorter than the bottom one.
    const cv::Point2f to[4] = {place(keystone, 0), place(w - keystone, 0), place(w, h), place(0, h)};
    cv::Mat photo(canvas, CV_8UC3, cv::Scalar(70, 95, 120));
    // BORDER_TRANSPARENT leaves pixels outside the page untouched, which keeps the background.
    // `page` must be CV_8UC3 like `photo`, or OpenCV would reallocate the target and lose it.
    cv::warpPerspective(page, photo, cv::getPerspectiveTransform(from, to), canvas, cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);

    // Light falls off from one corner.
    cv::Mat light(canvas, CV_32F);
    for (int y = 0; y < canvas.height; ++y) {
        float* row = light.ptr<float>(y);
        for (int x = 0; x < canvas.width; ++x) {
            // Runs from 1 at the top left to almost 0.75 at the bottom right.
            row[x] = 1.0f - 0.25f * (static_cast<float>(x) / canvas.width + static_cast<float>(y) / canvas.height) / 2;
        }
    }
    cv::Mat lit;
    photo.convertTo(lit, CV_32FC3);
    cv::Mat light3;
    cv::merge(std::vector<cv::Mat>{light, light, light}, light3);
    lit = lit.mul(light3);

    // A zero kernel size makes OpenCV derive it from the sigma, which must therefore be above 0.
    // Noise is added afterwards, so it stays sharp.
    cv::GaussianBlur(lit, lit, cv::Size(0, 0), params.blur_sigma);
    cv::Mat noise(canvas, CV_32FC3);
    cv::RNG rng(params.seed);
    rng.fill(noise, cv::RNG::NORMAL, 0, params.noise_sigma);
    lit += noise;
    lit.convertTo(photo, CV_8UC3);

    static const cv::RotateFlags TURNS[] = {cv::ROTATE_90_CLOCKWISE, cv::ROTATE_180, cv::ROTATE_90_COUNTERCLOCKWISE};
    // Brings negative counts into 0 to 3 as well: -1 becomes 3, a counter-clockwise turn.
    const int turns = ((params.quarter_turns % 4) + 4) % 4;
    if (turns) cv::rotate(photo, photo, TURNS[turns - 1]);
    return photo;
}

cv::Mat on_a4_sheet(const cv::Mat& page) {
    cv::Mat sheet(2339, 1654, CV_8UC3, cv::Scalar(255, 255, 255));
    // A page larger than the sheet loses its right and bottom parts; a smaller one keeps its scale
    // at the top left.
    const cv::Rect printed(0, 0, std::min(page.cols, sheet.cols), std::min(page.rows, sheet.rows));
    page(printed).copyTo(sheet(printed));
    return sheet;
}

}  // namespace tessavel::ocr::testing
