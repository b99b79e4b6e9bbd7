#include "app/main_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <exception>
#include <system_error>
#include <thread>

#include "common/error.h"
#include "common/file_system.h"
#include "common/fixed_names.h"
#include "common/join_lines.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "run/goods_list_merge.h"
#include "run/recognition_run.h"
#include "run/run_end.h"
#include "run/start_check.h"
#include "run/status_texts.h"

namespace tessavel::app {

namespace {

constexpr int POLL_MS = 120;
constexpr const char* FONT_FAMILY = "微软雅黑";
constexpr const char* NATIVE_STYLE = "windowsvista";

struct Column {
    const char* key;
    const char* heading;
    int width;
    Qt::Alignment alignment;
};

constexpr Qt::Alignment LEFT = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment CENTRE = Qt::AlignCenter;

const std::array<Column, 8> COLUMNS = {{
    {"file", "文件名", 260, LEFT},
    {"no", "发票号码", 165, CENTRE},
    {"date", "开票日期", 85, CENTRE},
    {"buyer", "购买方", 110, LEFT},
    {"seller", "销售方", 180, LEFT},
    {"nitems", "项目数", 55, CENTRE},
    {"total", "价税合计", 90, CENTRE},
    {"state", "状态", 70, CENTRE},
}};

QString qs(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

QFont font_of(int points, bool bold = false) {
    QFont font(FONT_FAMILY, points);
    font.setBold(bold);
    return font;
}

void set_text_colour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

// Reports every key release of the widget it watches; the key itself still reaches it.
class KeyReleaseFilter : public QObject {
public:
    KeyReleaseFilter(QObject* parent, std::function<void()> on_release)
        : QObject(parent), on_release_(std::move(on_release)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) on_release_();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> on_release_;
};

// Every row of the result list is the same fixed height.
class FixedRowHeight : public QStyledItemDelegate {
public:
    FixedRowHeight(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

private:
    int height_;
};

template <class... Fs>
struct Overloaded : Fs... {
    using Fs::operator()...;
};
template <class... Fs>
Overloaded(Fs...) -> Overloaded<Fs...>;

}  // namespace

App::App(QWidget* root_window, run::EngineFactory make_engine)
    : root(root_window), make_engine_(std::move(make_engine)) {
    root->setWindowTitle(qs(APP_TITLE));
    root->resize(1080, 720);
    root->setMinimumSize(920, 600);
    _build_style();
    _build_ui();
    q = std::make_shared<run::MessageQueue>();

    show_dialog = [this](DialogKind kind, const QString& text) {
        const QString title = qs(APP_TITLE);
        switch (kind) {
        case DialogKind::warning: QMessageBox::warning(root, title, text); break;
        case DialogKind::information: QMessageBox::information(root, title, text); break;
        case DialogKind::error: QMessageBox::critical(root, title, text); break;
        }
    };
    choose_folder = [this] { return QFileDialog::getExistingDirectory(root, qs("选择票据所在文件夹（图片 / PDF）")); };
    open_url = [](const QUrl& url) { QDesktopServices::openUrl(url); };

    poll_timer_.setSingleShot(true);
    QObject::connect(&poll_timer_, &QTimer::timeout, [this] { _poll(); });
    _poll();
}

void App::_build_style() {
    // Only Windows has the native style; elsewhere the default one stays, without a word.
    if (QStyleFactory::keys().contains(NATIVE_STYLE, Qt::CaseInsensitive)) {
        QApplication::setStyle(QStyleFactory::create(NATIVE_STYLE));
    }
    styles_.label = font_of(10);
    styles_.button = font_of(10);
    styles_.title = font_of(16, true);
    styles_.hint = font_of(9);
    styles_.rows = font_of(9);
    styles_.headings = font_of(9, true);
    styles_.title_colour = QColor("#1F4E79");
    styles_.hint_colour = QColor("#666666");
    styles_.fail_colour = QColor("#C00000");
    // Amber: to be looked at, and not to be taken for the red of an unrecognised page.
    styles_.check_colour = QColor("#B35C00");
    styles_.row_height = 24;
}

void App::_build_ui() {
    auto* layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_build_top_band());
    layout->addWidget(_build_list_band(), 1);
    layout->addWidget(_build_bottom_band());
}

QWidget* App::_build_top_band() {
    auto* band = new QWidget(root);
    auto* stack = new QVBoxLayout(band);
    stack->setContentsMargins(12, 10, 12, 4);
    stack->setSpacing(0);

    auto* title = new QLabel("Tessavel", band);
    title->setFont(styles_.title);
    set_text_colour(title, styles_.title_colour);
    stack->addWidget(title, 0, Qt::AlignLeft);

    auto* hint = new QLabel(qs("选择文件夹，自动识别其中全部票据图片（本地离线 OCR，不上传）；识别失败的图片自动复制到"
                               "「未识别」子文件夹。文件夹里有 PDF 时会先逐页转成 JPG 再识别。"),
                            band);
    hint->setFont(styles_.hint);
    set_text_colour(hint, styles_.hint_colour);
    // Wider than the smallest window: it wraps rather than widening the window.
    hint->setWordWrap(true);
    stack->addWidget(hint);
    stack->addSpacing(8);

    auto* folder_row = new QHBoxLayout;
    folder_row->setSpacing(0);
    auto* folder_label = new QLabel(qs("票据文件夹："), band);
    folder_label->setFont(styles_.label);
    folder_row->addWidget(folder_label);
    folder_row->addSpacing(6);
    ent = new QLineEdit(band);
    ent->installEventFilter(new KeyReleaseFilter(ent, [this] { folder = trim_whitespace(ent->text().toStdString()); }));
    folder_row->addWidget(ent, 1);
    folder_row->addSpacing(6);
    auto* browse = new QPushButton(qs("浏览…"), band);
    browse->setFont(styles_.button);
    QObject::connect(browse, &QPushButton::clicked, [this] { pick_folder(); });
    folder_row->addWidget(browse);
    folder_row->addSpacing(8);
    btn_run = new QPushButton(qs("开始识别"), band);
    btn_run->setFont(styles_.button);
    QObject::connect(btn_run, &QPushButton::clicked, [this] { start(); });
    folder_row->addWidget(btn_run);
    stack->addLayout(folder_row);

    stack->addSpacing(6);
    var_pdf = new QCheckBox(qs(run::CONVERT_OPTION) + qs("（PDF、OFD 逐页转 JPG，连同原有图片一起转入「") + qs(WORK_DIR) +
                                qs("」文件夹后再识别）"),
                            band);
    var_pdf->setChecked(true);
    stack->addWidget(var_pdf, 0, Qt::AlignLeft);

    stack->addSpacing(6);
    auto* progress_row = new QHBoxLayout;
    progress_row->setSpacing(0);
    progress = new QProgressBar(band);
    progress->setRange(0, 100);
    progress->setValue(0);
    progress->setTextVisible(false);
    progress_row->addWidget(progress, 1);
    progress_row->addSpacing(8);
    lbl_stat = new QLabel(qs("就绪"), band);
    lbl_stat->setFont(styles_.label);
    lbl_stat->setFixedWidth(QFontMetrics(styles_.label).horizontalAdvance(QChar('0')) * 32);
    lbl_stat->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progress_row->addWidget(lbl_stat);
    stack->addLayout(progress_row);
    stack->addSpacing(6);
    return band;
}

QWidget* App::_build_list_band() {
    auto* band = new QWidget(root);
    auto* box = new QVBoxLayout(band);
    box->setContentsMargins(12, 0, 12, 6);
    tree = new QTreeWidget(band);
    tree->setColumnCount(static_cast<int>(COLUMNS.size()));
    tree->setRootIsDecorated(false);
    tree->setItemsExpandable(false);
    tree->setSortingEnabled(false);
    tree->setUniformRowHeights(true);
    tree->setFont(styles_.rows);
    tree->setItemDelegate(new FixedRowHeight(tree, styles_.row_height));
    tree->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree->header()->setFont(styles_.headings);
    tree->header()->setSectionsClickable(false);
    auto* heading = tree->headerItem();
    for (int c = 0; c < static_cast<int>(COLUMNS.size()); ++c) {
        heading->setText(c, qs(COLUMNS[static_cast<std::size_t>(c)].heading));
        heading->setTextAlignment(c, CENTRE);
        tree->setColumnWidth(c, COLUMNS[static_cast<std::size_t>(c)].width);
    }
    box->addWidget(tree);
    return band;
}

QWidget* App::_build_bottom_band() {
    auto* band = new QWidget(root);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 0, 12, 10);
    row->setSpacing(0);
    btn_open = new QPushButton(qs("打开所在文件夹"), band);
    btn_open->setFont(styles_.button);
    btn_open->setEnabled(false);
    QObject::connect(btn_open, &QPushButton::clicked, [this] { open_folder(); });
    row->addWidget(btn_open);
    row->addSpacing(10);
    lbl_out = new QLabel(band);
    lbl_out->setFont(styles_.hint);
    set_text_colour(lbl_out, styles_.hint_colour);
    row->addWidget(lbl_out);
    row->addSpacing(10);
    row->addStretch(1);
    btn_export = new QPushButton(qs("重新导出 Excel"), band);
    btn_export->setFont(styles_.button);
    btn_export->setEnabled(false);
    QObject::connect(btn_export, &QPushButton::clicked, [this] { reexport(); });
    row->addWidget(btn_export);
    return band;
}

void App::pick_folder() {
    const QString chosen = choose_folder();
    if (chosen.isEmpty()) return;
    const QString native = QDir::toNativeSeparators(chosen);
    folder = native.toStdString();
    ent->setText(native);
}

void App::open_folder() {
    if (!work_dir || entry_kind(*work_dir) != EntryKind::folder) return;
    open_url(QUrl::fromLocalFile(qs(path_to_utf8(*work_dir))));
}

void App::start() {
    if (running) return;
    const bool use_pdf = var_pdf->isChecked();
    const run::StartCheck check = run::check_start(folder, use_pdf);
    if (check.verdict == run::StartVerdict::no_folder) {
        show_dialog(DialogKind::warning, qs(check.text));
        return;
    }
    if (check.verdict == run::StartVerdict::nothing_to_do) {
        show_dialog(DialogKind::information, qs(check.text));
        return;
    }
    running = true;
    records.clear();
    findings.clear();
    work_dir.reset();
    btn_run->setEnabled(false);
    btn_export->setEnabled(false);
    btn_open->setEnabled(false);
    tree->clear();
    lbl_out->setText(QString());
    progress->setRange(0, 0);  // the busy bar steps by itself
    progress->setValue(0);
    lbl_stat->setText(qs("准备文件…"));
    ++*live_workers_;
    try {
        // Detached: closing the window ends the process without waiting for it.
        std::thread(&App::_worker, q, check, use_pdf, make_engine_, live_workers_).detach();
    } catch (const std::exception& e) {
        --*live_workers_;
        _abandon(e.what());
    }
}

void App::_worker(std::shared_ptr<run::MessageQueue> q, run::StartCheck check, bool use_pdf,
                  run::EngineFactory make_engine, std::shared_ptr<std::atomic<int>> live_workers) {
    run::run_recognition(check, use_pdf, [&q](run::RunMessage message) { q->put(std::move(message)); }, make_engine);
    --*live_workers;
}

void App::_poll() {
    while (std::optional<run::RunMessage> message = q->try_take()) {
        try {
            _handle(*message);
        } catch (const std::exception& e) {
            show_dialog(DialogKind::error, qs(e.what()));
        } catch (...) {
            show_dialog(DialogKind::error, qs("未知错误"));
        }
    }
    _flush_rows();
    poll_timer_.start(POLL_MS);
}

void App::_handle(const run::RunMessage& message) {
    // Whatever follows a row (the end of the run above all) sees the list with every row in it.
    if (!std::holds_alternative<run::RowMessage>(message)) _flush_rows();
    std::visit(Overloaded{
                   [this](const run::StageMessage& m) { lbl_stat->setText(qs(run::stage_status(m.text))); },
                   [this](const run::PrepMessage& m) {
                       progress->setRange(0, std::max(m.n, 1));
                       progress->setValue(0);
                       lbl_stat->setText(qs(run::prep_status(*m.prep, m.n)));
                   },
                   [this](const run::RowMessage& m) {
                       records.push_back(m.record);
                       _add_row(m.record);
                   },
                   [this](const run::ProgressMessage& m) {
                       progress->setValue(m.i);
                       lbl_stat->setText(qs(run::progress_status(m.i, m.n, m.name)));
                   },
                   [this](const run::DoneMessage& m) { _finish(m.work, *m.prep, m.n); },
                   [this](const run::FailedMessage& m) { _abandon(m.text); },
               },
               message);
}

void App::_add_row(const parser::InvoiceRecord& record) {
    const std::array<std::string, 8> values = run::row_values(record);
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(COLUMNS.size()); ++c) {
        item->setText(c, qs(values[static_cast<std::size_t>(c)]));
        item->setTextAlignment(c, COLUMNS[static_cast<std::size_t>(c)].alignment);
    }
    _colour_row(item, record);
    pending_rows_.append(item);
}

