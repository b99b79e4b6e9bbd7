// The window itself: its construction, the folder value, the dialogs of the run button and
// how it shows a run's messages. Runs here recognise with an engine the test holds back, so
// that every moment of a run can be looked at; the real engine runs in window_run_test.

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QTest>

#include <cmath>
#include <semaphore>

#include "common/error.h"
#include "window_fixture.h"

namespace {

// Answers no text box for any image, each only when the test lets it.
class HeldBackEngine : public tessavel::ocr::OcrEngine {
public:
    // The gate is shared between the test and the engine, so it stays alive whichever of them is
    // destroyed first. It can hold up to 64 permits.
    explicit HeldBackEngine(std::shared_ptr<std::counting_semaphore<64>> gate) : gate_(std::move(gate)) {}
    // Each call uses up one permit, so one release by the test lets exactly one image through and
    // the run then stands still at the next. With no text found, no invoice can be recognised,
    // which is why these images end up among the unrecognised.
    tessavel::ocr::Reading read(const tessavel::ocr::PageImage&) override {
        gate_->acquire();
        return {std::vector<tessavel::ocr::Detection>{}, tessavel::ocr::ReadSource::ocr, {}};
    }

private:
    std::shared_ptr<std::counting_semaphore<64>> gate_;
};

}  // namespace

// Qt Test runs the private slots as tests in the order of their declaration. A slot whose name
// ends in _data is not a test itself but fills the table for the slot it is named after, which
// then runs once for each row.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void state_after_construction();
    void named_styles();
    void list_columns();
    void key_release_trims_the_folder_value();
    void pick_folder_replaces_the_entry();
    void start_dialogs_data();
    void start_dialogs();
    void every_moment_of_a_run();
    void messages_are_shown_from_construction_on();
    void worker_failure_returns_to_idle_data();
    void worker_failure_returns_to_idle();
};

void MainWindowTest::state_after_construction() {
    Window w;
    auto& app = *w.app;
    const AppParts& ui = w.parts;
    QCOMPARE(w.root->windowTitle(), QString("Tessavel工具 v1.2.0"));
    QCOMPARE(w.root->size(), QSize(1080, 720));
    QCOMPARE(w.root->minimumSize(), QSize(920, 600));
    QVERIFY(ui.run_button->isEnabled());
    QCOMPARE(ui.run_button->text(), QString("开始识别"));
    QVERIFY(!ui.open_button->isEnabled());
    QCOMPARE(ui.open_button->text(), QString("打开所在文件夹"));
    QVERIFY(!ui.export_button->isEnabled());
    QCOMPARE(ui.export_button->text(), QString("重新导出 Excel"));
    QVERIFY(ui.convert_documents->isChecked());
    QCOMPARE(ui.convert_documents->text(),
             QString("自动把 PDF/OFD 转成图片（PDF、OFD 逐页转 JPG，连同原有图片一起转入「处理后」文件夹后再识别）"));
    QVERIFY(ui.progress_bar->maximum() > 0);  // determinate
    QCOMPARE(ui.progress_bar->value(), ui.progress_bar->minimum());
    QCOMPARE(ui.status_label->text(), QString("就绪"));
    QCOMPARE(ui.output_label->text(), QString());
    QCOMPARE(ui.result_list->topLevelItemCount(), 0);
    QCOMPARE(ui.folder_edit->text(), QString());
    // The folder value is kept apart from the entry's text, and the work folder stays unset until
    // a run has settled on one.
    QVERIFY(ui.folder->empty());
    QVERIFY(!ui.work_dir->has_value());
    QVERIFY(!app.running());
    QVERIFY(app.records().empty());
    QVERIFY(w.dialogs.empty());

    QStringList labels;
    // The fixed labels are not among the window's exposed parts, so they are looked up by their
    // text.
    for (QLabel* label : w.root->findChildren<QLabel*>()) labels << label->text();
    QVERIFY(labels.contains("Tessavel"));
    QVERIFY(labels.contains("票据文件夹："));
    QVERIFY(labels.contains("选择文件夹，自动识别其中全部票据图片（本地离线 OCR，不上传）；识别失败的图片自动复制到「未识别」"
                            "子文件夹。文件夹里有 PDF 时会先逐页转成 JPG 再识别。"));
    QStringList buttons;
    for (QPushButton* button : w.root->findChildren<QPushButton*>()) buttons << button->text();
    // The run, open and export buttons, and the browse button, which is found by its text alone.
    QCOMPARE(buttons.size(), 4);
    QVERIFY(buttons.contains("浏览…"));

    // Extra height goes to the list alone; extra width to the entry, the bar, the list and the
    // space before the re-export button.
    const int list_height = ui.result_list->height();
    // Positions and sizes are recorded before the resize, so that the checks afterwards work on
    // differences and do not depend on the font or the style.
    const int status_y = ui.status_label->y();
    const QList<int> widths = {ui.folder_edit->width(), ui.progress_bar->width(), ui.result_list->width(), ui.status_label->width(),
                               ui.run_button->width(), ui.open_button->width(), ui.export_button->width()};
    const int export_x = ui.export_button->x();
    // From 1080 x 720 this adds 200 to the width and 180 to the height, the two differences
    // expected below.
    w.root->resize(1280, 900);
    // The new layout arrives through the event loop, so this check has to wait; once it holds, the
    // others can read their values directly.
    QTRY_COMPARE(ui.result_list->height(), list_height + 180);
    QCOMPARE(ui.status_label->y(), status_y);
    QCOMPARE(ui.folder_edit->width(), widths[0] + 200);
    QCOMPARE(ui.progress_bar->width(), widths[1] + 200);
    QCOMPARE(ui.result_list->width(), widths[2] + 200);
    QCOMPARE(ui.status_label->width(), widths[3]);
    QCOMPARE(ui.run_button->width(), widths[4]);
    QCOMPARE(ui.open_button->width(), widths[5]);
    QCOMPARE(ui.export_button->width(), widths[6]);
    // The button keeps its width and moves by the full 200, so the space before it has taken up
    // the extra width.
    QCOMPARE(ui.export_button->x(), export_x + 200);
}

