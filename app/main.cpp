#include "app/command_line.h"
#include "app/selftest.h"
#include "app/utf8_args.h"
#include "app/window_mode.h"

int main(int argc, char** argv) {
    // The self-test is headless: it is decided before any toolkit object exists.
    const auto args = tessavel::app::utf8_arguments(argc, argv);
    if (const auto folder = tessavel::app::selftest_folder(args)) return tessavel::app::run_selftest(*folder);
    return tessavel::app::run_window(argc, argv);
}