void App::_colour_row(QTreeWidgetItem* item, const parser::InvoiceRecord& record) {
    for (int c = 0; c < static_cast<int>(COLUMNS.size()); ++c) {
        if (run::is_unrecognised(record)) item->setForeground(c, styles_.fail_colour);
        else item->setData(c, Qt::ForegroundRole, QVariant());  // the list's own text colour
    }
}

// Rows of the records the list merge changed show what they hold now.
void App::_refresh_rows(const std::vector<std::size_t>& changed) {
    for (std::size_t i : changed) {
        QTreeWidgetItem* item = tree->topLevelItem(static_cast<int>(i));
        if (!item) continue;
        const std::array<std::string, 8> values = run::row_values(records[i]);
        for (int c = 0; c < static_cast<int>(COLUMNS.size()); ++c) item->setText(c, qs(values[static_cast<std::size_t>(c)]));
        _colour_row(item, records[i]);
    }
}

void App::_flush_rows() {
    if (pending_rows_.isEmpty()) return;
    tree->addTopLevelItems(pending_rows_);
    pending_rows_.clear();
}

// Rows are in record order, so a finding's record is its row.
void App::_mark_findings() {
    std::vector<QString> tips(records.size());
    for (const checks::Finding& finding : findings) {
        QString& tip = tips[finding.record];
        if (!tip.isEmpty()) tip += '\n';
        tip += qs(checks::check_title(finding.check)) + qs("：") + qs(finding.note);
    }
    for (std::size_t r = 0; r < tips.size(); ++r) {
        QTreeWidgetItem* row = tree->topLevelItem(static_cast<int>(r));
        if (tips[r].isEmpty() || !row) continue;
        for (int c = 0; c < static_cast<int>(COLUMNS.size()); ++c) {
            row->setForeground(c, styles_.check_colour);
            row->setToolTip(c, tips[r]);
        }
    }
}

