// The program's entry: the window, after the headless branches.

#include <QApplication>
#include <QWidget>

#include <cstdlib>

#include "app/main_window.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget root;
    tessavel::app::App window(&root);
    root.show();
    const int code = application.exec();
    // A run still going on must not hold the process: its worker stops wherever it is.
    if (window.worker_alive()) std::quick_exit(code);
    return code;
}
