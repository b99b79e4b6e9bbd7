#include <QApplication>
#include <QString>
#include <QWidget>

#include "app/command_line.h"
#include "app/selftest.h"
#include "app/utf8_args.h"
#include "common/fixed_names.h"

int main(int argc, char** argv) {
    // The self-test is headless: it is decided before any toolkit object exists.
    const auto args = tessavel::app::utf8_arguments(argc, argv);
    if (const auto folder = tessavel::app::selftest_folder(args)) return tessavel::app::_selftest(*folder);

    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(tessavel::APP_TITLE.data(), static_cast<qsizetype>(tessavel::APP_TITLE.size())));
    window.resize(1080, 720);
    window.setMinimumSize(920, 600);
    window.show();
    application.exec();
    return 0;
}