void App::_finish(const std::filesystem::path& work, const prepare::PrepareResult& prep, int img_n) {
    running = false;
    if (progress->maximum() == 0) progress->setRange(0, 1);
    work_dir = work;
    btn_run->setEnabled(true);
    btn_open->setEnabled(true);
    _refresh_rows(run::merge_goods_lists(records));
    findings = run::check_run(records);
    _mark_findings();
    const run::RunEnd end =
        run::finish_run(work, prep, img_n, records, findings, [this] { return export_workbook(); });
    const QString text = qs(join_lines(end.lines));
    switch (end.kind) {
    case run::RunEndKind::no_image:
        show_dialog(DialogKind::warning, text);
        lbl_stat->setText(qs("无可用图片"));
        break;
    case run::RunEndKind::written:
        show_dialog(DialogKind::information, text);
        lbl_out->setText(qs("已导出 ") + qs(OUT_XLSX));
        break;
    case run::RunEndKind::write_failed:
        show_dialog(DialogKind::error, text);
        break;
    }
}

// The run stopped before its end: back to idle, with the reason in an error box.
void App::_abandon(const std::string& reason) {
    running = false;
    progress->setRange(0, 100);
    progress->setValue(0);
    lbl_stat->setText(qs("识别中断"));
    btn_run->setEnabled(true);
    show_dialog(DialogKind::error, qs("识别中断：") + qs(reason));
}

excel_out::ExportInfo App::export_workbook() {
    if (!work_dir) throw IoError("还没有可导出的识别结果");
    const excel_out::ExportInfo info = run::export_records(records, findings, *work_dir);
    btn_export->setEnabled(true);
    return info;
}

void App::reexport() {
    try {
        export_workbook();
    } catch (const std::exception& e) {
        show_dialog(DialogKind::error, qs(run::export_failure_text(e.what())));
    }
}

}  // namespace tessavel::app
