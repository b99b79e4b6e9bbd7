#include "ocr/ort_session.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#define ORT_API_MANUAL_INIT
#ifdef __MINGW32__
// The headers are written for MSVC: a SAL annotation MinGW's sal.h lacks, and MSVC's old
// spelling of the calling convention (which x64 ignores anyway).
#ifndef _Return_type_success_
#define _Return_type_success_(expr)
#endif
#ifndef _stdcall
#define _stdcall __stdcall
#endif
#endif
#include <onnxruntime_cxx_api.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "common/error.h"
#include "common/utf8_path.h"

namespace tessavel::ocr {

namespace {

using GetApiBase = const OrtApiBase* (*)();

// The arena's kNextPowerOfTwo.
constexpr int ARENA_EXTEND_BY_DOUBLING = 0;

#ifdef __GLIBC__
// Pictures, tensors and the recogniser's outputs of this size or more are mapped for each use
// and given back when freed. Left to itself glibc raises the bar to the largest block freed
// (up to 32 MB), and such blocks then stay in the heaps of the threads that freed them: over a
// folder of pages the process grows by tens of megabytes, more the more recognition workers run.
constexpr int MAP_FROM_BYTES = 4 << 20;
#endif

#ifdef _WIN32
struct LibraryHandle {
    HMODULE module = nullptr;
    ~LibraryHandle() {
        if (module) FreeLibrary(module);
    }
};

// The runtime is an MSVC build: on a machine without Microsoft's C++ runtime it cannot load,
// and the user needs to know what to install, not a loader error number.
bool _msvc_runtime_present() {
    for (const wchar_t* name : {L"vcruntime140.dll", L"vcruntime140_1.dll", L"msvcp140.dll"}) {
        HMODULE module = LoadLibraryW(name);
        if (!module) return false;
        FreeLibrary(module);
    }
    return true;
}

void _open_library(LibraryHandle& handle, const std::filesystem::path& library) {
    handle.module = LoadLibraryW(library.c_str());
    if (!handle.module) {
        const DWORD error = GetLastError();
        std::error_code ec;
        if (std::filesystem::is_regular_file(library, ec) && !_msvc_runtime_present()) {
            throw OcrError(MSVC_RUNTIME_MISSING, "LoadLibraryW error " + std::to_string(error));
        }
        throw OcrError("无法加载 OCR 运行库：" + path_to_utf8(library),
                       "LoadLibraryW error " + std::to_string(error));
    }
}

GetApiBase _find_entry(LibraryHandle& handle) {
    // FARPROC is the untyped entry point; through void* the cast says so without a warning.
    return reinterpret_cast<GetApiBase>(reinterpret_cast<void*>(GetProcAddress(handle.module, "OrtGetApiBase")));
}
#else
struct LibraryHandle {
    void* module = nullptr;
    ~LibraryHandle() {
        if (module) dlclose(module);
    }
};

void _open_library(LibraryHandle& handle, const std::filesystem::path& library) {
    // RTLD_LOCAL keeps the runtime's bundled symbols away from everything else in the process.
    handle.module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle.module) {
        const char* why = dlerror();
        throw OcrError("无法加载 OCR 运行库：" + path_to_utf8(library), why ? why : "");
    }
}

GetApiBase _find_entry(LibraryHandle& handle) {
    // The npm build exports its entry point only under a version tag; the tag's default
    // binding is what plain dlsym finds, the pinned tag is the fallback.
    void* entry = dlsym(handle.module, "OrtGetApiBase");
#ifdef TESSAVEL_ORT_SYMBOL_VERSION
    if (!entry) entry = dlvsym(handle.module, "OrtGetApiBase", TESSAVEL_ORT_SYMBOL_VERSION);
#endif
    return reinterpret_cast<GetApiBase>(entry);
}
#endif

std::string _read_model(const std::filesystem::path& model) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(model, ec)) {
        throw OcrError("缺少 OCR 模型文件：" + path_to_utf8(model));
    }
    std::ifstream in(model, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        throw OcrError("无法读取 OCR 模型文件：" + path_to_utf8(model));
    }
    return bytes;
}

}  // namespace

struct OrtRuntime::State {
    LibraryHandle library;
    std::optional<Ort::Env> env;
    // The options of every call in progress, so that stop_calls can reach each one.
    std::mutex calls_mutex;
    std::set<Ort::RunOptions*> calls;
    bool stopped = false;
};

