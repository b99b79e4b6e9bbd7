// Time and peak memory of writing the summary workbook and reading it back, for growing
// numbers of records (5 items each). Each size runs in a child process of its own so that its
// peak memory is its own.
//
//   excel_bench            all sizes
//   excel_bench N          one size, in this process

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "excel_out/export_excel.h"
#include "excel_out/workbook_reader.h"

namespace {

namespace fs = std::filesystem;
using tessavel::parser::InvoiceRecord;

constexpr int ITEMS_PER_RECORD = 5;
constexpr int SIZES[] = {100, 1000, 10000};

std::vector<InvoiceRecord> make_records(int count) {
    std::vector<InvoiceRecord> records;
    records.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        InvoiceRecord r;
        char buf[64];
        std::snprintf(buf, sizeof buf, "扫描件_%05d_1.jpg", i);
        r.file = buf;
        std::snprintf(buf, sizeof buf, "243120000000%08d", i);
        r.invoice_no = buf;
        r.date = "2024-05-06";
        r.buyer = "上海某某科技有限公司";
        r.seller = "北京某某信息技术服务有限公司";
        double sum = 0;
        for (int k = 0; k < ITEMS_PER_RECORD; ++k) {
            const double amount = ((i * 37 + k * 11) % 100000) / 100.0;  // two decimals
            r.items.push_back({"*信息技术服务*软件维护费", k % 2 ? "2" : "", amount});
            sum += amount;
        }
        r.total = sum * 1.06;
        r.ok = true;
        records.push_back(std::move(r));
    }
    return records;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int run_one(int count) {
    const fs::path dir = fs::temp_directory_path() / ("tsv_excel_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "Tessavel.xlsx";
    const std::vector<InvoiceRecord> records = make_records(count);

    auto start = std::chrono::steady_clock::now();
    const auto info = tessavel::excel_out::export_excel(records, out);
    const double write_s = seconds_since(start);

    start = std::chrono::steady_clock::now();
    const tessavel::excel_out::WorkbookReader book(out);
    const auto summary = book.sheet("票据汇总");
    const auto detail = book.sheet("明细");
    const double read_s = seconds_since(start);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%7d records %7d details  write+count %7.3f s  full read %7.3f s  file %8.1f KiB  "
                "peak RSS %7.1f MiB  (cells read %zu)\n",
                info.tickets, info.details, write_s, read_s, fs::file_size(out) / 1024.0,
                usage.ru_maxrss / 1024.0, summary.cells.size() + detail.cells.size());
    fs::remove_all(dir);
    std::fflush(stdout);  // the child leaves through _exit
    return info.tickets == count && info.details == count * ITEMS_PER_RECORD ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1) return run_one(std::atoi(argv[1]));
    int failures = 0;
    for (const int count : SIZES) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) _exit(run_one(count));
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
    }
    return failures;
}
