/*
 * Builds the window and carries a recognition run from the button to the finished workbook.
 * start() checks the folder, resets the state of the last run and sends a detached worker off; the
 * worker talks to the window through a shared message queue alone. A timer on the window's thread
 * empties that queue, and _handle() turns the messages into rows, progress and an ending in
 * _finish() or _abandon(). records_, findings_ and work_dir_ hold the result for a later export
 * and are touched on the window's thread. running_ keeps a second run from starting meanwhile.
 */
#include "app/main_window.h"

#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <thread>

#include "app/event_hook.h"
#include "app/qt_text.h"
#include "app/result_list.h"
#include "app/window_geometry.h"
#include "app/window_settings.h"
#include "common/error.h"
#include "common/file_system.h"
#include "common/fixed_names.h"
#include "common/join_lines.h"
#include "common/utf8_path.h"
#include "common/utf8_text.h"
#include "run/recognition_run.h"
#include "run/run_end.h"
#include "run/start_check.h"
#include "run/status_texts.h"

namespace tessavel::app {

namespace {

// A message can wait this long in the queue before the window shows it.
constexpr int POLL_MS = 120;
// The window's own size where the screen has room for it, and the least it may be made.
constexpr QSize USUAL_SIZE(1080, 720);
constexpr QSize SMALLEST_SIZE(920, 600);
// Until the window is shown its frame is unknown: a Windows 10 title bar and borders.
constexpr QMargins ASSUMED_FRAME(8, 31, 8, 8);

void _set_text_colour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

}  // namespace

// The order matters: restoring the settings and the first poll both use result_list_, which
// _build_widgets() creates.
App::App(QWidget* root_window, run::EngineFactory make_engine)
    : root_(root_window), make_engine_(std::move(make_engine)), styles_(make_window_styles()) {
    root_->setWindowTitle(from_utf8(APP_TITLE));
    _build_widgets();
    _restore_settings();
    _connect_desktop();
    _start_polling();
}

// The hooks are children of the root window and call into this object; removed here, they cannot
// fire on a later show or close once it is gone.
App::~App() {
    delete shown_hook_;
    delete closed_hook_;
}

// Hands out pointers to the live widgets and state, not copies, so they hold as long as this
// object does. The values fill AppParts by position and must follow the order of its fields.
AppParts App::parts_for_tests() {
    return {folder_edit_,  run_button_,    convert_documents_, progress_bar_,
            status_label_, result_list_->widget(), open_button_, output_label_,
            export_button_, queue_.get(),  &folder_,           &work_dir_,
            &findings_};
}

// ---- widgets ---------------------------------------------------------------------------

void App::_build_widgets() {
    auto* layout = new QVBoxLayout(root_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_build_top_band());
    // The stretch of 1 gives spare height to the list; the bands above and below keep theirs.
    layout->addWidget(_build_list_band(), 1);
    layout->addWidget(_build_bottom_band());
}

QWidget* App::_build_top_band() {
    auto* band = new QWidget(root_);
    auto* stack = new QVBoxLayout(band);
    stack->setContentsMargins(12, 10, 12, 4);
    stack->setSpacing(0);

    auto* title = new QLabel("Tessavel", band);
    title->setFont(styles_.title);
    _set_text_colour(title, styles_.title_colour);
    stack->addWidget(title, 0, Qt::AlignLeft);

    auto* hint = new QLabel(from_utf8("选择文件夹，自动识别其中全部票据图片（本地离线 OCR，不上传）；识别失败的图片自动复制到"
                                      "「未识别」子文件夹。文件夹里有 PDF 时会先逐页转成 JPG 再识别。"),
                            band);
    hint->setFont(styles_.hint);
    _set_text_colour(hint, styles_.hint_colour);
    // Wider than the smallest window: it wraps rather than widening the window.
    hint->setWordWrap(true);
    stack->addWidget(hint);
    stack->addSpacing(8);

    auto* folder_row = new QHBoxLayout;
    folder_row->setSpacing(0);
    auto* folder_label = new QLabel(from_utf8("票据文件夹："), band);
    folder_label->setFont(styles_.label);
    folder_row->addWidget(folder_label);
    folder_row->addSpacing(6);
    folder_edit_ = new QLineEdit(band);
    // start() reads folder_, not the field, so typing has to be carried over. By the time a key is
    // released its press has already changed the text. The field owns the hook, so no pointer to
    // it is kept.
    new EventHook(folder_edit_, QEvent::KeyRelease,
                  [this] { folder_ = trim_whitespace(folder_edit_->text().toStdString()); });
    folder_row->addWidget(folder_edit_, 1);
    folder_row->addSpacing(6);
    auto* browse = new QPushButton(from_utf8("浏览…"), band);
    browse->setFont(styles_.button);
    QObject::connect(browse, &QPushButton::clicked, [this] { pick_folder(); });
    folder_row->addWidget(browse);
    folder_row->addSpacing(8);
    run_button_ = new QPushButton(from_utf8("开始识别"), band);
    run_button_->setFont(styles_.button);
    QObject::connect(run_button_, &QPushButton::clicked, [this] { start(); });
    folder_row->addWidget(run_button_);
    stack->addLayout(folder_row);

    stack->addSpacing(6);
    convert_documents_ = new QCheckBox(from_utf8(run::CONVERT_OPTION) + from_utf8("（PDF、OFD 逐页转 JPG，连同原有图片一起转入「") +
                                           from_utf8(WORK_DIR) + from_utf8("」文件夹后再识别）"),
                                       band);
    convert_documents_->setChecked(true);
    stack->addWidget(convert_documents_, 0, Qt::AlignLeft);

    stack->addSpacing(6);
    auto* progress_row = new QHBoxLayout;
    progress_row->setSpacing(0);
    progress_bar_ = new QProgressBar(band);
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    progress_bar_->setTextVisible(false);
    progress_row->addWidget(progress_bar_, 1);
    progress_row->addSpacing(8);
    status_label_ = new QLabel(from_utf8("就绪"), band);
    status_label_->setFont(styles_.label);
    // A fixed width, 32 digits wide, keeps the progress bar from changing length with each new
    // status text.
    status_label_->setFixedWidth(QFontMetrics(styles_.label).horizontalAdvance(QChar('0')) * 32);
    status_label_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    progress_row->addWidget(status_label_);
    stack->addLayout(progress_row);
    stack->addSpacing(6);
    return band;
}

QWidget* App::_build_list_band() {
    auto* band = new QWidget(root_);
    auto* box = new QVBoxLayout(band);
    box->setContentsMargins(12, 0, 12, 6);
    // The list takes the band as its parent and is reached from here on through result_list_, by
    // the settings, the polling and the run alike.
    result_list_ = std::make_unique<ResultList>(band, styles_);
    box->addWidget(result_list_->widget());
    return band;
}

QWidget* App::_build_bottom_band() {
    auto* band = new QWidget(root_);
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(12, 0, 12, 10);
    row->setSpacing(0);
    open_button_ = new QPushButton(from_utf8("打开所在文件夹"), band);
    open_button_->setFont(styles_.button);
    // There is no folder to open until _finish() has stored one in work_dir_.
    open_button_->setEnabled(false);
    QObject::connect(open_button_, &QPushButton::clicked, [this] { open_folder(); });
    row->addWidget(open_button_);
    row->addSpacing(10);
    output_label_ = new QLabel(band);
    output_label_->setFont(styles_.hint);
    _set_text_colour(output_label_, styles_.hint_colour);
    row->addWidget(output_label_);
    row->addSpacing(10);
    row->addStretch(1);
    export_button_ = new QPushButton(from_utf8("重新导出 Excel"), band);
    export_button_->setFont(styles_.button);
    // Stays off until a workbook has been written.
    export_button_->setEnabled(false);
    QObject::connect(export_button_, &QPushButton::clicked, [this] { reexport(); });
    row->addWidget(export_button_);
    return band;
}

// The desktop's own dialogs and file manager; tests put recorders in their place.
void App::_connect_desktop() {
    // The message boxes return once the user has closed them, so the code after a show_dialog_
    // call waits for that, while the box runs an event loop of its own.
    show_dialog_ = [this](DialogKind kind, const QString& text) {
        const QString title = from_utf8(APP_TITLE);
        switch (kind) {
        case DialogKind::warning: QMessageBox::warning(root_, title, text); break;
        case DialogKind::information: QMessageBox::information(root_, title, text); break;
        case DialogKind::error: QMessageBox::critical(root_, title, text); break;
        }
    };
    choose_folder_ = [this] {
        return QFileDialog::getExistingDirectory(root_, from_utf8("选择票据所在文件夹（图片 / PDF）"));
    };
    open_url_ = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

// ---- size and settings -----------------------------------------------------------------

// The window opens at the size it had when last closed, else the usual one, within the screen's
// free area; the columns share the list as they last did.
void App::_restore_settings() {
    const WindowMemory memory = read_window_memory();
    result_list_->set_column_widths(memory.column_widths);
    // An invalid size means none was remembered.
    _place(memory.size.isValid() ? memory.size : USUAL_SIZE, ASSUMED_FRAME);
    // Set up after the first placing, which has to work with an assumed frame; the real one can be
    // measured when the window is shown.
    shown_hook_ = new EventHook(root_, QEvent::Show, [this] { _keep_on_screen(); });
    closed_hook_ = new EventHook(root_, QEvent::Close, [this] { _save_settings(); });
}

void App::_place(QSize wanted, const QMargins& frame) {
    const WindowPlace place = place_window(wanted, SMALLEST_SIZE, root_->screen()->availableGeometry(), frame);
    // The minimum goes first: Qt holds a new geometry to the minimum in force, so an older, larger
    // one could keep the window from shrinking to its place.
    root_->setMinimumSize(place.minimum);
    root_->setGeometry(place.geometry);
}

// Once shown the frame is known; a window that does not fit with it is placed again.
void App::_keep_on_screen() {
    // Show events come again when a hidden window returns; the flag keeps those from moving a
    // window the user has placed.
    if (shown_) return;
    shown_ = true;
    const QRect outer = root_->frameGeometry();
    const QRect inner = root_->geometry();
    if (root_->screen()->availableGeometry().contains(outer)) return;
    // The frame's thickness on each side is the gap between the two rectangles: an outer left edge
    // at 100 and an inner one at 108 give 8.
    _place(root_->size(), QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                                   outer.right() - inner.right(), outer.bottom() - inner.bottom()));
}

void App::_save_settings() {
    // A window filling the screen is remembered by the size it would return to, so that it does
    // not open next time with the screen's size as its normal one.
    const bool filled = root_->isMaximized() || root_->isFullScreen();
    write_window_memory({filled ? root_->normalGeometry().size() : root_->size(), result_list_->column_widths()});
}

// ---- the folder ------------------------------------------------------------------------

void App::set_folder(const QString& folder) {
    const QString native = QDir::toNativeSeparators(folder);
    // Set directly, because setText() causes no key event and the hook on the field would miss the
    // change.
    folder_ = native.toStdString();
    folder_edit_->setText(native);
}

void App::pick_folder() {
    const QString chosen = choose_folder_();
    // The dialog returns an empty string when it is cancelled; the folder chosen before then
    // stays.
    if (!chosen.isEmpty()) set_folder(chosen);
}

// ---- run control -----------------------------------------------------------------------

// Messages are shown from construction on, whoever put them into the queue.
void App::_start_polling() {
    // A single shot, armed again at the end of _poll(): while a dialog opened by a message runs
    // its event loop, no second poll can start inside the first.
    poll_timer_.setSingleShot(true);
    QObject::connect(&poll_timer_, &QTimer::timeout, [this] { _poll(); });
    _poll();
}

void App::start() {
    if (running_) return;
    const bool convert_documents = convert_documents_->isChecked();
    // Checked before anything is cleared, so a refused start leaves the rows and the export of the
    // last run usable.
    const run::StartCheck check = run::check_start(folder_, convert_documents);
    if (check.verdict == run::StartVerdict::no_folder) {
        show_dialog_(DialogKind::warning, from_utf8(check.text));
        return;
    }
    if (check.verdict == run::StartVerdict::nothing_to_do) {
        show_dialog_(DialogKind::information, from_utf8(check.text));
        return;
    }
    running_ = true;
    records_.clear();
    findings_.clear();
    // Without a work folder export_workbook() throws and open_folder() does nothing, so neither
    // can act on the last run's folder during this one.
    work_dir_.reset();
    run_button_->setEnabled(false);
    export_button_->setEnabled(false);
    open_button_->setEnabled(false);
    result_list_->clear();
    output_label_->setText(QString());
    progress_bar_->setRange(0, 0);  // the busy bar steps by itself
    progress_bar_->setValue(0);
    status_label_->setText(from_utf8("准备文件…"));
    // Counted before the thread exists; counted afterwards, a quick worker could take its one off
    // first. If the thread cannot be created, the handler below undoes it.
    ++*live_workers_;
    try {
        // Detached: closing the window ends the process without waiting for it.
        std::thread(&App::_worker, queue_, check, convert_documents, make_engine_, live_workers_).detach();
    } catch (const std::exception& e) {
        --*live_workers_;
        _abandon(e.what());
    }
}

// Runs on the worker thread and may not touch a widget, since Qt allows that just on the window's
// thread. It therefore gets all it needs as arguments.
void App::_worker(std::shared_ptr<run::MessageQueue> queue, run::StartCheck check, bool convert_documents,
                  run::EngineFactory make_engine, std::shared_ptr<std::atomic<int>> live_workers) {
    run::run_recognition(
        check, convert_documents, [&queue](run::RunMessage message) { queue->put(std::move(message)); }, make_engine);
    // Taken off after the run has returned, so a worker no longer counted puts no more messages
    // into the queue.
    --*live_workers;
}

void App::_poll() {
    // Empties the whole queue on each tick, so a burst of messages does not lag behind by one
    // interval apiece.
    while (std::optional<run::RunMessage> message = queue_->try_take()) {
        // Caught per message: a failure in one is shown and the next is still handled. An
        // exception leaving here would pass through Qt's event loop and the timer would not be
        // armed again.
        try {
            _handle(*message);
        } catch (const std::exception& e) {
            show_dialog_(DialogKind::error, from_utf8(e.what()));
        } catch (...) {
            show_dialog_(DialogKind::error, from_utf8("未知错误"));
        }
    }
    // Rows that came in since the last flush go to the list together, once per tick rather than
    // one by one.
    result_list_->flush_rows();
    poll_timer_.start(POLL_MS);
}

void App::_handle(const run::RunMessage& message) {
    // Whatever follows a row (the end of the run above all) sees the list with every row in it.
    if (!std::holds_alternative<run::RowMessage>(message)) result_list_->flush_rows();
    std::visit(run::Overloaded{
                   [this](const run::StageMessage& m) { status_label_->setText(from_utf8(run::stage_status(m.text))); },
                   [this](const run::PrepMessage& m) {
                       // At least 1, because a range of 0 to 0 would turn the bar back into the
                       // busy one.
                       progress_bar_->setRange(0, std::max(m.n, 1));
                       progress_bar_->setValue(0);
                       status_label_->setText(from_utf8(run::prep_status(*m.prep, m.n)));
                   },
                   [this](const run::RowMessage& m) {
                       // The records and the list grow in the same order, which lets _finish()
                       // address rows by their record's index.
                       records_.push_back(m.record);
                       result_list_->add_row(m.record);
                   },
                   [this](const run::ProgressMessage& m) {
                       progress_bar_->setValue(m.i);
                       status_label_->setText(from_utf8(run::progress_status(m.i, m.n, m.name)));
                   },
                   [this](const run::DoneMessage& m) { _finish(m); },
                   [this](const run::FailedMessage& m) { _abandon(m.text); },
               },
               message);
}

void App::_finish(const run::DoneMessage& done) {
    running_ = false;
    // A maximum of 0 means no preparation message came and the bar is still busy; a real range
    // stops it.
    if (progress_bar_->maximum() == 0) progress_bar_->setRange(0, 1);
    work_dir_ = done.work;
    run_button_->setEnabled(true);
    open_button_->setEnabled(true);
    // The end of the run works on records_, so the rows it reports as changed are refreshed
    // afterwards, before the findings are marked on them.
    const run::RunClose close = run::close_run(done, records_);
    findings_ = close.findings;
    result_list_->refresh_rows(records_, close.changed);
    result_list_->mark_findings(findings_);
    const QString text = from_utf8(join_lines(close.end.lines));
    switch (close.end.kind) {
    case run::RunEndKind::no_image:
        show_dialog_(DialogKind::warning, text);
        status_label_->setText(from_utf8("无可用图片"));
        break;
    case run::RunEndKind::written:
        // Enabled ahead of the dialog, which holds up the lines after it until it is closed.
        export_button_->setEnabled(true);
        show_dialog_(DialogKind::information, text);
        output_label_->setText(from_utf8("已导出 ") + from_utf8(OUT_XLSX));
        break;
    case run::RunEndKind::write_failed:
        show_dialog_(DialogKind::error, text);
        break;
    }
}

// The run stopped before its end: back to idle, with the reason in an error box.
void App::_abandon(const std::string& reason) {
    running_ = false;
    // Brings back the range of an idle window, which also stops a busy bar. Rows that already
    // arrived stay until the next start() clears them; the export and folder buttons stay off, as
    // start() left them.
    progress_bar_->setRange(0, 100);
    progress_bar_->setValue(0);
    status_label_->setText(from_utf8("识别中断"));
    run_button_->setEnabled(true);
    show_dialog_(DialogKind::error, from_utf8("识别中断：") + from_utf8(reason));
}

// ---- export ----------------------------------------------------------------------------

excel_out::ExportInfo App::export_workbook() {
    // work_dir_ is empty before the first finished run and again from start() until _finish().
    if (!work_dir_) throw IoError("还没有可导出的识别结果");
    // Writes the records as the end of the run left them, together with their findings, so no
    // image is recognised again.
    const excel_out::ExportInfo info = run::export_records(records_, findings_, *work_dir_);
    export_button_->setEnabled(true);
    return info;
}

void App::reexport() {
    // Called from a button click, so a failure has to end here in a dialog rather than travel up
    // into Qt.
    try {
        export_workbook();
    } catch (const std::exception& e) {
        show_dialog_(DialogKind::error, from_utf8(run::export_failure_text(e.what())));
    }
}

void App::open_folder() {
    // The folder may have been removed or renamed since the run; the click then does nothing.
    if (!work_dir_ || entry_kind(*work_dir_) != EntryKind::folder) return;
    // fromLocalFile builds the file URL and takes care of characters such as # or % that mean
    // something else in one.
    open_url_(QUrl::fromLocalFile(from_utf8(path_to_utf8(*work_dir_))));
}

}  // namespace tessavel::app
