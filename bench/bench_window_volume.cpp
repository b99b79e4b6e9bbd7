// The window's responsiveness over a folder of many images: a run with an engine that answers
// at once (so messages arrive as fast as the worker can post them), while a probe timer on the
// UI thread records the longest time between its ticks, which bounds how long any one poll
// kept the UI thread. The poll that ends the run (copies into the unknown folder and the
// workbook, done on the UI thread) is shown apart.
//
//   bench_window_volume [images]        (default 10000; runs offscreen)

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"

namespace fs = std::filesystem;
namespace tt = tessavel::testing;

namespace {

// Every other page reads as a recognised invoice, the rest as text without a number.
class InstantEngine : public tessavel::ocr::OcrEngine {
public:
    tessavel::ocr::Reading read(const tessavel::ocr::PageImage& page) override {
        const auto box = [](std::string text, double cx, double cy) {
            return tessavel::ocr::Detection{{{cx - 50, cy - 10}, {cx + 50, cy - 10}, {cx + 50, cy + 10}, {cx - 50, cy + 10}},
                                            std::move(text), 0.99};
        };
        if (++count_ % 2 == 0) return {std::vector{box("说明文字", 100, 100)}, tessavel::ocr::ReadSource::ocr, {}};
        return {std::vector{box("发票号码：2431200000" + std::to_string(1000000000 + count_), 1500, 80),
                            box("项目名称", 200, 420), box("金额", 1100, 420),
                            box("*办公用品*" + page.path.stem().string(), 200, 470), box("12.50", 1100, 470),
                            box("合计", 200, 600), box("（小写）¥12.50", 1300, 650)},
                tessavel::ocr::ReadSource::ocr,
                {}};
    }

private:
    long count_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    const int images = argc > 1 ? std::atoi(argv[1]) : 10000;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    tt::TempFolder folder;
    const std::string jpeg = tt::make_jpeg_bytes(96, 64);
    char name[32];
    for (int i = 0; i < images; ++i) {
        std::snprintf(name, sizeof name, "scan_%05d.jpg", i);
        tt::write_bytes(folder.path() / name, jpeg);
    }

    QWidget root;
    tessavel::app::App window(&root, [] { return std::make_unique<InstantEngine>(); });
    window.set_show_dialog([](tessavel::app::DialogKind, const QString&) {});
    root.show();
    window.set_folder(QString::fromStdString(folder.path().string()));

    QElapsedTimer clock;
    qint64 last_tick = 0, longest_during_run = 0, end_gap = 0;
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        const qint64 gap = now - last_tick;
        last_tick = now;
        if (window.running()) {
            longest_during_run = std::max(longest_during_run, gap);
        } else {
            end_gap = std::max(end_gap, gap);
            if (!window.worker_alive()) application.quit();
        }
    });
    clock.start();
    window.start();
    probe.start();
    application.exec();
    std::printf("%d images in %.2f s: longest UI-thread stall while running %lld ms, at the end of the run %lld ms "
                "(copies into the unknown folder and the workbook), %zu records\n",
                images, clock.elapsed() / 1000.0, static_cast<long long>(longest_during_run),
                static_cast<long long>(end_gap), window.records().size());
    return 0;
}
