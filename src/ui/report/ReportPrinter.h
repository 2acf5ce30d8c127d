#pragma once

#include <QFont>
#include <QList>

class QAbstractItemModel;
class QPagedPaintDevice;
class QTableView;

// Prints a table as it is laid out on screen: a 28-point header area, then every row at 21 points,
// scaled so the table's width fills the page width, and continued on as many pages as needed.
// Pages break between rows, never through one.
class ReportPrinter
{
public:
    static constexpr int headerHeight = 28;
    static constexpr int rowHeight = 21;

    // Column widths and font are taken from the table. Returns the number of pages printed.
    static int print(QPagedPaintDevice& device, const QTableView& table);
    static int print(QPagedPaintDevice& device, const QAbstractItemModel& model,
                     const QList<int>& columnWidths, const QFont& font);

    // The printed height of the whole table in points, before scaling.
    static int contentHeight(int rowCount) { return rowHeight * rowCount + headerHeight; }
};
