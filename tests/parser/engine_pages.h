#pragma once
// The suites that read pages made in the test with the real engine: a scratch folder made for
// them, the written-down records, and one engine for the whole suite (its models load once).

#include <filesystem>
#include <string>

#include "ocr/ppocr_engine.h"
#include "sample_pages.h"

namespace tessavel::parser::testing {

/// A fixture base for one suite; Base is ::testing::Test or a TestWithParam. The suite calls
/// open_engine_pages from its SetUpTestSuite and close_engine_pages from its TearDownTestSuite.
template <class Base = ::testing::Test>
class EnginePages : public SamplePages<Base> {
protected:
    static void open_engine_pages(const std::string& folder_stem) {
        SamplePages<Base>::open_samples(folder_stem);
        std::filesystem::create_directories(SamplePages<Base>::folder_);
        engine_ = ocr::create_engine().release();
    }
    static void close_engine_pages() {
        delete engine_;
        engine_ = nullptr;
        SamplePages<Base>::close_samples();
    }

    static inline ocr::OcrEngine* engine_ = nullptr;
};

}  // namespace tessavel::parser::testing
