/*
 * Levels a page on a larger white canvas, finds the rectangle that holds its ink, and carries box
 * corners through a half turn. The ink search works on a reduced grey copy, measures darkness
 * against the page's own paper level, and scales the rectangle it finds back to full-size pixels.
 * Images are taken as 8-bit BGR.
 */
#include "ocr/page_transform.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

namespace tessavel::ocr {

cv::Mat rotate_page(const cv::Mat& image, double degrees) {
    const cv::Point2f centre(image.cols / 2.0f, image.rows / 2.0f);
    cv::Mat transform = cv::getRotationMatrix2D(centre, degrees, 1.0);
    const cv::Rect2f bounds = cv::RotatedRect(centre, image.size(), static_cast<float>(degrees)).boundingRect2f();
    // Moves the old centre to the middle of the new canvas; without this the turned corners would
    // be cut off. A 100 by 200 page turned by 90 degrees needs 200 by 100, so x shifts by +50 and
    // y by -50.
    transform.at<double>(0, 2) += bounds.width / 2.0 - centre.x;
    transform.at<double>(1, 2) += bounds.height / 2.0 - centre.y;
    cv::Mat rotated;
    cv::warpAffine(image, rotated, transform, cv::Size(static_cast<int>(std::ceil(bounds.width)), static_cast<int>(std::ceil(bounds.height))),
                   cv::INTER_LINEAR, cv::BORDER_CONSTANT, cv::Scalar(255, 255, 255));
    return rotated;
}

namespace {

constexpr int CONTENT_SCALE = 4;
// Ink is anything this much darker than the paper (the brightest twentieth of the page), so
// that grey recycled paper and faded print are judged alike.
constexpr int INK_BELOW_PAPER = 35;
constexpr int CONTENT_MARGIN = 32;

// Counts pixels from the brightest level down until more than a twentieth are seen: of 1000
// pixels, the level of the 51st brightest is the paper.
int _paper_grey(const cv::Mat& grey) {
    int histogram[256] = {};
    for (int y = 0; y < grey.rows; ++y) {
        const auto* row = grey.ptr<std::uint8_t>(y);
        for (int x = 0; x < grey.cols; ++x) ++histogram[row[x]];
    }
    const long long wanted = static_cast<long long>(grey.total()) / 20;
    long long seen = 0;
    for (int level = 255; level > 0; --level) {
        seen += histogram[level];
        if (seen > wanted) return level;
    }
    return 0;
}

}  // namespace

cv::Rect content_bounds(const cv::Mat& image) {
    cv::Mat small;
    // Area averaging blends specks into the paper around them, and the lower bound of 1 keeps the
    // size valid for images under four pixels across.
    cv::resize(image, small, cv::Size(std::max(1, image.cols / CONTENT_SCALE), std::max(1, image.rows / CONTENT_SCALE)), 0,
               0, cv::INTER_AREA);
    cv::Mat grey;
    cv::cvtColor(small, grey, cv::COLOR_BGR2GRAY);
    std::vector<cv::Point> ink;
    // With paper at 240, ink is anything below 205. Paper at 35 or darker leaves no level below
    // the threshold, so such a page counts as blank.
    cv::findNonZero(grey < _paper_grey(grey) - INK_BELOW_PAPER, ink);
    if (ink.empty()) return {};
    const cv::Rect found = cv::boundingRect(ink);
    // The true ratio is used because the reduced size was rounded down: 1003 columns become 250, a
    // factor of 4.012 rather than 4.
    const double sx = static_cast<double>(image.cols) / small.cols;
    const double sy = static_cast<double>(image.rows) / small.rows;
    const cv::Rect bounds(cv::Point(static_cast<int>(found.x * sx) - CONTENT_MARGIN, static_cast<int>(found.y * sy) - CONTENT_MARGIN),
                          cv::Point(static_cast<int>(std::ceil(found.br().x * sx)) + CONTENT_MARGIN,
                                    static_cast<int>(std::ceil(found.br().y * sy)) + CONTENT_MARGIN));
    // The margin can reach past the page, so the result is clipped to stay usable as a region of
    // the image.
    return bounds & cv::Rect(0, 0, image.cols, image.rows);
}

Quad rotate_quad_half_turn(const Quad& q, cv::Size size) {
    auto turn = [&](const cv::Point2f& p) {
        return cv::Point2f(static_cast<float>(size.width - 1) - p.x, static_cast<float>(size.height - 1) - p.y);
    };
    // The old bottom right corner becomes the new top left, so the corners are reordered to keep
    // the order Quad promises.
    return {turn(q[2]), turn(q[3]), turn(q[0]), turn(q[1])};
}

}  // namespace tessavel::ocr
