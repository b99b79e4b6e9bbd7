#pragma once
// The window mode of the program: the main window and the event loop.

#include <functional>

namespace tessavel::app {

class App;

/// Shows the main window and runs the event loop until the window is closed, then ends: a run
/// still going on does not hold the process, its worker stops wherever it is. `on_shown`, when
/// given, runs once the window is shown (checks and benchmarks drive the window through it).
/// Returns the process's exit code, 0.
int run_window(int argc, char** argv, const std::function<void(App&)>& on_shown = {});

}  // namespace tessavel::app