void MainWindowTest::named_styles() {
    Window w;
    // Gives the first label whose text begins with the given words, or null if there is none.
    auto label_with = [&w](const QString& text) {
        for (QLabel* label : w.root->findChildren<QLabel*>()) {
            if (label->text().startsWith(text)) return label;
        }
        // A lambda's returns must all have one type, so the null pointer is cast to match the one
        // above.
        return static_cast<QLabel*>(nullptr);
    };
    const QLabel* title = label_with("Tessavel");
    const QLabel* hint = label_with("选择文件夹");
    // Both pointers are dereferenced from here on, so a missing label has to end the test first.
    QVERIFY(title && hint);
    QCOMPARE(title->font().family(), QString("微软雅黑"));
    QCOMPARE(title->font().pointSize(), 16);
    QVERIFY(title->font().bold());
    QCOMPARE(title->palette().color(QPalette::WindowText), QColor("#1F4E79"));
    // The cast gives both entries of the braced list the same type, which the loop needs to deduce
    // its own.
    for (const QLabel* small : {hint, static_cast<const QLabel*>(w.parts.output_label)}) {
        QCOMPARE(small->font().pointSize(), 9);
        QVERIFY(!small->font().bold());
        QCOMPARE(small->palette().color(QPalette::WindowText), QColor("#666666"));
    }
    QCOMPARE(label_with("票据文件夹")->font().pointSize(), 10);
    QCOMPARE(w.parts.status_label->font().pointSize(), 10);
    QCOMPARE(w.parts.status_label->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    // The width is counted in characters, 32 zeros in the label's own font, so that a changing
    // status text does not shift its neighbours.
    QCOMPARE(w.parts.status_label->width(), QFontMetrics(w.parts.status_label->font()).horizontalAdvance('0') * 32);
    for (const QPushButton* button : w.root->findChildren<QPushButton*>()) {
        QCOMPARE(button->font().family(), QString("微软雅黑"));
        QCOMPARE(button->font().pointSize(), 10);
    }
    QCOMPARE(w.parts.result_list->font().pointSize(), 9);
    QVERIFY(!w.parts.result_list->font().bold());
    QCOMPARE(w.parts.result_list->header()->font().pointSize(), 9);
    QVERIFY(w.parts.result_list->header()->font().bold());
    // The check box and the entry keep the default font.
    QCOMPARE(w.parts.convert_documents->font(), QApplication::font(w.parts.convert_documents));
    QCOMPARE(w.parts.folder_edit->font(), QApplication::font(w.parts.folder_edit));
}

void MainWindowTest::list_columns() {
    Window w;
    QTreeWidget* tree = w.parts.result_list;
    const QStringList headings = {"文件名", "发票号码", "开票日期", "购买方", "销售方", "项目数", "价税合计", "状态",
                                  "类型", "税额"};
    // The usual widths add up to 1169, the divisor used below. With a viewport of 1000 pixels, for
    // example, the first column would get 260 * 1000 / 1169, about 222.
    const QList<int> widths = {260, 165, 85, 110, 180, 55, 90, 70, 90, 64};
    QCOMPARE(tree->columnCount(), 10);
    QVERIFY(!tree->isHeaderHidden());
    QVERIFY(!tree->rootIsDecorated());
    QVERIFY(!tree->isSortingEnabled());
    // The columns share the list's whole width in the proportions of their usual widths.
    const int total = tree->viewport()->width();
    int sum = 0;
    for (int c = 0; c < 10; ++c) {
        QCOMPARE(tree->headerItem()->text(c), headings[c]);
        // One pixel either way is allowed for rounding, and the divisor is a floating-point number
        // so that the expected value is not itself cut to a whole one.
        QVERIFY2(std::abs(tree->columnWidth(c) - widths[c] * total / 1169.0) <= 1.0, qPrintable(QString::number(c)));
        sum += tree->columnWidth(c);
    }
    // Rounding must not add up: whatever the single columns lose or gain, together they fill the
    // viewport exactly, as there is no horizontal scroll bar to reach a remainder.
    QCOMPARE(sum, total);
    QCOMPARE(tree->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(tree->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    tessavel::parser::InvoiceRecord record;
    record.file = "a_1.jpg";
    record.invoice_no = "24312000000012345678";
    record.total = 1234.5;
    record.ok = true;
    // The row goes in through the queue, the way a run's messages reach the window, and shows up
    // only once the window has polled it, hence the wait.
    w.parts.queue->put(tessavel::run::RowMessage{record});
    QTRY_COMPARE(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem* row = tree->topLevelItem(0);
    for (int c = 0; c < 10; ++c) {
        // The file name, buyer, seller and type are left-aligned; the other six columns are
        // centred.
        const bool left = c == 0 || c == 3 || c == 4 || c == 8;
        QCOMPARE(Qt::Alignment(row->textAlignment(c)) & Qt::AlignHorizontal_Mask,
                 left ? Qt::AlignLeft : Qt::AlignHCenter);
    }
    QCOMPARE(tree->visualItemRect(row).height(), 24);
    // The record is marked ok; rows of unrecognised images are the red ones.
    QVERIFY(!w.row_is_red(0));
}

void MainWindowTest::key_release_trims_the_folder_value() {
    Window w;
    type_text(w.parts.folder_edit, "  /tmp/票据 文件夹  ");
    // Only the outer spaces are cut; the one inside the name belongs to the path. The entry itself
    // keeps what was typed, so the cursor does not jump while typing.
    QCOMPARE(*w.parts.folder, std::string("/tmp/票据 文件夹"));
    QCOMPARE(w.parts.folder_edit->text(), QString("  /tmp/票据 文件夹  "));
    // Removes one of the two trailing spaces: the entry's text changes, the trimmed value does
    // not.
    QTest::keyClick(w.parts.folder_edit, Qt::Key_Backspace);
    QCOMPARE(*w.parts.folder, std::string("/tmp/票据 文件夹"));
    QCOMPARE(w.parts.folder_edit->text(), QString("  /tmp/票据 文件夹 "));
}

void MainWindowTest::pick_folder_replaces_the_entry() {
    Window w;
    type_text(w.parts.folder_edit, "typed before");
    // An empty answer stands for a cancelled chooser, which must leave both the entry and the
    // value alone.
    w.chooser_answer = "";
    w.app->pick_folder();
    QCOMPARE(w.parts.folder_edit->text(), QString("typed before"));
    QCOMPARE(*w.parts.folder, std::string("typed before"));

    w.chooser_answer = QDir::tempPath();
    w.app->pick_folder();
    // The entry and the value both take the system's own separators, so on Windows the slashes Qt
    // uses become backslashes.
    QCOMPARE(w.parts.folder_edit->text(), QDir::toNativeSeparators(QDir::tempPath()));
    QCOMPARE(QString::fromStdString(*w.parts.folder), QDir::toNativeSeparators(QDir::tempPath()));
}

// Starts that must be turned down with one dialog: a warning where the value names no folder, an
// information where the folder holds nothing to recognise.
void MainWindowTest::start_dialogs_data() {
    QTest::addColumn<QString>("layout");  // what the folder holds, ";"-separated; "" for nothing
    QTest::addColumn<QString>("value");   // the folder value: "@" is the folder, else taken as it stands
    QTest::addColumn<bool>("convert_documents");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // The column holds plain integers, so the enum needs no registration with Qt's type system.
    const int warning = int(DialogKind::warning);
    const int information = int(DialogKind::information);
    QTest::newRow("empty_value") << "" << "" << true << warning << "请先选择有效的文件夹";
    QTest::newRow("spaces_only") << "" << "   " << true << warning << "请先选择有效的文件夹";
    QTest::newRow("missing_folder") << "" << "@/nowhere" << true << warning << "请先选择有效的文件夹";
    QTest::newRow("a_file") << "x.jpg" << "@/x.jpg" << true << warning << "请先选择有效的文件夹";
    // With the box off, documents alone give nothing to do, and the message names just the kinds
    // present. The capitals in B.PDF show that the case of the extension does not matter.
    QTest::newRow("pdf_only_box_off") << "a.pdf;B.PDF" << "@" << false << information
                                      << "该文件夹里只有 PDF，请勾选下面的「自动把 PDF/OFD 转成图片」";
    QTest::newRow("ofd_only_box_off") << "a.ofd" << "@" << false << information
                                      << "该文件夹里只有 OFD，请勾选下面的「自动把 PDF/OFD 转成图片」";
    QTest::newRow("pdf_and_ofd_box_off") << "a.pdf;b.OFD" << "@" << false << information
                                         << "该文件夹里只有 PDF 和 OFD，请勾选下面的「自动把 PDF/OFD 转成图片」";
    QTest::newRow("empty_folder") << "" << "@" << true << information << "该文件夹下没有找到图片、PDF 或 OFD 文件";
    // Names that begin with an underscore are passed over whatever their extension, so this folder
    // counts as empty.
    QTest::newRow("underscore_names_only") << "_x.jpg;_y.pdf;_z.ofd;notes.txt" << "@" << true << information
                                           << "该文件夹下没有找到图片、PDF 或 OFD 文件";
    // A trailing slash makes the entry a folder. Folders named like an image or a PDF must not be
    // counted as files.
    QTest::newRow("sub_folders_only") << "sub.jpg/;doc.pdf/" << "@" << true << information
                                      << "该文件夹下没有找到图片、PDF 或 OFD 文件";
}

void MainWindowTest::start_dialogs() {
    QFETCH(QString, layout);
    QFETCH(QString, value);
    QFETCH(bool, convert_documents);
    QFETCH(int, kind);
    QFETCH(QString, text);
    QTemporaryDir dir;
    for (const QString& name : layout.split(';', Qt::SkipEmptyParts)) {
        if (name.endsWith('/')) {
            // The name is created without its trailing slash.
            QVERIFY(QDir(dir.path()).mkdir(name.chopped(1)));
        } else {
            write_file(dir.filePath(name));
        }
    }
    Window w;
    // A row of an earlier run stays, and so does every button's state.
    tessavel::parser::InvoiceRecord earlier;
    earlier.file = "earlier.jpg";
    w.parts.queue->put(tessavel::run::RowMessage{earlier});
    // The row must have arrived before the start, or the later count of 1 could not show that it
    // was kept.
    QTRY_COMPARE(w.parts.result_list->topLevelItemCount(), 1);

    w.parts.convert_documents->setChecked(convert_documents);
    // Only values with "@" lead into the temporary folder; the empty and blank ones reach the
    // window as they stand.
    w.start_on(value.replace("@", dir.path()));
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), kind);
    QCOMPARE(w.dialogs[0].text, text);
    QVERIFY(!w.app->running());
    QCOMPARE(w.parts.result_list->topLevelItemCount(), 1);
    QVERIFY(w.parts.run_button->isEnabled());
    QVERIFY(!w.parts.open_button->isEnabled());
    QVERIFY(!w.parts.export_button->isEnabled());
    QCOMPARE(w.parts.status_label->text(), QString("就绪"));
    QVERIFY(w.parts.progress_bar->maximum() > 0);
    // As many entries as the layout named, so the refused start has created neither a work folder
    // nor an output file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size(),
             int(layout.split(';', Qt::SkipEmptyParts).size()));
}

// Follows one run over two images from the start to the closing dialog, using the gate to stop it
// at each stage for as long as the checks take.
void MainWindowTest::every_moment_of_a_run() {
    QTemporaryDir dir;
    write_blank_image(dir.filePath("a.png"));
    write_blank_image(dir.filePath("b_很长的文件名很长的文件名很长的文件名很长.png"));
    write_file(dir.filePath("ignored.pdf"));  // the box is off: PDFs play no part
    // No permits at first, so the worker waits inside the first image until the test releases it.
    auto gate = std::make_shared<std::counting_semaphore<64>>(0);
    // Declared before the window, whose factory holds a reference to it, and so destroyed after
    // it.
    int engines = 0;
    Window w([gate, &engines] {
        ++engines;
        return std::make_unique<HeldBackEngine>(gate);
    });
    auto& app = *w.app;
    const AppParts& ui = w.parts;
    ui.convert_documents->setChecked(false);
    w.start_on(dir.path());

    // Accepted: everything disabled, the busy bar, and nothing but the first status yet.
    QVERIFY(app.running());
    QVERIFY(w.dialogs.empty());
    QVERIFY(!ui.run_button->isEnabled());
    QVERIFY(!ui.open_button->isEnabled());
    QVERIFY(!ui.export_button->isEnabled());
    // With minimum and maximum both 0, Qt draws the bar as busy instead of showing a share.
    QCOMPARE(ui.progress_bar->maximum(), 0);
    QCOMPARE(ui.status_label->text(), QString("准备文件…"));
    QCOMPARE(ui.output_label->text(), QString());
    QVERIFY(!ui.work_dir->has_value());

    // A second press while running does nothing.
    app.start();
    QVERIFY(w.dialogs.empty());

    // Preparation over: no work folder, so the count of images.
    QTRY_COMPARE(ui.status_label->text(), QString("0/2"));
    // The bar now has a real range, one step for each image.
    QCOMPARE(ui.progress_bar->minimum(), 0);
    QCOMPARE(ui.progress_bar->maximum(), 2);
    QCOMPARE(ui.progress_bar->value(), 0);
    QVERIFY(!ui.run_button->isEnabled());

    // One permit finishes a.png; the worker then waits at the second image, so the state "1/2"
    // holds still while it is checked.
    gate->release();
    QTRY_COMPARE(ui.status_label->text(), QString("1/2  a.png"));
    QCOMPARE(ui.progress_bar->value(), 1);
    QCOMPARE(int(w.rows().size()), 1);
    QVERIFY(w.row_is_red(0));
    QVERIFY(app.running());

    gate->release();
    QVERIFY(w.wait_for_end());
    // One engine served both images. The count is read only after the run has ended, when nothing
    // changes it any more.
    QCOMPARE(engines, 1);
    // The name is cut to 24 characters: "b_", the 20 Chinese characters and ".p". The full name
    // has 26, so "ng" is lost.
    QCOMPARE(ui.status_label->text(), QString("2/2  b_很长的文件名很长的文件名很长的文件名很长.p"));
    QCOMPARE(ui.progress_bar->value(), 2);
    QVERIFY(ui.run_button->isEnabled());
    QVERIFY(ui.open_button->isEnabled());
    QVERIFY(ui.export_button->isEnabled());
    QCOMPARE(ui.output_label->text(), QString("已导出 Tessavel.xlsx"));
    // Without conversion the images are recognised where they lie, so the chosen folder itself
    // becomes the work folder.
    QCOMPARE(QString::fromStdString(tessavel::path_to_utf8(**ui.work_dir)), shown(dir.path()));
    QCOMPARE(int(app.records().size()), 2);
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::information));
    // Neither image gave an invoice, so both count as unrecognised and were copied, while the
    // totals stay at zero. The workbook is still written.
    QCOMPARE(w.dialogs[0].text, QString("识别完成：成功 0 张，未识别 2 张（已复制到「未识别」文件夹 2 张）。\n\n"
                                        "Excel 已生成：%1\n"
                                        "票据 0 张 / 明细 0 行 / 价税合计 ¥0.00")
                                    .arg(shown(dir.filePath("Tessavel.xlsx"))));
    QVERIFY(!QFile::exists(dir.filePath("处理后")));

    app.open_folder();
    QCOMPARE(int(w.opened.size()), 1);
    QCOMPARE(w.opened[0].toLocalFile(), dir.path());
    // The window still remembers the folder, so opening has to cope with its having been deleted
    // since.
    QVERIFY(QDir(dir.path()).removeRecursively());
    app.open_folder();  // gone: nothing happens
    QCOMPARE(int(w.opened.size()), 1);
    QCOMPARE(int(w.dialogs.size()), 1);
}

