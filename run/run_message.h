#pragma once
// What the recognition run tells whoever shows it: the window's queue or the batch printer.

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

#include "parser/invoice_fields.h"
#include "prepare/prepare.h"

namespace tessavel::run {

/// One text of the preparation's log, as it arrives.
struct StageMessage {
    std::string text;
};

/// Preparation has ended and the work folder has been listed: n images.
struct PrepMessage {
    std::shared_ptr<const prepare::PrepareResult> prep;
    int n = 0;
};

/// The record of one image.
struct RowMessage {
    parser::InvoiceRecord record;
};

/// Sent right after each row: the image's position i (from 1), the count n and its name.
struct ProgressMessage {
    int i = 0;
    int n = 0;
    std::string name;
};

/// The last message of a run that ended normally. `prep` is the same object as in PrepMessage.
struct DoneMessage {
    std::filesystem::path work;
    std::shared_ptr<const prepare::PrepareResult> prep;
    int n = 0;
};

/// The run stopped outside the per-file handling (preparation failing as a whole, an
/// unlistable work folder, no engine); no DoneMessage follows.
struct FailedMessage {
    std::string text;
};

using RunMessage =
    std::variant<StageMessage, PrepMessage, RowMessage, ProgressMessage, DoneMessage, FailedMessage>;

/// One handler per message kind for std::visit over a RunMessage:
/// `std::visit(Overloaded{[](const StageMessage&) {...}, ...}, message)`. Leaving a kind out
/// does not compile.
template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace tessavel::run
