#include "app/result_list.h"

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTreeWidget>

#include <string>

#include "app/qt_text.h"
#include "run/goods_list_merge.h"
#include "run/status_texts.h"

namespace tessavel::app {

namespace {

Qt::Alignment _alignment_of(run::CellAlignment alignment) {
    return alignment == run::CellAlignment::left ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
}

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

}  // namespace

ResultList::ResultList(QWidget* parent, const WindowStyles& styles) : tree_(new QTreeWidget(parent)), styles_(styles) {
    const auto columns = run::result_columns();
    tree_->setColumnCount(static_cast<int>(columns.size()));
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setSortingEnabled(false);
    tree_->setUniformRowHeights(true);
    tree_->setFont(styles_.rows);
    tree_->setItemDelegate(new FixedRowHeight(tree_, styles_.row_height));
    tree_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tree_->header()->setFont(styles_.headings);
    tree_->header()->setSectionsClickable(false);
    QTreeWidgetItem* heading = tree_->headerItem();
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        heading->setText(c, from_utf8(columns[static_cast<std::size_t>(c)].heading));
        heading->setTextAlignment(c, Qt::AlignCenter);
        tree_->setColumnWidth(c, columns[static_cast<std::size_t>(c)].width);
    }
}

ResultList::~ResultList() { qDeleteAll(pending_rows_); }

void ResultList::add_row(const parser::InvoiceRecord& record) {
    const auto columns = run::result_columns();
    const std::vector<std::string> values = run::row_values(record);
    auto* item = new QTreeWidgetItem;
    for (int c = 0; c < static_cast<int>(columns.size()); ++c) {
        item->setText(c, from_utf8(values[static_cast<std::size_t>(c)]));
        item->setTextAlignment(c, _alignment_of(columns[static_cast<std::size_t>(c)].alignment));
    }
    _colour_row(item, record);
    pending_rows_.append(item);
}

void ResultList::flush_rows() {
    if (pending_rows_.isEmpty()) return;
    tree_->addTopLevelItems(pending_rows_);
    pending_rows_.clear();
}

void ResultList::refresh_rows(const std::vector<parser::InvoiceRecord>& records, const std::vector<std::size_t>& changed) {
    for (std::size_t i : changed) {
        QTreeWidgetItem* item = tree_->topLevelItem(static_cast<int>(i));
        if (!item || i >= records.size()) continue;
        const std::vector<std::string> values = run::row_values(records[i]);
        for (int c = 0; c < static_cast<int>(values.size()); ++c) item->setText(c, from_utf8(values[static_cast<std::size_t>(c)]));
        _colour_row(item, records[i]);
    }
}

// Rows are in record order, so a finding's record is its row.
void ResultList::mark_findings(const std::vector<checks::Finding>& findings) {
    std::vector<QString> tips(static_cast<std::size_t>(tree_->topLevelItemCount()));
    for (const checks::Finding& finding : findings) {
        if (finding.record >= tips.size()) continue;
        QString& tip = tips[finding.record];
        if (!tip.isEmpty()) tip += '\n';
        tip += from_utf8(checks::check_title(finding.check)) + from_utf8("：") + from_utf8(finding.note);
    }
    for (std::size_t r = 0; r < tips.size(); ++r) {
        if (tips[r].isEmpty()) continue;
        QTreeWidgetItem* row = tree_->topLevelItem(static_cast<int>(r));
        for (int c = 0; c < row->columnCount(); ++c) {
            row->setForeground(c, styles_.check_colour);
            row->setToolTip(c, tips[r]);
        }
    }
}

void ResultList::clear() {
    qDeleteAll(pending_rows_);
    pending_rows_.clear();
    tree_->clear();
}

void ResultList::_colour_row(QTreeWidgetItem* item, const parser::InvoiceRecord& record) const {
    for (int c = 0; c < item->columnCount(); ++c) {
        if (run::is_unrecognised(record)) item->setForeground(c, styles_.fail_colour);
        else item->setData(c, Qt::ForegroundRole, QVariant());  // the list's own text colour
    }
}

}  // namespace tessavel::app