void MainWindowTest::messages_are_shown_from_construction_on() {
    Window w;
    // No run is started: the window must poll its queue from the moment it is built. The text is
    // cut to 34 characters, 7 of the prefix and 27 of the 40 x's.
    w.parts.queue->put(tessavel::run::StageMessage{"转换 PDF：" + std::string(40, 'x') + ".pdf"});
    QTRY_COMPARE(w.parts.status_label->text(), QString("转换 PDF：") + QString(27, 'x'));
    // A burst is drained at one poll, in order.
    for (int i = 1; i <= 50; ++i) w.parts.queue->put(tessavel::run::ProgressMessage{i, 50, "p" + std::to_string(i) + ".jpg"});
    // The status ends on the last message put in, which holds only if the order was kept.
    QTRY_COMPARE(w.parts.status_label->text(), QString("50/50  p50.jpg"));
    QVERIFY(!w.parts.queue->try_take().has_value());
}

// The empty reason marks a row whose message is not fixed word for word; there only its beginning
// is checked.
void MainWindowTest::worker_failure_returns_to_idle_data() {
    QTest::addColumn<bool>("engine_fails");
    QTest::addColumn<QString>("reason");
    // A file named like the work folder stands where it must be made.
    QTest::newRow("work_folder_cannot_be_made") << false << "";
    // The same text as the one the factory throws, since it has to reach the dialog unchanged.
    QTest::newRow("engine_cannot_be_created") << true << "OCR 模型文件缺失";
}

