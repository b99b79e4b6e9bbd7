/*
 * Sets the rule that holds back cipher-area boxes, and wraps engine creation in a lambda so that
 * nothing is built until it is called.
 */
#include "run/engine_factory.h"

#include "ocr/ppocr_engine.h"
#include "parser/cipher_area.h"

namespace tessavel::run {

ocr::EngineOptions engine_options() {
    ocr::EngineOptions options;
    options.held_box_rule = parser::boxes_outside_cipher_area;
    return options;
}

EngineFactory real_engine_factory() {
    return [] { return ocr::create_engine(engine_options()); };
}

}  // namespace tessavel::run
