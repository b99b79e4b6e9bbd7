#pragma once
// The recognition run, without any toolkit: prepare the folder, list its images, recognise
// them one by one, and report every step as a RunMessage. The window and the batch command
// both run it, so the steps and their order exist once.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "run/engine_factory.h"
#include "run/run_message.h"
#include "run/start_check.h"

namespace tessavel::run {

using MessageSink = std::function<void(RunMessage)>;

/// The first-level names of `work_dir` that the image-file rule accepts, by name alone, in
/// code-point order. Throws IoError when the folder cannot be listed.
std::vector<std::string> list_work_images(const std::filesystem::path& work_dir);

/// The XML files of `work_dir` by the same rule, in code-point order. Throws as list_work_images.
std::vector<std::string> list_work_xmls(const std::filesystem::path& work_dir);

/// Runs the whole recognition on the folder of `check`, a StartCheck whose verdict is go: the
/// folder is prepared from the check's scan. Posts any StageMessages, one PrepMessage, a
/// RowMessage and a ProgressMessage per image, then per XML invoice, and a DoneMessage last; a failure outside the
/// per-file handling posts one FailedMessage instead and ends the run. Never throws.
void run_recognition(const StartCheck& check, bool convert_documents, const MessageSink& post,
                     const EngineFactory& make_engine = real_engine_factory());

}  // namespace tessavel::run
