#pragma once
// The main window: the folder row, the result list and the run that fills it. The run itself
// is the toolkit-free one of run/; this class only shows its messages. Its work is cut the
// way Qt's own examples cut theirs: the constructor hands out to the widgets, the size and
// settings, and the run control; the export answers its buttons; the list of results is a
// class of its own (app/result_list).

#include <QMargins>
#include <QSize>
#include <QTimer>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/window_styles.h"
#include "checks/finding.h"
#include "excel_out/export_excel.h"
#include "parser/invoice_fields.h"
#include "run/engine_factory.h"
#include "run/message_queue.h"
#include "run/run_message.h"
#include "run/start_check.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QString;
class QTreeWidget;
class QUrl;
class QWidget;

namespace tessavel::app {

class ResultList;

enum class DialogKind { warning, information, error };

/// The window's widgets and state as the tests drive and read them.
struct AppParts {
    QLineEdit* folder_edit;
    QPushButton* run_button;
    QCheckBox* convert_documents;
    QProgressBar* progress_bar;
    QLabel* status_label;
    QTreeWidget* result_list;
    QPushButton* open_button;
    QLabel* output_label;
    QPushButton* export_button;
    run::MessageQueue* queue;
    const std::string* folder;  ///< the folder value (UTF-8), trimmed
    const std::optional<std::filesystem::path>* work_dir;
    const std::vector<checks::Finding>* findings;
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
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    void set_show_dialog(ShowDialog show_dialog) { show_dialog_ = std::move(show_dialog); }
    void set_choose_folder(ChooseFolder choose_folder) { choose_folder_ = std::move(choose_folder); }
    void set_open_url(OpenUrl open_url) { open_url_ = std::move(open_url); }

    /// Puts `folder` into the entry, as choosing it would.
    void set_folder(const QString& folder);
    /// The browse button: the chosen folder into the entry; nothing when cancelled.
    void pick_folder();
    /// The run button: checks the folder value and starts one worker thread.
    void start();
    /// Writes the workbook of the last run from its recognised records and enables the
    /// re-export button. Throws what the workbook writer throws. (`export` is a C++ keyword.)
    excel_out::ExportInfo export_workbook();
    /// The re-export button: export_workbook, reporting a failure in an error box.
    void reexport();
    /// The open button: the last run's work folder in the file manager, while it exists.
    void open_folder();

    QWidget* root() const { return root_; }
    /// True from an accepted start until the run's end or failure is shown.
    bool running() const { return running_; }
    /// The records of the current or last run, in row order.
    const std::vector<parser::InvoiceRecord>& records() const { return records_; }
    /// True while a worker thread of some run has not yet returned.
    bool worker_alive() const { return *live_workers_ > 0; }

    /// The widgets and state, for tests only: the window's one way in besides the above.
    AppParts parts_for_tests();

private:
    // widgets
    void _build_widgets();
    QWidget* _build_top_band();
    QWidget* _build_list_band();
    QWidget* _build_bottom_band();
    void _connect_desktop();
    // size and settings
    void _restore_settings();
    void _place(QSize wanted, const QMargins& frame);
    void _keep_on_screen();
    void _save_settings();
    // run control
    void _start_polling();
    static void _worker(std::shared_ptr<run::MessageQueue> queue, run::StartCheck check, bool convert_documents,
                        run::EngineFactory make_engine, std::shared_ptr<std::atomic<int>> live_workers);
    void _poll();
    void _handle(const run::RunMessage& message);
    void _finish(const run::DoneMessage& done);
    void _abandon(const std::string& reason);

    QWidget* root_;
    // Hooks on the root that call into this object; the root may outlive it, so they go with it.
    QObject* shown_hook_ = nullptr;
    QObject* closed_hook_ = nullptr;
    bool shown_ = false;  // the first show has placed the window with its real frame
    run::EngineFactory make_engine_;
    WindowStyles styles_;

    QLineEdit* folder_edit_ = nullptr;
    QPushButton* run_button_ = nullptr;
    QCheckBox* convert_documents_ = nullptr;
    QProgressBar* progress_bar_ = nullptr;
    QLabel* status_label_ = nullptr;
    std::unique_ptr<ResultList> result_list_;
    QPushButton* open_button_ = nullptr;
    QLabel* output_label_ = nullptr;
    QPushButton* export_button_ = nullptr;

    ShowDialog show_dialog_;
    ChooseFolder choose_folder_;
    OpenUrl open_url_;

    std::shared_ptr<run::MessageQueue> queue_ = std::make_shared<run::MessageQueue>();
    std::shared_ptr<std::atomic<int>> live_workers_ = std::make_shared<std::atomic<int>>(0);
    QTimer poll_timer_;
    std::string folder_;  // the folder value (UTF-8), trimmed
    bool running_ = false;
    std::vector<parser::InvoiceRecord> records_;
    std::vector<checks::Finding> findings_;  // the checks' findings on records_, made when the run ends
    std::optional<std::filesystem::path> work_dir_;
};

}  // namespace tessavel::app
