// Whole runs of the real window over copies of the sample pages, with real PDF rendering,
// real OCR, real copies and a real workbook read back by an independent reader.

#include <QDateTime>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

#include "tests/support/page_engine.h"
#include "window_fixture.h"

namespace {

// The macro must expand to a string literal, since it is joined to the next one at compile time.
const QString SAMPLES = QString::fromUtf8(TESSAVEL_SAMPLES_DIR "/invoices");

// Runs write beside their input, so they get copies and the samples stay as they are. QFile::copy
// does not overwrite, so `dir` must not hold the name yet. A failed QVERIFY marks the test as
// failed but returns only from this helper; the calling test goes on.
void copy_samples(const QTemporaryDir& dir, const QStringList& names) {
    for (const QString& name : names) QVERIFY(QFile::copy(SAMPLES + "/" + name, dir.filePath(name)));
}

// Files and folders together, sorted by name; the expected lists below have to follow that order,
// with Tessavel.xlsx ahead of the Chinese names. A folder that does not exist gives an empty list.
QStringList names_in(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The build machine's own name of a file: under Wine the reader below is the host's Python,
// which knows no drive letters.
QString host_path(const QString& path) {
#ifdef _WIN32
    using ToUnix = char*(__cdecl*)(const wchar_t*);
    // Wine's kernel32 exports this function and Windows' own does not, so the lookup is made at
    // run time; linking to the name would fail on Windows.
    const auto to_unix =
        reinterpret_cast<ToUnix>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name"));
    // On Windows itself the path already suits the reader.
    if (!to_unix) return path;
    const std::wstring wide = QDir::toNativeSeparators(path).toStdWString();
    char* unix_name = to_unix(wide.c_str());
    if (!unix_name) return path;
    const QString host = QString::fromUtf8(unix_name);
    // Wine allocates the name on the process heap and leaves it to the caller to free. The QString
    // above has copied it by then.
    HeapFree(GetProcessHeap(), 0, unix_name);
    return host;
#else
    return path;
#endif
}

// Sheet names, then per sheet its row count and column B, read by openpyxl. A host program
// started from Wine cannot be waited for, so the answer comes as a file, renamed into place
// when whole, and that is waited for.
QString read_workbook(const QString& path) {
    // Removed with all it holds when the function returns, so the answer is read before that.
    // `file` is declared later and thus closed first, which Windows needs before it can delete it.
    QTemporaryDir answers;
    const QString answer = answers.filePath("sheets.txt");
    QProcess python;
    // The script gets the workbook as argv[1] and the answer's path as argv[2]. Each sheet becomes
    // one line in Python's own notation, from row 2 on to skip the headings: a sheet with headings
    // alone prints as "明细 1 []", and an empty cell as None.
    python.start("/usr/bin/python3", {"-c",
                             "import os, sys, openpyxl\n"
                             "wb = openpyxl.load_workbook(sys.argv[1])\n"
                             "with open(sys.argv[2] + '.part', 'w', encoding='utf-8') as out:\n"
                             "    for ws in wb.worksheets:\n"
                             "        print(ws.title, ws.max_row, [ws.cell(r, 2).value for r in range(2, ws.max_row + 1)], file=out)\n"
                             "os.replace(sys.argv[2] + '.part', sys.argv[2])\n",
                             host_path(path), host_path(answer)});
    // The result is ignored on purpose: under Wine this may return before the reader is done, and
    // the loop below then waits up to a minute more for the file. If Python fails outright, that
    // whole minute passes.
    python.waitForFinished(60000);
    for (int waited = 0; waited < 60000 && !QFile::exists(answer); waited += 50) QTest::qWait(50);
    QFile file(answer);
    // With no answer the text is empty, which matches no expected workbook, so the calling test
    // fails at its comparison.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll()).trimmed();
}

// One row of the result list, cells in column order; the state is cell 7, which a later test reads
// by that index.
QStringList row(const char* file, const char* no, const char* date, const char* buyer, const char* seller,
                const char* nitems, const char* total, const char* state, const char* type, const char* tax) {
    return {file, no, date, buyer, seller, nitems, total, state, type, tax};
}

// The closing message of a run over the PDF, the receipt and the blank page.
QString closing_text(int copies, const QString& preparation, const QString& work) {
    // The first arg fills %1, and the three-argument call then fills %2 to %4 in one pass, so a
    // percent sign in a path is not taken for a marker. The fixed sums belong to the two sample
    // documents: 1,130.00 + 570.00 = 1,700.00, with 2 + 2 items.
    return QString("识别完成：成功 2 张，未识别 1 张（已复制到「未识别」文件夹 %1 张）。\n"
                   "\n"
                   "PDF 预处理：%2\n"
                   "工作目录：%3\n"
                   "\n"
                   "Excel 已生成：%4\n"
                   "票据 2 张 / 明细 4 行 / 价税合计 ¥1,700.00")
        .arg(copies)
        .arg(preparation, shown(work), shown(work + "/Tessavel.xlsx"));
}

// The row names the page image rendered from the PDF, hence the _1.jpg, and not the PDF itself.
const QStringList OFFICE_ROW = row("电子发票_办公用品_1.jpg", "24312000000012345678", "2024-05-06", "北京某某科技有限公司",
                                   "上海某某文化用品有限公司", "2", "1,130.00", "成功", "电子发票（普通发票）", "130.00");
// The receipt's payee is printed beside a seal; whether it is read is the recogniser's matter,
// so its seller cell is checked against the record.
QStringList non_tax_row(const tessavel::app::App& app) {
    // Relies on the receipt being the last record, which holds where this is used because its name
    // sorts after the others. Call it only once the run has ended.
    const auto& record = app.records().at(app.records().size() - 1);
    return row("非税收入票据.png", "0004567890", "2024-04-22", "上海某某物业管理有限公司",
               record.seller.empty() ? "—" : record.seller.c_str(), "2", "570.00", "成功", "非税收入票据", "—");
}
// An unrecognised page keeps its row, with a dash in every cell but the name and the state.
const QStringList BLANK_ROW = row("空白页.png", "—", "—", "—", "—", "—", "—", "未识别", "—", "—");

}  // namespace

// Qt Test runs each private slot as a test of its own. Every one builds its own folder and Window,
// so none depends on what another left behind, and they can be run singly or reordered.
class WindowRunTest : public QObject {
    Q_OBJECT

private slots:
    void whole_run_then_a_second_run_and_reexport();
    void every_image_unrecognised();
    void workbook_cannot_be_written();
    void only_pdfs_that_all_fail();
    void list_pages_join_their_invoice();
    void a_second_copy_is_marked_with_its_finding();
    void one_invoice_in_two_files_is_one_row_naming_the_other();
    void every_finding_of_a_row_is_a_line_of_its_tooltip();
};

// The invoice's row shows the list's 38 items; the list pages' rows say where they went and
// are not red; nothing is copied to 未识别.
void WindowRunTest::list_pages_join_their_invoice() {
    QTemporaryDir dir;
    copy_samples(dir, {"电子发票_销货清单.pdf"});
    const QString work = dir.filePath("处理后");
    Window w;
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    const char* no = "24322000000055501234";
    const char* buyer = "南京某某商贸有限公司";
    const char* seller = "苏州某某五金制品有限公司";
    // The two list pages add up to the invoice: 26 + 12 = 38 items, and 4,744.35 + 2,851.16 =
    // 7,595.51 in tax. Their total stays a dash, so the amount is shown once.
    QCOMPARE(w.rows(), (std::vector<QStringList>{
                           row("电子发票_销货清单_1.jpg", no, "2024-09-03", buyer, seller, "38", "66,022.51", "成功",
                               "电子发票（普通发票）", "7,595.51"),
                           row("电子发票_销货清单_2.jpg", no, "2024-09-03", buyer, seller, "26", "—", "已并入发票", "其他",
                               "4,744.35"),
                           row("电子发票_销货清单_3.jpg", no, "2024-09-03", buyer, seller, "12", "—", "已并入发票", "其他",
                               "2,851.16")}));
    for (int i = 0; i < 3; ++i) QVERIFY(!w.row_is_red(i));
    QCOMPARE(int(w.dialogs.size()), 1);
    QVERIFY(w.dialogs[0].text.startsWith(
        "识别完成：成功 1 张（清单 2 页已并入发票），未识别 0 张（已复制到「未识别」文件夹 0 张）。\n"));
    // With nothing to copy, the folder is not even created.
    QVERIFY(!QFileInfo::exists(work + "/未识别"));
    // Only the first sheet's line is compared. Its three rows are the headings, the one invoice
    // and a closing row without a number; had the list pages been kept as invoices, there would be
    // more.
    QCOMPARE(read_workbook(work + "/Tessavel.xlsx").section('\n', 0, 0), QString("票据汇总 3 ['%1', None]").arg(no));
}

void WindowRunTest::whole_run_then_a_second_run_and_reexport() {
    QTemporaryDir dir;
    copy_samples(dir, {"电子发票_办公用品.pdf", "非税收入票据.png", "空白页.png"});
    // A folder with a PDF in it gets its results in this subfolder. The tests without a PDF find
    // the workbook and 未识别 directly in the chosen folder.
    const QString work = dir.filePath("处理后");
    Window w;
    auto& app = *w.app;
    const AppParts& ui = w.parts;
    w.start_on(dir.path());
    // Checked before waiting, because wait_for_end also returns true at once when no run ever
    // began.
    QVERIFY(app.running());
    QVERIFY(w.wait_for_end());

    // Rows follow the file names, so the blank page stands between the two recognised documents,
    // and it alone is red.
    QCOMPARE(w.rows(), (std::vector<QStringList>{OFFICE_ROW, BLANK_ROW, non_tax_row(app)}));
    QVERIFY(!w.row_is_red(0));
    QVERIFY(w.row_is_red(1));
    QVERIFY(!w.row_is_red(2));
    QCOMPARE(ui.status_label->text(), QString("3/3  非税收入票据.png"));
    QCOMPARE(ui.progress_bar->maximum(), 3);
    QCOMPARE(ui.progress_bar->value(), 3);
    QVERIFY(ui.run_button->isEnabled());
    QVERIFY(ui.open_button->isEnabled());
    QVERIFY(ui.export_button->isEnabled());
    QCOMPARE(ui.output_label->text(), QString("已导出 Tessavel.xlsx"));
    QCOMPARE(QString::fromStdString(tessavel::path_to_utf8(**ui.work_dir)), shown(work));

    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::information));
    QCOMPARE(w.dialogs[0].text, closing_text(1, "PDF 1 个 → 图片 1 页，原始图片 2 张", work));
    QCOMPARE(names_in(work + "/未识别"), QStringList{"空白页.png"});
    // The copy keeps the modification time of its source.
    QCOMPARE(QFileInfo(work + "/未识别/空白页.png").lastModified(), QFileInfo(dir.filePath("空白页.png")).lastModified());
    // The blank page has no row in the first sheet: its last None is the closing row, which is
    // there even when nothing was recognised. 明细 repeats the invoice number for each item, two per
    // document. 核对 has one row without a number when there are no findings.
    QCOMPARE(read_workbook(work + "/Tessavel.xlsx"),
             QString("票据汇总 4 ['24312000000012345678', '0004567890', None]\n"
                     "明细 5 ['24312000000012345678', '24312000000012345678', '0004567890', '0004567890']\n"
                     "分类汇总 15 ['其他发票', '其他发票', '其他发票', '合计', None, '其他发票', '其他发票', '其他发票', '合计', None, "
                     "'其他发票', '其他发票', '其他发票', '合计']\n"
                     "核对 2 [None]"));
    // The originals stay where they were, and the work folder is the only addition.
    QCOMPARE(names_in(dir.path()), (QStringList{"处理后", "电子发票_办公用品.pdf", "空白页.png", "非税收入票据.png"}));

    app.open_folder();
    QCOMPARE(int(w.opened.size()), 1);
    // The fixture records the URL instead of opening it. toLocalFile gives forward slashes, as
    // `work` has, so shown() is not used here.
    QCOMPARE(w.opened[0].toLocalFile(), work);

    // The same folder again: pages reused, copies already there, nothing duplicated.
    const QDateTime copy_time = QFileInfo(work + "/未识别/空白页.png").lastModified();
    // Emptied so that the count of one below covers the second run alone.
    w.dialogs.clear();
    // The entry still holds the folder, so the button is pressed without typing it again.
    QTest::mouseClick(ui.run_button, Qt::LeftButton);
    QVERIFY(app.running());
    // These checks come before any event is processed: the click itself has to clear the last
    // run's rows and label and disable the export button, or old results could be exported during
    // the new run.
    QCOMPARE(ui.result_list->topLevelItemCount(), 0);
    QVERIFY(!ui.export_button->isEnabled());
    QCOMPARE(ui.output_label->text(), QString());
    QVERIFY(w.wait_for_end());
    QCOMPARE(w.rows(), (std::vector<QStringList>{OFFICE_ROW, BLANK_ROW, non_tax_row(app)}));
    QCOMPARE(int(w.dialogs.size()), 1);
    // The count is of copies made in this run, hence 0: the blank page's copy is already there.
    // The rendered page is likewise reported as reused.
    QCOMPARE(w.dialogs[0].text, closing_text(0, "PDF 1 个 → 图片 1 页，其中 1 页沿用已有文件，原始图片 2 张", work));
    QCOMPARE(names_in(work + "/未识别"), QStringList{"空白页.png"});
    QCOMPARE(QFileInfo(work + "/未识别/空白页.png").lastModified(), copy_time);
    // The whole content of the work folder, so a second copy under another name would show up
    // here.
    QCOMPARE(names_in(work), (QStringList{"Tessavel.xlsx", "未识别", "电子发票_办公用品_1.jpg", "空白页.png",
                                          "非税收入票据.png"}));

    // Re-export writes into the last run's work folder, whatever the entry says now.
    QTemporaryDir elsewhere;
    // Typed by hand, as start_on would also press the run button and replace the last run.
    ui.folder_edit->clear();
    type_text(ui.folder_edit, elsewhere.path());
    // Removed first, so that finding the file afterwards proves the export wrote it anew.
    QVERIFY(QFile::remove(work + "/Tessavel.xlsx"));
    w.dialogs.clear();
    QTest::mouseClick(ui.export_button, Qt::LeftButton);
    // A re-export that succeeds opens no dialog; only the label tells of it.
    QVERIFY(w.dialogs.empty());
    QVERIFY(QFile::exists(work + "/Tessavel.xlsx"));
    QVERIFY(names_in(elsewhere.path()).isEmpty());
    QCOMPARE(ui.output_label->text(), QString("已导出 Tessavel.xlsx"));
    QVERIFY(ui.export_button->isEnabled());

    // A failed re-export: an error box, and nothing else changes.
    QVERIFY(QFile::remove(work + "/Tessavel.xlsx"));
    // A folder under the workbook's name makes the write fail on any system. The file has to go
    // first, since mkdir cannot take a name in use.
    QVERIFY(QDir(work).mkdir("Tessavel.xlsx"));
    QTest::mouseClick(ui.export_button, Qt::LeftButton);
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::error));
    QVERIFY2(w.dialogs[0].text.startsWith("导出 Excel 失败："), qPrintable(w.dialogs[0].text));
    // The reason after the prefix depends on the system, so it is only required to be there.
    QVERIFY(w.dialogs[0].text.size() > QString("导出 Excel 失败：").size());
    QVERIFY(ui.export_button->isEnabled());
    // The label goes on telling of the last export that worked, and the records stay, so the user
    // can try again.
    QCOMPARE(ui.output_label->text(), QString("已导出 Tessavel.xlsx"));
    QCOMPARE(int(app.records().size()), 3);
}

