#pragma once
// The files in which libxlsxwriter keeps a constant-memory sheet's rows until the save. It
// closes one only when the save copies that sheet's rows into the workbook: a sheet without
// rows, and every sheet a failed save did not reach, keeps its file open until the process
// ends. On POSIX such a file has no name (the library unlinks it at once); on Windows it
// stands in the workbook's folder while it is open.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct lxw_worksheet;

namespace tessavel::excel_out {

class RowFiles {
public:
    /// Just before workbook_close: closes at once the row files of `sheets` that the save
    /// will never read (sheets without rows) and notes the others.
    explicit RowFiles(const std::vector<lxw_worksheet*>& sheets);
    RowFiles(const RowFiles&) = delete;
    RowFiles& operator=(const RowFiles&) = delete;

    /// Just after workbook_close, whatever it returned: closes each noted file that the save
    /// left open.
    void close_left_open();

private:
    void _note(std::FILE* file);

    struct Noted {
        std::FILE* file;
        std::wstring path;  ///< where the file stands, in the extended form
        std::uint32_t volume;
        std::uint64_t index;
    };
    std::vector<Noted> noted_;  // on Windows only: elsewhere a file left open has no name
};

}  // namespace tessavel::excel_out
