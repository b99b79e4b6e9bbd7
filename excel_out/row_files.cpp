#include "excel_out/row_files.h"

#include <xlsxwriter.h>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <io.h>
#include <windows.h>
#endif

namespace tessavel::excel_out {

namespace {

// The save reads a sheet's row file only when the sheet has rows; a row still pending (a row
// setting without cells) is written into the file first, so that one is left to the save too.
bool _never_read(const lxw_worksheet& sheet) {
    const lxw_row* pending = sheet.optimize_row;
    return sheet.dim_rowmin == LXW_ROW_MAX && !(pending && (pending->row_changed || pending->data_changed));
}

#ifdef _WIN32

bool _file_identity(HANDLE handle, std::uint32_t& volume, std::uint64_t& index) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(handle, &info)) return false;
    volume = info.dwVolumeSerialNumber;
    index = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return true;
}

#endif

}  // namespace

RowFiles::RowFiles(const std::vector<lxw_worksheet*>& sheets) {
    for (lxw_worksheet* sheet : sheets) {
        std::FILE* file = sheet->optimize_tmpfile;
        if (!file) continue;
        if (!_never_read(*sheet)) {
            _note(file);
            continue;
        }
        std::fclose(file);
        sheet->optimize_tmpfile = nullptr;
        sheet->file = nullptr;  // the save gives each sheet a file of its own
    }
}

#ifdef _WIN32

void RowFiles::_note(std::FILE* file) {
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
    std::wstring path(MAX_PATH, L'\0');
    DWORD size = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    if (size >= path.size()) {  // too long for the buffer: the size it needs
        path.resize(size);
        size = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()), 0);
    }
    Noted noted{file, {}, 0, 0};
    if (size == 0 || size >= path.size() || !_file_identity(handle, noted.volume, noted.index)) return;
    path.resize(size);
    noted.path = std::move(path);
    noted_.push_back(std::move(noted));
}

// A row file exists exactly as long as it is open (the library opens it to be deleted on
// close): one that still stands under its name, the same file, is still open, and its FILE
// was never closed.
void RowFiles::close_left_open() {
    for (const Noted& noted : noted_) {
        const HANDLE probe = CreateFileW(noted.path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE) continue;  // closed by the save, and gone
        std::uint32_t volume = 0;
        std::uint64_t index = 0;
        const bool same = _file_identity(probe, volume, index) && volume == noted.volume && index == noted.index;
        CloseHandle(probe);
        if (same) std::fclose(noted.file);
    }
    noted_.clear();
}

#else

void RowFiles::_note(std::FILE*) {}

void RowFiles::close_left_open() {}

#endif

}  // namespace tessavel::excel_out
