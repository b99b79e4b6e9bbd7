/*
 * Returning a lambda defers engine creation until the factory is called.
 */
#include "run/engine_factory.h"

#include "ocr/ppocr_engine.h"

namespace tessavel::run {

EngineFactory real_engine_factory() {
    return [] { return ocr::create_engine(); };
}

}  // namespace tessavel::run