void WindowRunTest::every_image_unrecognised() {
    QTemporaryDir dir;
    copy_samples(dir, {"空白页.png"});
    write_blank_image(dir.filePath("另一页.png"));
    Window w;
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    QCOMPARE(int(w.rows().size()), 2);
    QVERIFY(w.row_is_red(0));
    QVERIFY(w.row_is_red(1));
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::information));
    // Without a PDF the message has neither the preparation line nor the work folder, and goes
    // straight from the counts to the workbook.
    QCOMPARE(w.dialogs[0].text, QString("识别完成：成功 0 张，未识别 2 张（已复制到「未识别」文件夹 2 张）。\n"
                                        "\n"
                                        "Excel 已生成：%1\n"
                                        "票据 0 张 / 明细 0 行 / 价税合计 ¥0.00")
                                    .arg(shown(dir.filePath("Tessavel.xlsx"))));
    QVERIFY(w.parts.export_button->isEnabled());
    QCOMPARE(w.parts.output_label->text(), QString("已导出 Tessavel.xlsx"));
    QCOMPARE(names_in(dir.filePath("未识别")), (QStringList{"另一页.png", "空白页.png"}));
    // An empty result still makes a workbook with all four sheets: 明细 has its headings alone, and
    // each of the three blocks of 分类汇总 only its 合计 row.
    QCOMPARE(read_workbook(dir.filePath("Tessavel.xlsx")), QString("票据汇总 2 [None]\n明细 1 []\n分类汇总 6 ['合计', None, '合计', None, '合计']\n核对 2 [None]"));
}

