#pragma once
// The window's list of results: one row per record of the run, in record order, red for a
// page that could not be used and amber, with the findings as its tooltip, for a record the
// checks have something to say about.

#include <QList>

#include <cstddef>
#include <vector>

#include "app/window_styles.h"
#include "checks/finding.h"
#include "parser/invoice_fields.h"

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace tessavel::app {

class ResultList {
public:
    /// Makes the list as a child of `parent`, with the columns of run::result_columns.
    ResultList(QWidget* parent, const WindowStyles& styles);
    ~ResultList();
    ResultList(const ResultList&) = delete;
    ResultList& operator=(const ResultList&) = delete;

    QTreeWidget* widget() const { return tree_; }

    /// Makes the row of `record`; it joins the list at the next flush_rows.
    void add_row(const parser::InvoiceRecord& record);
    /// Adds the rows made since the last flush, in one call.
    void flush_rows();
    /// The rows at the positions `changed` show what `records` hold there now.
    void refresh_rows(const std::vector<parser::InvoiceRecord>& records, const std::vector<std::size_t>& changed);
    /// Gives the row of each finding's record the check colour and the findings' lines as its
    /// tooltip.
    void mark_findings(const std::vector<checks::Finding>& findings);
    /// Removes every row.
    void clear();

private:
    void _colour_row(QTreeWidgetItem* item, const parser::InvoiceRecord& record) const;

    QTreeWidget* tree_;
    WindowStyles styles_;
    // Rows made during one drain, added to the list in one call: a list that is told of each
    // row on its own keeps the UI thread ten times longer on a burst of rows.
    QList<QTreeWidgetItem*> pending_rows_;
};

}  // namespace tessavel::app
