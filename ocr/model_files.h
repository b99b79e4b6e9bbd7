#pragma once
// The files of the OCR models in the model folder. scripts/setup/fetch_ocr_assets.sh fetches
// the networks as PaddleOCR exports them and writes beside each one its rewrite for the CPU
// (models/fuse_networks: the same arithmetic, about twice as fast); the engine loads the
// rewritten ones, and the tests compare them with the originals.

namespace tessavel::ocr {

struct NetworkFiles {
    const char* detector;
    const char* recognizer;
    const char* angle_classifier;
};

inline constexpr NetworkFiles FUSED_NETWORKS{"ch_PP-OCRv4_det_infer.fused.onnx", "ch_PP-OCRv4_rec_infer.fused.onnx",
                                             "ch_ppocr_mobile_v2.0_cls_infer.fused.onnx"};
inline constexpr NetworkFiles SHIPPED_NETWORKS{"ch_PP-OCRv4_det_infer.onnx", "ch_PP-OCRv4_rec_infer.onnx",
                                               "ch_ppocr_mobile_v2.0_cls_infer.onnx"};
inline constexpr const char* KEY_FILE = "ppocr_keys_v1.txt";

}  // namespace tessavel::ocr
