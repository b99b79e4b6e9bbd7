#pragma once
// The window's list of results: one row per record of the run, in record order, red for a
// page that could not be used and amber, with the findings as its tooltip, for a record the
// checks have something to say about. Its columns share the list's width whatever the
// window's (a cell too narrow for its text shows it elided and whole in its tooltip), so the
// list never scrolls sideways; a column dragged wider takes from those after it.

#include <QList>
#include <QMetaObject>

#include <cstddef>
#include <map>
#include <string>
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
    /// The rows at the positions `changed` show what `records` hold there now; the row of a
    /// file joined into another's (same_as) is hidden.
    void refresh_rows(const std::vector<parser::InvoiceRecord>& records, const std::vector<std::size_t>& changed);
    /// Gives the row of each finding's record the findings' lines as its tooltip and, where one
    /// of them is more than information, the check colour.
    void mark_findings(const std::vector<checks::Finding>& findings);
    /// Removes every row.
    void clear();

    /// The columns' widths now, by the column's key.
    std::map<std::string, int> column_widths() const;
    /// Gives the columns named in `widths` their parts of the list's width as those widths
    /// would; the others keep their usual parts.
    void set_column_widths(const std::map<std::string, int>& widths);

private:
    void _colour_row(QTreeWidgetItem* item, const parser::InvoiceRecord& record) const;
    void _fit_columns();
    void _apply_widths(const std::vector<int>& widths);
    void _column_dragged(int column, int width);

    QTreeWidget* tree_;
    WindowStyles styles_;
    // The widths the columns share the list's width by: the table's, the kept ones, or those
    // a drag left.
    std::vector<int> shares_;
    bool fitting_ = false;  // the list itself is setting widths, not the user
    // What calls back into this object from the list's widgets, undone when it goes first.
    QMetaObject::Connection dragged_;
    QObject* resized_ = nullptr;
    // Rows made during one drain, added to the list in one call: a list that is told of each
    // row on its own keeps the UI thread ten times longer on a burst of rows.
    QList<QTreeWidgetItem*> pending_rows_;
};

}  // namespace tessavel::app
