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

/// What a run reads in its work folder, from one listing: the first-level names the image-file
/// rule accepts and those the XML rule does, by name alone, each in code-point order.
struct WorkFiles {
    std::vector<std::string> images;
    std::vector<std::string> xmls;
};

/// Throws IoError when the folder cannot be listed.
WorkFiles list_work_files(const std::filesystem::path& work_dir);

/// The images of list_work_files alone.
std::vector<std::string> list_work_images(const std::filesystem::path& work_dir);

/// Runs the whole recognition on the folder of `check`, a StartCheck whose verdict is go: the
/// folder is prepared from the check's scan. Posts any StageMessages, one PrepMessage, a
/// RowMessage and a ProgressMessage per image, then per XML invoice, and a DoneMessage last; a failure outside the
/// per-file handling posts one FailedMessage instead and ends the run. Never throws.
void run_recognition(const StartCheck& check, bool convert_documents, const MessageSink& post,
                     const EngineFactory& make_engine = real_engine_factory());

}  // namespace tessavel::run
