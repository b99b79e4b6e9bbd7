// Generated PDFs prepared as the product prepares them: what the page JPG carries, and what
// the engine will make of it.

#include <gtest/gtest.h>

#include <string>

#include "common/utf8_path.h"
#include "tests/support/jpeg_fixture.h"
#include "prepare/prepare.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_pdfs.h"
#include "tests/support/generated_pages.h"
#include "tests/support/text_pdf.h"
#include "textlayer/jpeg_segment.h"
#include "textlayer/soundness.h"

namespace tessavel::textlayer {
namespace {

class RenderedPage : public ::testing::TestWithParam<testing::GeneratedPage> {};

// Runs a generated page through the whole preparation, then reads the layer back from the JPG's
// bytes. The image itself must still decode with the layer in it.
TEST_P(RenderedPage, CarriesTheLayerItsPdfHas) {
    testing::TempFolder folder;
    testing::write_bytes(folder.path() / "page.pdf", testing::make_text_pdf(GetParam().content));
    const auto result = prepare::prepare(folder.path());
    ASSERT_EQ(result.rendered, 1);
    const std::string bytes = testing::read_bytes(result.work_dir / "page_1.jpg");
    const testing::Bytes jpeg(bytes.begin(), bytes.end());
    EXPECT_TRUE(testing::decode_jpeg(jpeg).has_value());
    const auto layer = read_text_layer(jpeg);
    // An empty verdict means that the JPG must carry no layer. Stopping here on a mismatch also
    // keeps the dereference of the verdict below valid, since a layer then implies a verdict.
    ASSERT_EQ(layer.has_value(), GetParam().verdict.has_value());
    if (layer) {
        EXPECT_EQ(judge(*layer), *GetParam().verdict) << verdict_name(judge(*layer));
    }
}

// The name of each generated page becomes part of its test's name, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Pdfs, RenderedPage, ::testing::ValuesIn(testing::generated_pages()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tessavel::textlayer