void WindowRunTest::workbook_cannot_be_written() {
    QTemporaryDir dir;
    copy_samples(dir, {"非税收入票据.png", "空白页.png"});
    QVERIFY(QDir(dir.path()).mkdir("Tessavel.xlsx"));  // as a workbook held open would, it refuses the write
    Window w;
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    // The failed export comes after recognition and takes nothing from it: rows, records and the
    // copy in 未识别 are all in place.
    QCOMPARE(w.rows(), (std::vector<QStringList>{BLANK_ROW, non_tax_row(*w.app)}));
    QCOMPARE(int(w.app->records().size()), 2);
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::error));
    QVERIFY2(w.dialogs[0].text.startsWith("导出 Excel 失败："), qPrintable(w.dialogs[0].text));
    // The error stands alone on one line, without the usual closing summary.
    QVERIFY(!w.dialogs[0].text.contains('\n'));
    QVERIFY(w.parts.run_button->isEnabled());
    QVERIFY(w.parts.open_button->isEnabled());
    // Unlike after a failed re-export, the button is off here, as this run never had a successful
    // export.
    QVERIFY(!w.parts.export_button->isEnabled());
    QCOMPARE(w.parts.progress_bar->value(), w.parts.progress_bar->maximum());
    QCOMPARE(w.parts.status_label->text(), QString("2/2  非税收入票据.png"));
    QCOMPARE(w.parts.output_label->text(), QString());
    QCOMPARE(names_in(dir.filePath("未识别")), QStringList{"空白页.png"});
    // The obstacle is neither deleted nor replaced.
    QVERIFY(QFileInfo(dir.filePath("Tessavel.xlsx")).isDir());
}

