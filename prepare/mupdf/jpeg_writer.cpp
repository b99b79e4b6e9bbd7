/*
 * Compresses a raster to JPEG in memory, adds the text layer if there is one, and only then writes
 * the file, so a failed encoding leaves the target path untouched.
 */
#include "prepare/mupdf/jpeg_writer.h"

#include <turbojpeg.h>

#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/safe_write.h"
#include "textlayer/jpeg_segment.h"

namespace tessavel::prepare {

namespace {

struct TjDeleter {
    void operator()(void* handle) const noexcept { tjDestroy(handle); }
};

struct TjBufferDeleter {
    void operator()(unsigned char* buffer) const noexcept { tjFree(buffer); }
};

}  // namespace

void write_jpeg(const textlayer::RasterView& raster, const std::filesystem::path& path, const textlayer::TextLayer* layer) {
    if (raster.width <= 0 || raster.height <= 0 || !raster.samples) {
        throw DocumentError("页面尺寸为 0，无法生成图片");
    }
    // TJPF_RGB below reads three bytes a pixel; another layout would be misread.
    if (raster.components != 3) throw DocumentError("页面不是 RGB 图像，无法生成图片");
    std::unique_ptr<void, TjDeleter> tj(tjInitCompress());
    if (!tj) throw DocumentError(std::string("JPEG 编码器无法启动：") + tjGetErrorStr2(nullptr));
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // A null `out` makes TurboJPEG allocate the buffer itself.
    const int rc = tjCompress2(tj.get(), raster.samples, raster.width, raster.stride, raster.height,
                               TJPF_RGB, &out, &size, TJSAMP_420, JPEG_QUALITY, 0);
    // Taken over before `rc` is checked, so the buffer is freed on the error path too.
    std::unique_ptr<unsigned char, TjBufferDeleter> owned(out);
    if (rc != 0) throw DocumentError(std::string("JPEG 编码失败：") + tjGetErrorStr2(tj.get()));
    if (!layer) {
        write_file_atomically(path, std::string_view(reinterpret_cast<const char*>(out), size));
        return;
    }
    // The result is a separate buffer, while `owned` keeps the source bytes alive during the call.
    const std::vector<unsigned char> bytes = textlayer::embed_text_layer({out, size}, *layer);
    write_file_atomically(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

}  // namespace tessavel::prepare
