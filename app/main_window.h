#pragma once
// The main window: the folder row, the result list and the run that fills it. The run itself
// is the toolkit-free one of run/; this class only shows its messages.

#include <QColor>
#include <QFont>
#include <QList>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "checks/finding.h"
#include "excel_out/export_excel.h"
#include "parser/invoice_fields.h"
#include "run/engine_factory.h"
#include "run/message_queue.h"
#include "run/start_check.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QString;
class QTreeWidget;
class QTreeWidgetItem;
class QUrl;
class QWidget;

namespace tessavel::app {

enum class DialogKind { warning, information, error };

/// Fonts and colours of the window, made once before any widget.
struct WindowStyles {
    QFont label;
    QFont button;
    QFont title;
    QFont hint;
    QFont rows;
    QFont headings;
    QColor title_colour;
    QColor hint_colour;
    QColor fail_colour;
    QColor check_colour;  ///< a recognised row with findings of the checks
    int row_height = 24;
};

class App {
public:
    /// A modal message box titled with the product's title; tests put a recorder here.
    using ShowDialog = std::function<void(DialogKind kind, const QString& text)>;
    /// The folder chooser: the chosen folder, or an empty text when cancelled.
    using ChooseFolder = std::function<QString()>;
    /// Opens a folder in the desktop's file manager.
    using OpenUrl = std::function<void(const QUrl& url)>;

    /// Builds the window on `root`, which the caller owns and keeps alive longer than this.
    explicit App(QWidget* root, run::EngineFactory make_engine = run::real_engine_factory());
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void pick_folder();
    void open_folder();
    /// The run button: checks the folder value and starts one worker thread.
    void start();
    /// Writes the workbook of the last run from its recognised records and enables the
    /// re-export button. Throws what the workbook writer throws. (`export` is a C++ keyword.)
    excel_out::ExportInfo export_workbook();
    /// The re-export button: export_workbook, reporting a failure in an error box.
    void reexport();

    /// True while a worker thread of some run has not yet returned.
    bool worker_alive() const { return *live_workers_ > 0; }

    QWidget* root;
    QLineEdit* ent = nullptr;
    QPushButton* btn_run = nullptr;
    QCheckBox* var_pdf = nullptr;
    QProgressBar* progress = nullptr;
    QLabel* lbl_stat = nullptr;
    QTreeWidget* tree = nullptr;
    QPushButton* btn_open = nullptr;
    QLabel* lbl_out = nullptr;
    QPushButton* btn_export = nullptr;
    std::shared_ptr<run::MessageQueue> q;
    std::vector<parser::InvoiceRecord> records;
    /// The findings of the checks on `records`, made when the run ends.
    std::vector<checks::Finding> findings;
    std::string folder;  ///< the folder value (UTF-8), trimmed
    std::optional<std::filesystem::path> work_dir;
    bool running = false;

    ShowDialog show_dialog;
    ChooseFolder choose_folder;
    OpenUrl open_url;

private:
    void _build_style();
    void _build_ui();
    QWidget* _build_top_band();
    QWidget* _build_list_band();
    QWidget* _build_bottom_band();
    static void _worker(std::shared_ptr<run::MessageQueue> q, run::StartCheck check, bool use_pdf,
                        run::EngineFactory make_engine, std::shared_ptr<std::atomic<int>> live_workers);
    void _poll();
    void _handle(const run::RunMessage& message);
    void _add_row(const parser::InvoiceRecord& record);
    void _colour_row(QTreeWidgetItem* item, const parser::InvoiceRecord& record);
    void _refresh_rows(const std::vector<std::size_t>& changed);
    void _flush_rows();
    void _mark_findings();
    void _finish(const std::filesystem::path& work, const prepare::PrepareResult& prep, int img_n);
    void _abandon(const std::string& reason);

    run::EngineFactory make_engine_;
    WindowStyles styles_;
    std::shared_ptr<std::atomic<int>> live_workers_ = std::make_shared<std::atomic<int>>(0);
    QTimer poll_timer_;
    // Rows made during one drain, added to the list in one call: a list that is told of each
    // row on its own keeps the UI thread ten times longer on a burst of rows.
    QList<QTreeWidgetItem*> pending_rows_;
};

}  // namespace tessavel::app
