// Opens the real window, saves what it shows right after construction and, given a folder,
// after a run over it (window_*.png), each time with the whole screen beside it (screen_*.png:
// whether the window fits); prints how long the process took to show the window and where it
// stands on the screen. It opens as on a first run: its settings go to a folder of its own.
//   window_shot OUT_DIR [FOLDER]

#include <QApplication>
#include <QElapsedTimer>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <unistd.h>
#endif

#include "app/main_window.h"
#include "app/window_mode.h"

namespace {

#ifdef _WIN32

// Milliseconds since this process was created.
double ms_since_process_start() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    const auto ticks = [](const FILETIME& t) {
        return (static_cast<unsigned long long>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
    };
    return static_cast<double>(ticks(now) - ticks(created)) / 10000.0;  // 100 ns ticks
}

bool ocr_runtime_loaded() { return GetModuleHandleW(L"onnxruntime.dll") != nullptr; }

#else

// Milliseconds since this process was started by the kernel (Linux).
double ms_since_process_start() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22; ++i) fields >> field;  // field 22: start time in clock ticks
    const double start_s = std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
    std::ifstream uptime("/proc/uptime");
    double up_s = 0;
    uptime >> up_s;
    return (up_s - start_s) * 1000.0;
}

// Whether the OCR runtime is mapped into this process yet.
bool ocr_runtime_loaded() {
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        if (line.find("onnxruntime") != std::string::npos) return true;
    }
    return false;
}

#endif

// The window and the whole screen it stands on, as NAME.png and the screen's picture beside it.
void save_shots(QWidget* window, const QString& out_dir, const QString& name) {
    window->grab().save(out_dir + "/window_" + name + ".png");
    QScreen* screen = window->screen();
    screen->grabWindow(0).save(out_dir + "/screen_" + name + ".png");
    const QRect frame = window->frameGeometry();
    const QRect room = screen->availableGeometry();
    std::printf("%s: screen %dx%d free %dx%d+%d+%d window frame %dx%d+%d+%d\n", name.toUtf8().constData(),
                screen->geometry().width(), screen->geometry().height(), room.width(), room.height(), room.x(),
                room.y(), frame.width(), frame.height(), frame.x(), frame.y());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: window_shot OUT_DIR [FOLDER]\n");
        return 2;
    }
    const QString out_dir = QString::fromLocal8Bit(argv[1]);
    const QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QStringList dialogs;
    QTemporaryDir settings;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settings.path());
    // The program's own window mode: what start-up costs is what a user waits for.
    return tessavel::app::run_window(argc, argv, [&](tessavel::app::App& window) {
        std::printf("shown_ms=%.0f ocr_runtime_loaded=%s\n", ms_since_process_start(),
                    ocr_runtime_loaded() ? "yes" : "no");
        std::fflush(stdout);
        window.set_show_dialog([&dialogs](tessavel::app::DialogKind, const QString& text) { dialogs << text; });
        QTimer::singleShot(300, window.root(), [&] {
            save_shots(window.root(), out_dir, "start");
            if (folder.isEmpty()) {
                QApplication::quit();
                return;
            }
            window.set_folder(folder);
            QElapsedTimer clock;
            clock.start();
            window.start();
            auto* wait = new QTimer(window.root());
            QObject::connect(wait, &QTimer::timeout, [&, wait, clock] {
                if (window.running()) return;
                wait->stop();
                std::printf("run_ms=%lld ocr_runtime_loaded=%s\n", static_cast<long long>(clock.elapsed()),
                            ocr_runtime_loaded() ? "yes" : "no");
                for (const QString& text : dialogs) std::printf("dialog:\n%s\n", text.toUtf8().constData());
                // Let the layout take in the last texts before the picture is taken.
                QTimer::singleShot(300, window.root(), [&] {
                    save_shots(window.root(), out_dir, "after_run");
                    QApplication::quit();
                });
            });
            wait->start(50);
        });
    });
}
