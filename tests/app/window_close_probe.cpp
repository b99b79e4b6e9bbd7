// The program's window mode with a run started on the folder given, and the window closed by
// itself while that run goes on: what a user does who closes the window mid-run. The window's
// settings go to SETTINGS_DIR, not to the user's own.
//   window_close_probe FOLDER CLOSE_AFTER_MS SETTINGS_DIR

#include <QSettings>
#include <QTimer>
#include <QTreeWidget>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_window.h"
#include "app/window_mode.h"

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    const std::string folder = argv[1];
    const int close_after_ms = std::atoi(argv[2]);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromLocal8Bit(argv[3]));
    return tessavel::app::run_window(argc, argv, [folder, close_after_ms](tessavel::app::App& app) {
        app.set_folder(QString::fromStdString(folder));
        app.start();
        QTimer::singleShot(close_after_ms, app.root(), [&app] {
            std::printf("closing, running=%d rows=%d\n", app.running() ? 1 : 0,
                        app.parts_for_tests().result_list->topLevelItemCount());
            std::fflush(stdout);
            app.root()->close();
        });
    });
}
