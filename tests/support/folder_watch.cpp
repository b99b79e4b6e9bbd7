/*
 * Collects the names that the system reports as created in or renamed into one folder, through
 * ReadDirectoryChangesW on Windows and inotify elsewhere. The constructor starts the watch, so
 * events queue up while the test works. Each call of names() then creates a marker file and drains
 * the queue until the marker's own event arrives, which proves that everything earlier has been
 * seen.
 */
#include "tests/support/folder_watch.h"

#include <fstream>
#include <stdexcept>

#include "common/utf8_path.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <sys/inotify.h>
#include <unistd.h>

#include <climits>
#endif

namespace tessavel::testing {

namespace {

// The watch's own last file: names() reads events until this one has come.
constexpr const char* END_MARK = "folder_watch.end";

}  // namespace

#ifdef _WIN32

// One directory handle with one read of its changes always pending.
struct FolderWatch::System {
    HANDLE folder = INVALID_HANDLE_VALUE;
    HANDLE done = nullptr;
    OVERLAPPED pending{};
    alignas(DWORD) char buffer[64 * 1024];

    // Starts the next overlapped read. The buffer and `pending` belong to the system until that
    // read completes, so both must stay in place and be left alone.
    void read_next() {
        ResetEvent(done);
        pending = OVERLAPPED{};
        pending.hEvent = done;
        if (!ReadDirectoryChangesW(folder, buffer, sizeof buffer, FALSE, FILE_NOTIFY_CHANGE_FILE_NAME, nullptr, &pending,
                                   nullptr)) {
            throw std::runtime_error("ReadDirectoryChangesW failed");
        }
    }
};

FolderWatch::FolderWatch(const std::filesystem::path& folder) : folder_(folder), system_(std::make_unique<System>()) {
    system_->folder = CreateFileW(folder.c_str(), FILE_LIST_DIRECTORY, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OVERLAPPED, nullptr);
    if (system_->folder == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot watch " + path_to_utf8(folder));
    system_->done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    system_->read_next();
}

FolderWatch::~FolderWatch() {
    CancelIoEx(system_->folder, &system_->pending);
    DWORD ignored = 0;
    // Cancelling only requests the end; waiting here keeps the buffer alive until the system has
    // let go of it.
    GetOverlappedResult(system_->folder, &system_->pending, &ignored, TRUE);
    CloseHandle(system_->done);
    CloseHandle(system_->folder);
}

std::vector<std::string> FolderWatch::names() {
    // The temporary stream closes at the end of this statement. Its creation event queues behind
    // those of the test's files.
    std::ofstream(folder_ / END_MARK).put('.');
    std::vector<std::string> names;
    for (bool ended = false; !ended;) {
        DWORD bytes = 0;
        if (!GetOverlappedResult(system_->folder, &system_->pending, &bytes, TRUE)) {
            throw std::runtime_error("reading the folder's changes failed");
        }
        for (DWORD at = 0; bytes > 0;) {
            const auto* entry = reinterpret_cast<const FILE_NOTIFY_INFORMATION*>(system_->buffer + at);
            if (entry->Action == FILE_ACTION_ADDED || entry->Action == FILE_ACTION_RENAMED_NEW_NAME) {
                // FileNameLength counts bytes and the name has no terminator: 10 bytes are 5
                // characters.
                const std::wstring name(entry->FileName, entry->FileNameLength / sizeof(WCHAR));
                const std::string utf8 = path_to_utf8(std::filesystem::path(name));
                if (utf8 == END_MARK) ended = true;
                else names.push_back(utf8);
            }
            if (entry->NextEntryOffset == 0) break;
            at += entry->NextEntryOffset;
        }
        // Issued even after the marker was found, so that a read is pending for the next call.
        system_->read_next();
    }
    // Removal lets the next call create the marker anew and so get a fresh event. The removal
    // itself is reported under another action, which the loop skips.
    std::filesystem::remove(folder_ / END_MARK);
    return names;
}

#else

struct FolderWatch::System {
    int notes = -1;
};

FolderWatch::FolderWatch(const std::filesystem::path& folder) : folder_(folder), system_(std::make_unique<System>()) {
    system_->notes = inotify_init1(IN_CLOEXEC);
    if (system_->notes < 0 || inotify_add_watch(system_->notes, folder.c_str(), IN_CREATE | IN_MOVED_TO) < 0) {
        throw std::runtime_error("cannot watch " + path_to_utf8(folder));
    }
}

FolderWatch::~FolderWatch() {
    if (system_->notes >= 0) close(system_->notes);
}

std::vector<std::string> FolderWatch::names() {
    std::ofstream(folder_ / END_MARK).put('.');
    std::vector<std::string> names;
    // Room for 16 events with the longest names; inotify refuses a read whose buffer cannot hold
    // the next event.
    alignas(inotify_event) char buffer[16 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (bool ended = false; !ended;) {
        const ssize_t got = read(system_->notes, buffer, sizeof buffer);
        if (got <= 0) throw std::runtime_error("reading the folder's changes failed");
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // An event without a name has a length of 0. Otherwise the length includes padding
            // zeros, so the name is read up to its first zero.
            if (event->len > 0) {
                const std::string name = event->name;
                if (name == END_MARK) ended = true;
                else names.push_back(name);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    // Deletion is not among the watched events, so this leaves nothing in the queue.
    std::filesystem::remove(folder_ / END_MARK);
    return names;
}

#endif

}  // namespace tessavel::testing
