// The QR reader's time on the pages a run holds in memory: a 200-dpi A4 page and a 12 MP phone
// photo, each with its code and without one (the pages of receipts, which print none). Run
// pinned to the cores to measure on, e.g. `taskset -c 0,1 build/bench/bench_qr [rounds]`.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "ocr/qr_reader.h"
#include "tests/support/qr_pages.h"

namespace {

const std::string PAYLOAD = "01,10,044001900111,12345678,1234.56,20240315,12345678901234567890,A1B2,";

struct Page {
    const char* name;
    cv::Mat image;
};

double _median_ms(const cv::Mat& image, int rounds, std::size_t& found) {
    std::vector<double> ms;
    for (int i = 0; i < rounds; ++i) {
        const auto t0 = std::chrono::steady_clock::now();
        found = tessavel::ocr::read_qr_codes(image).size();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

cv::Mat _photo(const std::string& text) {
    // A 4000 × 3000 frame of the sheet lying a little turned on a table.
    cv::Mat sheet = tessavel::testing::page_with_qr(text, 1654, 2339, 5, 120, 140);
    cv::resize(sheet, sheet, cv::Size(), 1.2, 1.2, cv::INTER_LINEAR);
    cv::Mat photo = tessavel::testing::photographed(sheet, 4, 1.4, 4, 80);
    cv::Mat frame;
    cv::resize(photo, frame, cv::Size(4000, 3000), 0, 0, cv::INTER_LINEAR);
    return frame;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    const std::vector<Page> pages{
        {"200-dpi page with its code", tessavel::testing::page_with_qr(PAYLOAD, 1654, 2339, 5, 120, 140)},
        {"200-dpi page without a code", tessavel::testing::page_with_qr("", 1654, 2339, 5, 120, 140)},
        {"12 MP photo with its code", _photo(PAYLOAD)},
        {"12 MP photo without a code", _photo("")},
    };
    std::printf("%-30s %10s %8s  (median of %d)\n", "page", "ms", "codes", rounds);
    for (const Page& page : pages) {
        std::size_t found = 0;
        const double ms = _median_ms(page.image, rounds, found);
        std::printf("%-30s %10.1f %8zu\n", page.name, ms, found);
    }
    return 0;
}
