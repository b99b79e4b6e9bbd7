#pragma once
// The only door to ONNX Runtime. The runtime library is loaded when an OrtRuntime is created,
// never at program start, so the program runs without it until a run needs the engine.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <span>

#include "ocr/tensor.h"

namespace tessavel::ocr {

/// What a Windows user is told when the runtime library is there but Microsoft's C++ runtime,
/// which it needs, is not installed.
inline constexpr const char* MSVC_RUNTIME_MISSING =
    "OCR 无法启动：这台电脑缺少 Microsoft Visual C++ 2015–2022 运行库（x64）。"
    "请从微软网站下载并安装 vc_redist.x64.exe（https://aka.ms/vs/17/release/vc_redist.x64.exe），"
    "然后重新开始识别。";

/// The loaded runtime library and its one environment (with the thread pool and the memory
/// arena all sessions share). The arena's first block is `arena_block_bytes` (0: the runtime's
/// own, one megabyte). Throws OcrError naming the library when it is missing or unusable.
class OrtRuntime {
public:
    OrtRuntime(const std::filesystem::path& library, int threads, std::size_t arena_block_bytes = 0);
    ~OrtRuntime();
    OrtRuntime(const OrtRuntime&) = delete;
    OrtRuntime& operator=(const OrtRuntime&) = delete;

    /// Ends the calls in progress on this runtime's sessions and refuses new ones until
    /// resume_calls(): they throw OcrError CALLS_STOPPED. Callable from any thread.
    void stop_calls();
    void resume_calls();

    struct State;
    State& state() { return *state_; }

private:
    std::unique_ptr<State> state_;
};

/// The reason of a call ended by OrtRuntime::stop_calls.
inline constexpr const char* CALLS_STOPPED = "识别超时";

/// How a session computes one call: on the runtime's shared thread pool, or on the calling
/// thread alone (for callers that run several calls at once on threads of their own).
enum class SessionThreads { shared_pool, calling_thread };

/// One network with one float input and one float output, names read from the model. `run`
/// may be called from several threads at once.
class OrtSession {
public:
    /// Throws OcrError naming the model file when it is missing or not a valid model.
    OrtSession(OrtRuntime& runtime, const std::filesystem::path& model,
               SessionThreads threads = SessionThreads::shared_pool);
    ~OrtSession();
    OrtSession(const OrtSession&) = delete;
    OrtSession& operator=(const OrtSession&) = delete;

    /// Throws OcrError carrying the runtime's message when inference fails.
    Tensor run(const Tensor& input);

    /// The output as the runtime holds it, valid during `use` only: for outputs read once, which
    /// need no copy of their own (the recogniser's are tens of megabytes a page).
    using OutputView = std::function<void(std::span<const int64_t> shape, const float* values)>;
    void run(const Tensor& input, const OutputView& use);

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace tessavel::ocr
