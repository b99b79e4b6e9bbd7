// tessavel-ocr IMAGE...: prints, for each image, the engine's detections as JSON, the time
// taken and the path taken ("text layer" for a PDF page read from the text layer stored in its
// JPG, "ocr" otherwise), so a person can check what the engine sees, and the boxes the engine
// found but left unread as no field reads them ("unread", texts empty). The engine is the
// product's, loaded, and its load time printed, on the first image that needs OCR.

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/utf8_args.h"
#include "common/error.h"
#include "common/json_text.h"
#include "common/utf8_path.h"
#include "detections_json.h"
#include "ocr/page_image.h"
#include "run/engine_factory.h"
#include "textlayer/page_reader.h"

namespace {

double _ms_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tessavel;
    if (argc < 2) {
        std::fprintf(stderr, "usage: tessavel-ocr IMAGE...\n");
        return 2;
    }
    textlayer::PageReader reader([] {
        const auto load_start = std::chrono::steady_clock::now();
        try {
            auto engine = run::real_engine_factory()();
            std::fprintf(stderr, "engine loaded in %.0f ms\n", _ms_since(load_start));
            return engine;
        } catch (const Error& e) {
            std::fprintf(stderr, "tessavel-ocr: %s %s\n", e.what(), e.detail().c_str());
            throw;
        }
    });
    int failures = 0;
    const std::vector<std::string> args = app::utf8_arguments(argc, argv);
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& name = args[i];
        const auto start = std::chrono::steady_clock::now();
        std::string result;
        try {
            const ocr::Reading page = reader.read(ocr::read_page_image(path_from_utf8(name)));
            const bool from_layer = page.source == ocr::ReadSource::text_layer;
            result = std::string("\"path\": ") + (from_layer ? "\"text layer\"" : "\"ocr\"") + ", \"detections\": " +
                     (page.detections ? tools::detections_json(*page.detections) : std::string("null")) +
                     ", \"unread\": " + tools::detections_json(page.unread);
        } catch (const Error& e) {
            result = "\"error\": " + json_string(e.what());
            ++failures;
        }
        std::printf("{\"image\": %s, \"ms\": %.0f, %s}\n", json_string(name).c_str(), _ms_since(start),
                    result.c_str());
    }
    // Without an engine no image needing OCR could be read: that is the tool failing, not them.
    if (reader.engine_failure()) return 1;
    return failures ? 1 : 0;
}
