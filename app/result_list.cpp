/*
 * Shows the records of a run as rows of a Qt tree widget and keeps the columns fitted to its
 * width. Rows are built detached, collected in a pending list and handed to the tree in a batch;
 * refreshing and marking address rows by position in the tree, so they reach a record only once
 * its row is flushed. Marking comes after refreshing, because a refresh sets each changed row's
 * colour anew. Column widths start from a stored set of shares, which a resize reads and a user's
 * drag or restored widths replace; a flag tells the list's own width changes from the user's.
 */
#include "app/result_list.h"

#include <QApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <QTreeWidget>

#include <string>

#include "app/column_widths.h"
#include "app/event_hook.h"
#include "app/qt_text.h"
#include "run/goods_list_merge.h"
#include "run/status_texts.h"

namespace tessavel::app {

namespace {

// No column is made narrower than this, by the window or by a drag.
constexpr int MIN_COLUMN_WIDTH = 40;

// Anything but left is centred; Qt::AlignCenter covers both axes, while left needs the vertical
// part added.
Qt::Alignment _alignment_of(run::CellAlignment alignment) {
    return alignment == run::CellAlignment::left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
}

// Every row of the result list is the same fixed height; a cell whose text is cut shows the
// whole text as its tooltip, above the findings of its row.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(QObject* parent, int height) : QStyledItemDelegate(parent), height_(height) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(height_);
        return size;
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        // Cells shown whole go to Qt's own handling, which shows just the findings kept under
        // ToolTipRole.
        if (event->type() != QEvent::ToolTip || !index.isValid() || !_is_cut(option, index)) {
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        }
        QString tip = index.data(Qt::DisplayRole).toString();
        const QString findings = index.data(Qt::ToolTipRole).toString();
        if (!findings.isEmpty()) tip += '\n' + findings;
        QToolTip::showText(event->globalPos(), tip, view->viewport(), option.rect);
        return true;
    }

private:
    // Whether the style elides the cell's text: it draws it inside the text rectangle less the
    // focus frame's margin on each side (QCommonStyle, whose drawing every style here uses).
    bool _is_cut(const QStyleOptionViewItem& option, const QModelIndex& index) const {
        // The option is copied because initStyleOption fills in the cell's text and font, which
        // the measuring below reads.
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QWidget* widget = item.widget;
        const QStyle* style = widget ? widget->style() : QApplication::style();
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        // With a focus margin of 2, margin is 3, so a text rectangle 100 wide leaves room for 94;
        // a text of 95 counts as cut, one of 94 does not.
        const int room = style->subElementRect(QStyle::SE_ItemViewItemText, &item, widget).width() - 2 * margin;
        return item.fontMetrics.horizontalAdvance(item.text) > room;
    }

    int height_;
};

}  // namespace

ResultList::ResultList(QWidget* parent, const WindowStyles& styles) : tree_(new QTreeWidget(parent)), styles_(styles) {
    const auto columns = run::result_columns();
    tree_->setColumnCount(static_cast<int>(columns.size()));
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setSortingEnabled(false);
    tree_->setUniformRowHeights(true);
    tree_->setFont(styles_.rows);
    tree_->setItemDelegate(new RowDelegate(tree_, styles_.row_height));
    // An always visible scroll bar keeps the viewport's width the same when rows begin to
    // overflow, so the columns need no new fit then.
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QHeaderView* header = tree_->header();
    header->setFont(styles_.headings);
    header->setSectionsClickable(false);
    header->setStretchLastSection(false);
    header->setMinimumSectionSize(MIN_COLUMN_WIDTH);
    header->setSectionResizeMode(QHeaderView::Interactive);
    QTreeWidgetItem* heading = tree_->headerItem();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        heading->setText(c, from_utf8(columns[static_cast<std::size_t>(c)].heading));
        heading->setTextAlignment(c, Qt::AlignCenter);
        shares_.push_back(columns[static_cast<std::size_t>(c)].width);
    }
    _apply_widths(shares_);
    // setColumnWidth emits sectionResized too; without the fitting_ check each width set by
    // _apply_widths would be taken for a drag and call it again.
    dragged_ = QObject::connect(header, &QHeaderView::sectionResized, tree_, [this](int column, int, int width) {
        if (!fitting_) _column_dragged(column, width);
    });
    resized_ = new EventHook(tree_->viewport(), QEvent::Resize, [this] { _fit_columns(); });
}

ResultList::~ResultList() {
    QObject::disconnect(dragged_);
    delete resized_;
    // Rows not yet flushed have no tree to delete them, so they are freed here; the tree itself is
    // left to its Qt parent.
    qDeleteAll(pending_rows_);
}

void ResultList::add_row(const parser::InvoiceRecord& record) {
    const auto columns = run::result_columns();
    const std::vector<std::string> values = run::row_values(record);
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        item->setText(c, from_utf8(values[static_cast<std::size_t>(c)]));
        item->setTextAlignment(c, _alignment_of(columns[static_cast<std::size_t>(c)].alignment));
    }
    // Colouring comes after the texts: a new item has no columns until setText makes them, and
    // _colour_row loops over the item's columnCount.
    _colour_row(item, record);
    pending_rows_.append(item);
}

