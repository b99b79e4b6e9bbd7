#include <QApplication>
#include <QWidget>

#include <cstdlib>

#include "app/command_line.h"
#include "app/main_window.h"
#include "app/selftest.h"
#include "app/utf8_args.h"

int main(int argc, char** argv) {
    // The self-test is headless: it is decided before any toolkit object exists.
    const auto args = tessavel::app::utf8_arguments(argc, argv);
    if (const auto folder = tessavel::app::selftest_folder(args)) return tessavel::app::_selftest(*folder);

    QApplication application(argc, argv);
    QWidget root;
    tessavel::app::App window(&root);
    root.show();
    application.exec();
    // A run still going on must not hold the process: its worker stops wherever it is.
    if (window.worker_alive()) std::quick_exit(0);
    return 0;
}