void WindowRunTest::only_pdfs_that_all_fail() {
    QTemporaryDir dir;
    write_file(dir.filePath("坏.pdf"), "not a pdf at all");
    // Counts the engines built. The factory holds it by reference, so it is declared before the
    // window and outlives it.
    int engines = 0;
    Window w([&engines] {
        ++engines;
        return tessavel::run::real_engine_factory()();
    });
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    // With no image to read, the run ends without building an engine at all.
    QCOMPARE(engines, 0);
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::warning));
    const QStringList lines = w.dialogs[0].text.split('\n');
    QCOMPARE(lines.size(), 6);
    QCOMPARE(lines[0], QString("没有可识别的图片文件。"));
    QCOMPARE(lines[1], QString());
    QCOMPARE(lines[2], QString("以下文件未能转换（已归入「未识别」）："));
    // The converter's own reason stands between the brackets; its wording is left open.
    QVERIFY2(lines[3].startsWith("  · 坏.pdf（") && lines[3].endsWith("）") && lines[3].size() > 10, qPrintable(lines[3]));
    QCOMPARE(lines[4], QString());
    QCOMPARE(lines[5], "工作目录：" + shown(dir.filePath("处理后")));
    QCOMPARE(w.parts.status_label->text(), QString("无可用图片"));
    QVERIFY(w.parts.run_button->isEnabled());
    QVERIFY(w.parts.open_button->isEnabled());
    QVERIFY(!w.parts.export_button->isEnabled());
    QCOMPARE(w.parts.output_label->text(), QString());
    QCOMPARE(w.parts.progress_bar->value(), 0);
    // The work folder is made even so, as the failed PDF is filed under 未识别 inside it.
    QCOMPARE(names_in(dir.filePath("处理后")), QStringList{"未识别"});
    QVERIFY(!QFile::exists(dir.filePath("处理后/Tessavel.xlsx")));
}

