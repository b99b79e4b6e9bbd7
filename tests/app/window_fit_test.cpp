// The window on small screens, each given to the offscreen platform by its configuration
// (screens/, named in TESSAVEL_TEST_SCREEN): it opens within the screen's free area with
// every button whole, its list's columns share the list's width, and it keeps its size and
// its columns' widths for the next run.

#include <QCheckBox>
#include <QHeaderView>
#include <QHelpEvent>
#include <QLayout>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <numeric>

#include "app/window_settings.h"
#include "window_fixture.h"

namespace {

using tessavel::app::WindowMemory;

// The size in Qt's pixels that the screen of this run was configured to have.
QSize configured_screen() {
    const QString name = qEnvironmentVariable("TESSAVEL_TEST_SCREEN").section('_', 0, 0);
    return QSize(name.section('x', 0, 0).toInt(), name.section('x', 1, 1).toInt());
}

std::vector<int> column_widths(const QTreeWidget* list) {
    std::vector<int> widths;
    for (int c = 0; c < list->columnCount(); ++c) widths.push_back(list->columnWidth(c));
    return widths;
}

int sum_of(const std::vector<int>& widths) { return std::accumulate(widths.begin(), widths.end(), 0); }

QRect rect_in_window(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// A page with a file name far wider than its column.
tessavel::parser::InvoiceRecord long_named_record() {
    tessavel::parser::InvoiceRecord record;
    record.file = "电子发票_某某省某某市某某区某某街道某某科技发展有限公司_2024年第三季度办公用品采购_1.jpg";
    record.invoice_no = "24312000000012345678";
    record.ok = true;
    return record;
}

// Asks for the tooltip over the middle of `item`'s cell in `column`, as resting the mouse there does.
void hover(QTreeWidget* list, QTreeWidgetItem* item, int column) {
    const QRect cell = list->visualRect(list->indexFromItem(item, column));
    QHelpEvent event(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(list->viewport(), &event);
}

// The tooltip's text while one is shown; empty for none.
QString shown_tooltip() { return QToolTip::isVisible() ? QToolTip::text() : QString(); }

}  // namespace

class WindowFitTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opens_within_the_free_area_data();
    void opens_within_the_free_area();
    void columns_share_the_list_and_a_drag_takes_from_those_after();
    void a_cut_text_is_whole_in_its_tooltip();
    void size_and_columns_are_kept_for_the_next_run();
};

void WindowFitTest::initTestCase() {
    QVERIFY2(configured_screen().isValid(), "TESSAVEL_TEST_SCREEN names no screen");
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), configured_screen());
}

void WindowFitTest::opens_within_the_free_area_data() {
    QTest::addColumn<QSize>("kept");  // the size the last run kept; invalid for none
    QTest::newRow("first_run") << QSize();
    QTest::newRow("kept_on_a_larger_screen") << QSize(1900, 1040);
    QTest::newRow("kept_smaller_than_the_screen") << QSize(960, 640);
}

void WindowFitTest::opens_within_the_free_area() {
    QFETCH(QSize, kept);
    auto settings = tessavel::app::testing_support::keep_settings_in(std::make_shared<QTemporaryDir>());
    if (kept.isValid()) tessavel::app::write_window_memory(WindowMemory{kept, {}});
    Window w(settings);
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    const QRect available = w.root->screen()->availableGeometry();
    QVERIFY2(available.contains(w.root->frameGeometry()),
             qPrintable(QString("frame %1x%2 at %3,%4")
                            .arg(w.root->frameGeometry().width())
                            .arg(w.root->frameGeometry().height())
                            .arg(w.root->frameGeometry().x())
                            .arg(w.root->frameGeometry().y())));
    QVERIFY(w.root->minimumSize().width() <= w.root->width());
    QVERIFY(w.root->minimumSize().height() <= w.root->height());
    if (kept == QSize(960, 640)) QCOMPARE(w.root->size(), kept);

    // Every button is whole, inside the window, and so are the entry, the box and the status.
    const QRect window = w.root->rect();
    const QList<QPushButton*> buttons = w.root->findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 4);
    for (const QPushButton* button : buttons) {
        QVERIFY2(button->isVisible(), qPrintable(button->text()));
        QVERIFY2(window.contains(rect_in_window(button, w.root.get())), qPrintable(button->text()));
        QVERIFY2(button->width() >= button->sizeHint().width(), qPrintable(button->text()));
    }
    for (const QWidget* part : {static_cast<QWidget*>(w.parts.folder_edit), static_cast<QWidget*>(w.parts.status_label),
                                static_cast<QWidget*>(w.parts.convert_documents)}) {
        QVERIFY(window.contains(rect_in_window(part, w.root.get())));
    }

    // The list: every column inside it, the last (税额) too, and nothing to scroll sideways.
    QTreeWidget* list = w.parts.result_list;
    QVERIFY(window.contains(rect_in_window(list, w.root.get())));
    const std::vector<int> widths = column_widths(list);
    QCOMPARE(sum_of(widths), list->viewport()->width());
    const int last = list->columnCount() - 1;
    QCOMPARE(list->header()->sectionViewportPosition(last) + list->columnWidth(last), list->viewport()->width());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
    QCOMPARE(list->horizontalScrollBar()->maximum(), 0);
}