void MainWindowTest::worker_failure_returns_to_idle() {
    QFETCH(bool, engine_fails);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    write_blank_image(dir.filePath("a.png"));
    if (!engine_fails) {
        // The PDF is what makes a work folder necessary, as the conversion box is ticked by
        // default; the plain file of the same name then prevents its creation.
        write_file(dir.filePath("a.pdf"), "%PDF-1.4");
        write_file(dir.filePath("处理后"), "in the way");
    }
    // All 64 permits are there from the start, so no image waits in this test.
    auto gate = std::make_shared<std::counting_semaphore<64>>(64);
    // The return type is spelled out because the body returns a pointer to the derived engine,
    // which has to convert to the base type the window expects.
    Window w([gate, engine_fails]() -> std::unique_ptr<tessavel::ocr::OcrEngine> {
        if (engine_fails) throw tessavel::OcrError("OCR 模型文件缺失");
        return std::make_unique<HeldBackEngine>(gate);
    });
    w.start_on(dir.path());
    QVERIFY(w.wait_for_end());
    QCOMPARE(int(w.dialogs.size()), 1);
    QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::error));
    QVERIFY2(w.dialogs[0].text.startsWith("识别中断："), qPrintable(w.dialogs[0].text));
    // Where the reason is known, the dialog must show exactly the prefix and that reason.
    if (!reason.isEmpty()) QCOMPARE(w.dialogs[0].text, "识别中断：" + reason);
    QVERIFY(w.parts.run_button->isEnabled());
    QVERIFY(!w.parts.open_button->isEnabled());
    QVERIFY(!w.parts.export_button->isEnabled());
    QVERIFY(w.parts.progress_bar->maximum() > 0);
    QCOMPARE(w.parts.status_label->text(), QString("识别中断"));
    // A failed run leaves no work folder set, in keeping with the disabled open and export
    // buttons.
    QVERIFY(!w.parts.work_dir->has_value());

    // The window works on: the next run over a sound folder goes to its end.
    QTemporaryDir sound;
    write_blank_image(sound.filePath("b.png"));
    w.parts.folder_edit->clear();
    // Emptied so that the dialogs counted below belong to the second run alone.
    w.dialogs.clear();
    w.start_on(sound.path());
    // A short run may be over before this line, so a dialog already shown counts as well as a run
    // still going.
    QVERIFY(w.app->running() || !w.dialogs.empty());
    QVERIFY(w.wait_for_end());
    // In the other row the same factory throws again, so that second run is only required to end.
    if (!engine_fails) {
        QCOMPARE(int(w.dialogs.size()), 1);
        QCOMPARE(int(w.dialogs[0].kind), int(DialogKind::information));
    }
}

// Supplies main with a QApplication and runs the slots. The class is declared in a source file, so
// the code generated for its Q_OBJECT has to be included after it.
QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