void WindowRunTest::one_invoice_in_two_files_is_one_row_naming_the_other() {
    QTemporaryDir dir;
    copy_samples(dir, {"电子发票_办公用品.pdf"});
    // Copied apart from copy_samples, which takes files from the invoices folder only.
    QVERIFY(QFile::copy(QString::fromUtf8(TESSAVEL_SAMPLES_DIR "/ofd/电子发票_办公用品_OFD版.ofd"),
                        dir.filePath("电子发票_办公用品_OFD版.ofd")));
    Window w;
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    const auto& records = w.app->records();
    QCOMPARE(QString::fromStdString(records.at(1).same_as), QString("电子发票_办公用品_1.jpg"));
    QTreeWidget* list = w.parts.result_list;
    // The joined file keeps its item, only hidden, so here a row's index still equals its
    // record's. Window::rows() would return the hidden row as well.
    QCOMPARE(list->topLevelItemCount(), 2);
    const QTreeWidgetItem* shown_row = list->topLevelItem(0);
    const QTreeWidgetItem* joined = list->topLevelItem(1);
    QVERIFY(!shown_row->isHidden());
    QVERIFY(joined->isHidden());
    QCOMPARE(shown_row->text(0), QString("电子发票_办公用品_1.jpg（另有 1 个文件）"));
    // Information, not a warning: named in the tooltip, in the list's own colour.
    const QString tip = "同一发票的其他文件：已合并为一行，取自 电子发票_办公用品.pdf 第 1 页（文字层）；"
                        "另有 电子发票_办公用品_OFD版.ofd 第 1 页（文字层）";
    for (int c = 0; c < list->columnCount(); ++c) {
        QCOMPARE(shown_row->toolTip(c), tip);
        // An item with no colour set returns a default brush, whose color() is plain black; its
        // NoBrush style is what shows that the list's own colour applies.
        QCOMPARE(shown_row->foreground(c).style(), Qt::NoBrush);
    }
    QCOMPARE(int(w.dialogs.size()), 1);
    // The invoice counts once: 1,130.00, not 2,260.00 for the two files.
    QVERIFY2(w.dialogs[0].text.contains("票据 1 张 / 明细 2 行 / 价税合计 ¥1,130.00"), qPrintable(w.dialogs[0].text));
}

