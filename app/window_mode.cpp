#include "app/window_mode.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>

#include "app/main_window.h"

namespace tessavel::app {

int run_window(int argc, char** argv, const std::function<void(App&)>& on_shown) {
    QApplication application(argc, argv);
    QWidget root;
    App window(&root);
    root.show();
    if (on_shown) QTimer::singleShot(0, &root, [&window, &on_shown] { on_shown(window); });
    application.exec();
    if (window.worker_alive()) {
        // Nothing may wait for the worker; _Exit runs no destructors and flushes nothing (and,
        // unlike quick_exit, MinGW's C library has it).
        std::fflush(nullptr);
        std::_Exit(0);
    }
    return 0;
}

}  // namespace tessavel::app