void ResultList::flush_rows() {
    if (pending_rows_.isEmpty()) return;
    tree_->addTopLevelItems(pending_rows_);
    // The tree owns the items now, so the list is emptied without deleting them.
    pending_rows_.clear();
}

void ResultList::refresh_rows(const std::vector<parser::InvoiceRecord>& records, const std::vector<std::size_t>& changed) {
    for (std::size_t i : changed) {
        QTreeWidgetItem* item = tree_->topLevelItem(static_cast<int>(i));
        // topLevelItem gives null for a position outside the tree, so a position without a row or
        // without a record is skipped.
        if (!item || i >= records.size()) continue;
        const std::vector<std::string> values = run::row_values(records[i]);
        for (int c = 0; c < static_cast<int>(values.size()); ++c) item->setText(c, from_utf8(values[static_cast<std::size_t>(c)]));
        _colour_row(item, records[i]);
        // A file joined into its invoice's row is named there; hidden, its row keeps its place.
        item->setHidden(!records[i].same_as.empty());
    }
}

// Rows are in record order, so a finding's record is its row.
void ResultList::mark_findings(const std::vector<checks::Finding>& findings) {
    std::vector<QString> tips(static_cast<std::size_t>(tree_->topLevelItemCount()));
    std::vector<bool> warned(tips.size(), false);
    for (const checks::Finding& finding : findings) {
        if (finding.record >= tips.size()) continue;
        // One warning among a record's findings is enough: an information and a warning give two
        // tooltip lines and the check colour, an information alone gives its line and no colour.
        if (!checks::is_information(finding.check)) warned[finding.record] = true;
        QString& tip = tips[finding.record];
        if (!tip.isEmpty()) tip += '\n';
        tip += from_utf8(checks::check_title(finding.check)) + from_utf8("：") + from_utf8(finding.note);
    }
    for (std::size_t r = 0; r < tips.size(); ++r) {
        if (tips[r].isEmpty()) continue;
        QTreeWidgetItem* row = tree_->topLevelItem(static_cast<int>(r));
        for (int c = 0; c < row->columnCount(); ++c) {
            // This replaces the colour _colour_row gave the row, the fail colour included.
            if (warned[r]) row->setForeground(c, styles_.check_colour);
            row->setToolTip(c, tips[r]);
        }
    }
}

void ResultList::clear() {
    qDeleteAll(pending_rows_);
    pending_rows_.clear();
    tree_->clear();
}

std::map<std::string, int> ResultList::column_widths() const {
    std::map<std::string, int> widths;
    const auto columns = run::result_columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        widths[std::string(columns[c].key)] = tree_->columnWidth(static_cast<int>(c));
    }
    return widths;
}

void ResultList::set_column_widths(const std::map<std::string, int>& widths) {
    const auto columns = run::result_columns();
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto kept = widths.find(std::string(columns[c].key));
        // Keys that match no column are ignored, and a width of zero or less leaves that column's
        // share as it was.
        if (kept != widths.end() && kept->second > 0) shares_[c] = kept->second;
    }
    _fit_columns();
}

void ResultList::_fit_columns() {
    const int total = tree_->viewport()->width();
    // The fitted widths are not written back to shares_, so narrowing the window and widening it
    // again starts from the same proportions. A viewport without width changes nothing; the shares
    // wait for the next resize.
    if (total > 0) _apply_widths(share_width(shares_, total, MIN_COLUMN_WIDTH));
}

void ResultList::_apply_widths(const std::vector<int>& widths) {
    // The header signals during setColumnWidth itself, so the flag needs to be up just for this
    // loop.
    fitting_ = true;
    for (std::size_t c = 0; c < widths.size(); ++c) tree_->setColumnWidth(static_cast<int>(c), widths[c]);
    fitting_ = false;
}

void ResultList::_column_dragged(int column, int width) {
    const int total = tree_->viewport()->width();
    if (total <= 0) return;
    std::vector<int> widths;
    // The header has already taken the new size when it signals, so the dragged column's entry
    // here is its width after the drag.
    for (int c = 0; c < tree_->columnCount(); ++c) widths.push_back(tree_->columnWidth(c));
    // The result becomes the new shares, so later resizes keep the proportions the user chose.
    shares_ = drag_column(widths, static_cast<std::size_t>(column), width, total, MIN_COLUMN_WIDTH);
    _apply_widths(shares_);
}

void ResultList::_colour_row(QTreeWidgetItem* item, const parser::InvoiceRecord& record) const {
    for (int c = 0; c < item->columnCount(); ++c) {
        if (run::is_unrecognised(record)) item->setForeground(c, styles_.fail_colour);
        else item->setData(c, Qt::ForegroundRole, QVariant());  // the list's own text colour
    }
}

}  // namespace tessavel::app