void WindowFitTest::columns_share_the_list_and_a_drag_takes_from_those_after() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    QTreeWidget* list = w.parts.result_list;
    const std::vector<int> before = column_widths(list);

    // A narrower window: every column gives its part, and they still fill the list.
    w.root->resize(w.root->minimumSize());
    w.root->layout()->activate();
    const std::vector<int> narrow = column_widths(list);
    QCOMPARE(sum_of(narrow), list->viewport()->width());
    for (std::size_t c = 0; c < narrow.size(); ++c) QVERIFY(narrow[c] <= before[c]);

    // The seller's column dragged 60 pixels wider: the columns before it stay, those after it
    // give the 60 pixels, and the list stays filled.
    const int seller = 4;
    list->header()->resizeSection(seller, narrow[seller] + 60);
    const std::vector<int> dragged = column_widths(list);
    for (int c = 0; c < seller; ++c) QCOMPARE(dragged[c], narrow[c]);
    QCOMPARE(dragged[seller], narrow[seller] + 60);
    for (std::size_t c = seller + 1; c < dragged.size(); ++c) QVERIFY(dragged[c] < narrow[c]);
    QCOMPARE(sum_of(dragged), list->viewport()->width());
    QVERIFY(!list->horizontalScrollBar()->isVisible());
}

void WindowFitTest::a_cut_text_is_whole_in_its_tooltip() {
    Window w;
    QVERIFY(QTest::qWaitForWindowExposed(w.root.get()));
    const tessavel::parser::InvoiceRecord record = long_named_record();
    w.parts.queue->put(tessavel::run::RowMessage{record});
    QTreeWidget* list = w.parts.result_list;
    QTRY_COMPARE(list->topLevelItemCount(), 1);
    QTreeWidgetItem* row = list->topLevelItem(0);
    const QString name = QString::fromStdString(record.file);
    QCOMPARE(row->text(0), name);
    QVERIFY(list->fontMetrics().horizontalAdvance(name) > list->columnWidth(0));

    hover(list, row, 0);
    QTRY_COMPARE(shown_tooltip(), name);
    hover(list, row, list->columnCount() - 1);  // 成功 fits its column
    QTRY_COMPARE(shown_tooltip(), QString());
    // A cut cell of a row with findings shows its whole text above them.
    row->setToolTip(0, "重复发票：与 a.jpg 是同一张发票");
    hover(list, row, 0);
    QTRY_COMPARE(shown_tooltip(), name + "\n重复发票：与 a.jpg 是同一张发票");
    QCOMPARE(row->toolTip(0), QString("重复发票：与 a.jpg 是同一张发票"));
}

void WindowFitTest::size_and_columns_are_kept_for_the_next_run() {
    auto settings = std::make_shared<QTemporaryDir>();
    const QSize size(1000, 640);
    std::vector<int> widths;
    {
        Window first(settings);
        QVERIFY(QTest::qWaitForWindowExposed(first.root.get()));
        first.root->resize(size);
        first.root->layout()->activate();
        QTreeWidget* list = first.parts.result_list;
        list->header()->resizeSection(0, list->columnWidth(0) + 80);
        widths = column_widths(list);
        QVERIFY(first.root->close());
    }
    Window second(settings);
    QVERIFY(QTest::qWaitForWindowExposed(second.root.get()));
    QCOMPARE(second.root->size(), size);
    QTRY_COMPARE(column_widths(second.parts.result_list), widths);
}

QTEST_MAIN(WindowFitTest)
#include "window_fit_test.moc"