void WindowRunTest::a_second_copy_is_marked_with_its_finding() {
    QTemporaryDir dir;
    copy_samples(dir, {"非税收入票据.png"});
    // The new name sorts after the original, since '.' comes before '_'. The original is thus
    // record 0, and the finding falls on the copy.
    QVERIFY(QFile::copy(SAMPLES + "/非税收入票据.png", dir.filePath("非税收入票据_副本.png")));
    Window w;
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    auto& app = *w.app;
    const AppParts& ui = w.parts;
    QCOMPARE(int(app.records().size()), 2);
    QVERIFY(app.records()[0].ok && app.records()[1].ok);
    // One finding for the pair, not one for each file.
    QCOMPARE(int(ui.findings->size()), 1);

    const QTreeWidgetItem* first = ui.result_list->topLevelItem(0);
    const QTreeWidgetItem* copy = ui.result_list->topLevelItem(1);
    const QString tip = "重复发票：与 非税收入票据.png 是同一张发票（发票号码相同，价税合计同为 570.00）";
    for (int c = 0; c < ui.result_list->columnCount(); ++c) {
        // The colour for findings, distinct from the #C00000 that row_is_red looks for.
        QCOMPARE(copy->foreground(c).color(), QColor("#B35C00"));
        QCOMPARE(copy->toolTip(c), tip);
        QVERIFY(first->toolTip(c).isEmpty());
        QCOMPARE(first->foreground(c).style(), Qt::NoBrush);
    }
    QVERIFY(!w.row_is_red(1));
    QCOMPARE(copy->text(7), QString("成功"));  // the record itself is left as it was

    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::information));
    // A repeated receipt is reported but still counted, unlike the invoice joined from two files:
    // 2 * 570.00 = 1,140.00 and 2 + 2 items.
    QVERIFY2(w.dialogs[0].text.endsWith("票据 2 张 / 明细 4 行 / 价税合计 ¥1,140.00\n核对提示 1 条，见「核对」工作表"),
             qPrintable(w.dialogs[0].text));
    QCOMPARE(read_workbook(dir.filePath("Tessavel.xlsx")),
             QString("票据汇总 4 ['0004567890', '0004567890', None]\n"
                     "明细 5 ['0004567890', '0004567890', '0004567890', '0004567890']\n"
                     "分类汇总 12 ['其他发票', '其他发票', '合计', None, '其他发票', '其他发票', '合计', None, '其他发票', '其他发票', "
                     "'合计']\n"
                     "核对 2 ['0004567890']"));

    // Re-export writes the same findings again.
    QVERIFY(QFile::remove(dir.filePath("Tessavel.xlsx")));
    // The export is done when the click returns, so the workbook can be read at once.
    QTest::mouseClick(ui.export_button, Qt::LeftButton);
    QVERIFY(read_workbook(dir.filePath("Tessavel.xlsx")).endsWith("核对 2 ['0004567890']"));
}

