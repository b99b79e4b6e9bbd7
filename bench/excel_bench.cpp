// Time and peak memory of checking the records, writing the summary workbook and reading it
// back, for growing numbers of records (5 items each). Each size and phase runs in a child
// process of its own so that its peak memory is its own: checking (check_records), writing
// (export_excel, which also reads the counts back) and reading every cell back. The largest
// size runs once more with a finding on every tenth record (a second copy of an invoice), and
// once with one invoice number on every record.
//
//   excel_bench            all sizes, each phase in a child process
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

#include "checks/check_records.h"
#include "excel_out/export_excel.h"
#include "excel_out/workbook_reader.h"

namespace {

namespace fs = std::filesystem;
using tessavel::parser::InvoiceRecord;

constexpr int ITEMS_PER_RECORD = 5;
constexpr int SIZES[] = {100, 1000, 10000};

// With `exact_amounts` the amounts are two-decimal values as read from invoices, and only the
// record sums need 17-digit texts; without, every amount does (the costliest case: libxlsxwriter's
// 16-digit texts are rewritten in both sheets).
std::vector<InvoiceRecord> make_records(int count, bool exact_amounts) {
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
        const double scale = exact_amounts ? 1.0 : 1.06;
        long cents = 0;
        for (int k = 0; k < ITEMS_PER_RECORD; ++k) {
            const long item_cents = (i * 37L + k * 1111L) % 1000000L;
            r.items.push_back({"*信息技术服务*软件维护费", k % 2 ? "2" : "", item_cents / 100.0 * scale});
            cents += item_cents;
        }
        r.total = static_cast<double>(cents * 106 / 100) / 100.0 * scale;
        r.ok = true;
        records.push_back(std::move(r));
    }
    return records;
}

enum class Variant { plain, copies, one_number };

// Every tenth record becomes a second copy of the one before it.
void add_copies(std::vector<InvoiceRecord>& records) {
    for (std::size_t i = 9; i < records.size(); i += 10) {
        const std::string file = records[i].file;
        records[i] = records[i - 1];
        records[i].file = file;
    }
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double peak_mib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Checks the records and writes the workbook (export_excel reads its counts back from the
// file), and reports.
int write_phase(int count, bool exact_amounts, Variant variant, const fs::path& out) {
    std::vector<InvoiceRecord> records = make_records(count, exact_amounts);
    if (variant == Variant::copies) add_copies(records);
    // The worst case of the folder checks: one number read on every page, with two totals.
    if (variant == Variant::one_number) {
        for (InvoiceRecord& r : records) r.invoice_no = records.front().invoice_no;
    }
    const double records_mib = peak_mib();
    const auto start = std::chrono::steady_clock::now();
    const auto findings = tessavel::checks::check_records(records, {2024, 6, 1});
    const double check_seconds = seconds_since(start);
    const auto info = tessavel::excel_out::export_excel(records, findings, out);
    const double seconds = seconds_since(start);
    std::printf("%6d records %6d details%s%s  checks %6.3f s (%zu findings)  checks and export_excel %6.3f s  "
                "peak RSS %6.1f MiB (records alone %5.1f)  file %7.1f KiB\n",
                info.tickets, info.details, exact_amounts ? "" : " (17-digit amounts)",
                variant == Variant::copies ? " (every tenth a copy)" : variant == Variant::one_number ? " (one number)" : "", check_seconds, findings.size(), seconds, peak_mib(),
                records_mib, fs::file_size(out) / 1024.0);
    std::fflush(stdout);  // a child leaves through _exit
    return info.tickets == count && info.details == count * ITEMS_PER_RECORD ? 0 : 1;
}

// Reads every cell of both sheets back, as the tests do.
int read_phase(const fs::path& out) {
    const auto start = std::chrono::steady_clock::now();
    const tessavel::excel_out::WorkbookReader book(out);
    const std::size_t cells = book.sheet("票据汇总").cells.size() + book.sheet("明细").cells.size();
    std::printf("%35s  full read    %6.3f s  peak RSS %6.1f MiB  (%zu cells)\n", "", seconds_since(start),
                peak_mib(), cells);
    std::fflush(stdout);
    return cells > 0 ? 0 : 1;
}

template <typename Phase>
int in_child(Phase&& phase) {
    const pid_t child = fork();
    if (child == 0) _exit(phase());
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path dir = fs::temp_directory_path() / ("tsv_excel_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path out = dir / "Tessavel.xlsx";
    int failures = 0;
    if (argc > 1) {
        failures += write_phase(std::atoi(argv[1]), true, Variant::plain, out);
        failures += read_phase(out);
    } else {
        for (const int count : SIZES) {
            failures += in_child([&] { return write_phase(count, true, Variant::plain, out); });
            failures += in_child([&] { return read_phase(out); });
        }
        const int largest = SIZES[std::size(SIZES) - 1];
        failures += in_child([&] { return write_phase(largest, false, Variant::plain, out); });
        failures += in_child([&] { return write_phase(largest, true, Variant::copies, out); });
        failures += in_child([&] { return write_phase(largest, true, Variant::one_number, out); });
    }
    fs::remove_all(dir);
    return failures;
}
