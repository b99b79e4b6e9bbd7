#pragma once
// The real window on an offscreen root, with its dialogs recorded instead of shown.

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "common/utf8_path.h"

namespace tessavel::app::testing_support {

/// A path as the program shows it: in the system's own separators.
inline QString shown(const QString& path) { return QDir::toNativeSeparators(path); }

/// Types `text` into `widget` key by key, each key pressed and released, any script.
inline void type_text(QWidget* widget, const QString& text) {
    for (const QChar c : text) QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

struct Dialog {
    DialogKind kind;
    QString text;
};

/// Points the window's settings at `folder` instead of the user's own; returns it.
inline std::shared_ptr<QTemporaryDir> keep_settings_in(std::shared_ptr<QTemporaryDir> folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder->path());
    return folder;
}

class Window {
public:
    /// A window whose settings live in a folder of its own, which it removes.
    explicit Window(run::EngineFactory make_engine = run::real_engine_factory())
        : Window(std::make_shared<QTemporaryDir>(), std::move(make_engine)) {}

    /// A window whose settings live in `settings`, shared with other windows of the test.
    Window(std::shared_ptr<QTemporaryDir> settings, run::EngineFactory make_engine = run::real_engine_factory())
        : settings_dir(keep_settings_in(std::move(settings))),
          root(std::make_unique<QWidget>()),
          app(std::make_unique<App>(root.get(), std::move(make_engine))),
          parts(app->parts_for_tests()) {
        app->set_show_dialog([this](DialogKind kind, const QString& text) { dialogs.push_back({kind, text}); });
        app->set_choose_folder([this] { return chooser_answer; });
        app->set_open_url([this](const QUrl& url) { opened.push_back(url); });
        root->show();
    }
    ~Window() {
        app.reset();  // before its root, whose widgets it points at
        root.reset();
    }

    /// Types the folder into the entry, as a user would, and presses the run button.
    void start_on(const QString& folder) {
        parts.folder_edit->clear();
        type_text(parts.folder_edit, folder);
        QTest::mouseClick(parts.run_button, Qt::LeftButton);
    }

    /// Waits for the end of the run the last start_on began. Fails the test on a time-out.
    bool wait_for_end(int timeout_ms = 180000) {
        QElapsedTimer clock;
        clock.start();
        while (app->running() && clock.elapsed() < timeout_ms) QTest::qWait(20);
        return !app->running();
    }

    /// Cells of every row, in order.
    std::vector<QStringList> rows() const {
        std::vector<QStringList> out;
        for (int r = 0; r < parts.result_list->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < parts.result_list->columnCount(); ++c) cells << parts.result_list->topLevelItem(r)->text(c);
            out.push_back(cells);
        }
        return out;
    }

    /// Whether every cell of row r is drawn in the failure colour.
    bool row_is_red(int r) const {
        const QTreeWidgetItem* item = parts.result_list->topLevelItem(r);
        for (int c = 0; c < parts.result_list->columnCount(); ++c) {
            if (item->foreground(c).color() != QColor("#C00000")) return false;
        }
        return true;
    }

    std::shared_ptr<QTemporaryDir> settings_dir;
    std::unique_ptr<QWidget> root;
    std::unique_ptr<App> app;
    AppParts parts;  ///< the window's widgets and state
    std::vector<Dialog> dialogs;
    std::vector<QUrl> opened;
    QString chooser_answer;
};

/// A white page with nothing on it: no engine finds an invoice there.
inline void write_blank_image(const QString& path) {
    QImage image(400, 300, QImage::Format_RGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(path));
}

inline void write_file(const QString& path, const QByteArray& content = "data") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

}  // namespace tessavel::app::testing_support

// Both window tests speak in these names.
using tessavel::app::AppParts;
using tessavel::app::DialogKind;
using tessavel::app::testing_support::shown;
using tessavel::app::testing_support::type_text;
using tessavel::app::testing_support::Window;
using tessavel::app::testing_support::write_blank_image;
using tessavel::app::testing_support::write_file;