void WindowRunTest::every_finding_of_a_row_is_a_line_of_its_tooltip() {
    QTemporaryDir dir;
    // The run needs an image file to work on, but what is on it does not matter: the engine below
    // is built from the text of `page`.
    write_blank_image(dir.filePath("a.png"));
    // Buyer and seller one name, and a second item of 0.00.
    const std::string page =
        "1500 80 发票号码：24312000000012345678\n1500 120 开票日期：2024年05月06日\n"
        "400 300 名称：甲公司\n1200 300 名称：甲公司\n"
        "200 420 项目名称\n1100 420 金额\n200 470 *信息技术服务*咨询费\n1100 470 1000.00\n"
        "200 520 *运输服务*运费\n1100 520 0.00\n200 600 合计\n1300 650 （小写）¥1,060.00\n";
    // The factory holds its own copy of the text, so every engine it makes gets the same page.
    Window w([page] { return std::make_unique<tessavel::testing::PageEngine>(page); });
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    QCOMPARE(int(w.rows().size()), 1);
    // Both findings need a recognised record; if this one was not, the message gives its reason.
    QVERIFY2(w.app->records()[0].ok, w.app->records()[0].reason.c_str());
    // Both findings land on the same row, and the tooltip joins them with a line break.
    QCOMPARE(w.parts.result_list->topLevelItem(0)->toolTip(0),
             QString("购买方与销售方相同：购买方和销售方都是「甲公司」\n明细金额为 0：第 2 项「*运输服务*运费」金额为 0"));
    QCOMPARE(w.parts.result_list->topLevelItem(0)->foreground(0).color(), QColor("#B35C00"));
    // Counts findings, not rows: one row with two of them gives 2.
    QVERIFY(w.dialogs.back().text.endsWith("\n核对提示 2 条，见「核对」工作表"));
}

// Makes main() with the application object that widgets need. The .moc follows because the
// Q_OBJECT class is defined in this source file, and moc's output needs the full class before it.
QTEST_MAIN(WindowRunTest)
#include "window_run_test.moc"