OrtRuntime::OrtRuntime(const std::filesystem::path& library, int threads, std::size_t arena_block_bytes)
    : state_(std::make_unique<State>()) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(library, ec)) {
        throw OcrError("缺少 OCR 运行库：" + path_to_utf8(library));
    }
    _open_library(state_->library, library);
    GetApiBase entry = _find_entry(state_->library);
    if (!entry) {
        throw OcrError("OCR 运行库没有入口 OrtGetApiBase：" + path_to_utf8(library));
    }
    const OrtApiBase* base = entry();
    const OrtApi* api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
    if (!api) {
        const std::string version = base ? base->GetVersionString() : "?";
        throw OcrError("OCR 运行库版本过旧：" + path_to_utf8(library),
                       "runtime " + version + ", API version " + std::to_string(ORT_API_VERSION) +
                           " needed");
    }
    Ort::InitApi(api);
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, MAP_FROM_BYTES);
#endif
    try {
        Ort::ThreadingOptions pool;
        pool.SetGlobalIntraOpNumThreads(threads);
        pool.SetGlobalInterOpNumThreads(1);
        // Idle workers sleep instead of spinning: the user's machine is doing other work too.
        pool.SetGlobalSpinControl(0);
        state_->env.emplace(pool, ORT_LOGGING_LEVEL_ERROR, "tessavel");
        // One arena for every session and worker: each session's own would keep its own peak
        // (hundreds of megabytes for a detection on a photo) for the rest of the run. Grown by
        // doubling: growing by what is asked leaves it more fragmented and higher still.
        const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        // Its first block holds the largest call's working memory at once: in blocks added
        // later (each twice the last) the calls of other sizes leave each block partly used,
        // and the process keeps every part once used, some 30 MB more on a page.
        const int first_block = arena_block_bytes > 0
                                    ? static_cast<int>(std::min<std::size_t>(arena_block_bytes, std::numeric_limits<int>::max()))
                                    : -1;
        const Ort::ArenaCfg arena(0, ARENA_EXTEND_BY_DOUBLING, first_block, -1);
        try {
            state_->env->CreateAndRegisterAllocator(memory, arena);
        } catch (const Ort::Exception& e) {
            // The runtime's environment is one per process: a runtime made while another lives
            // (two engines at once) finds the shared arena there, which older runtimes (the
            // Windows one) refuse to register twice.
            if (std::string_view(e.what()).find("already been registered") == std::string_view::npos) throw;
        }
    } catch (const Ort::Exception& e) {
        throw OcrError("OCR 运行库初始化失败", e.what());
    }
}

OrtRuntime::~OrtRuntime() = default;

void OrtRuntime::stop_calls() {
    const std::lock_guard lock(state_->calls_mutex);
    state_->stopped = true;
    for (Ort::RunOptions* call : state_->calls) call->SetTerminate();
}

void OrtRuntime::resume_calls() {
    const std::lock_guard lock(state_->calls_mutex);
    state_->stopped = false;
}

namespace {

// A call's options, known to the runtime while the call runs.
class RegisteredCall {
public:
    explicit RegisteredCall(OrtRuntime::State& runtime) : runtime_(runtime) {
        const std::lock_guard lock(runtime_.calls_mutex);
        if (runtime_.stopped) throw OcrError(CALLS_STOPPED);
        runtime_.calls.insert(&options_);
    }
    ~RegisteredCall() {
        const std::lock_guard lock(runtime_.calls_mutex);
        runtime_.calls.erase(&options_);
    }
    RegisteredCall(const RegisteredCall&) = delete;
    RegisteredCall& operator=(const RegisteredCall&) = delete;

    Ort::RunOptions& options() { return options_; }
    bool stopped() const {
        const std::lock_guard lock(runtime_.calls_mutex);
        return runtime_.stopped;
    }

private:
    OrtRuntime::State& runtime_;
    Ort::RunOptions options_;
};

}  // namespace

struct OrtSession::State {
    OrtRuntime::State* runtime = nullptr;
    Ort::Session session{nullptr};
    std::string input_name;
    std::string output_name;
};

namespace {

Ort::Session _session(Ort::Env& env, const std::string& bytes, SessionThreads threads) {
    Ort::SessionOptions options;
    if (threads == SessionThreads::shared_pool) {
        options.DisablePerSessionThreads();
    } else {
        options.SetIntraOpNumThreads(1);
    }
    options.DisableMemPattern();
    options.AddConfigEntry("session.use_env_allocators", "1");
    options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
    options.SetExecutionMode(ExecutionMode::ORT_SEQUENTIAL);
    return Ort::Session(env, bytes.data(), bytes.size(), options);
}

}  // namespace

OrtSession::OrtSession(OrtRuntime& runtime, const std::filesystem::path& model, SessionThreads threads)
    : state_(std::make_unique<State>()) {
    state_->runtime = &runtime.state();
    const std::string bytes = _read_model(model);
    Ort::Env& env = *runtime.state().env;
    try {
        state_->session = _session(env, bytes, threads);
        Ort::AllocatorWithDefaultOptions allocator;
        state_->input_name = state_->session.GetInputNameAllocated(0, allocator).get();
        state_->output_name = state_->session.GetOutputNameAllocated(0, allocator).get();
    } catch (const Ort::Exception& e) {
        throw OcrError("OCR 模型文件无效：" + path_to_utf8(model), e.what());
    }
}

OrtSession::~OrtSession() = default;

Tensor OrtSession::run(const Tensor& input) {
    Tensor result;
    run(input, [&](std::span<const int64_t> shape, const float* values) {
        result.shape.assign(shape.begin(), shape.end());
        std::size_t count = 1;
        for (const int64_t d : shape) count *= static_cast<std::size_t>(d);
        result.values.assign(values, values + count);
    });
    return result;
}

void OrtSession::run(const Tensor& input, const OutputView& use) {
    RegisteredCall call(*state_->runtime);
    std::vector<Ort::Value> outputs;
    std::vector<int64_t> shape;
    try {
        const Ort::MemoryInfo memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        const Ort::Value value = Ort::Value::CreateTensor<float>(
            memory, const_cast<float*>(input.values.data()), input.values.size(), input.shape.data(),
            input.shape.size());
        const char* input_names[] = {state_->input_name.c_str()};
        const char* output_names[] = {state_->output_name.c_str()};
        outputs = state_->session.Run(call.options(), input_names, &value, 1, output_names, 1);
        shape = outputs.front().GetTensorTypeAndShapeInfo().GetShape();
    } catch (const Ort::Exception& e) {
        if (call.stopped()) throw OcrError(CALLS_STOPPED, e.what());
        throw OcrError("OCR 推理失败", e.what());
    }
    use(shape, outputs.front().GetTensorData<float>());
}

}  // namespace tessavel::ocr
