#include "ui/report/ReportPrinter.h"

#include <QAbstractItemModel>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QTableView>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace {

constexpr int cellPadding = 4;
const QColor gridColour(0xC8, 0xC8, 0xC8);
const QColor headerColour(0xEE, 0xEE, 0xEE);

void drawCell(QPainter& painter, const QRect& cell, const QString& text)
{
    const QRect inner = cell.adjusted(cellPadding, 0, -cellPadding, 0);
    const QString shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, inner.width());
    painter.drawText(inner, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

void drawHeader(QPainter& painter, const QAbstractItemModel& model, const QList<int>& widths,
                int tableWidth)
{
    const QRect area(0, 0, tableWidth, ReportPrinter::headerHeight);
    painter.fillRect(area, headerColour);
    // Regular weight: the columns are as wide as the screen's titles, and bold ones would not fit.
    int x = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const QRect cell(x, 0, widths.at(column), ReportPrinter::headerHeight);
        drawCell(painter, cell, model.headerData(column, Qt::Horizontal).toString());
        painter.setPen(gridColour);
        painter.drawLine(cell.topRight(), cell.bottomRight());
        painter.setPen(Qt::black);
        x += widths.at(column);
    }
    painter.setPen(gridColour);
    painter.drawLine(area.bottomLeft(), area.bottomRight());
    painter.setPen(Qt::black);
}

void drawRow(QPainter& painter, const QAbstractItemModel& model, const QList<int>& widths, int row,
             int top)
{
    int x = 0;
    for (int column = 0; column < widths.size(); ++column) {
        const QRect cell(x, top, widths.at(column), ReportPrinter::rowHeight);
        drawCell(painter, cell, model.data(model.index(row, column)).toString());
        x += widths.at(column);
    }
    painter.setPen(gridColour);
    painter.drawLine(0, top + ReportPrinter::rowHeight - 1, x, top + ReportPrinter::rowHeight - 1);
    painter.setPen(Qt::black);
}

} // namespace

int ReportPrinter::print(QPagedPaintDevice& device, const QTableView& table)
{
    QList<int> widths;
    const QHeaderView* header = table.horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        if (!header->isSectionHidden(column))
            widths.append(header->sectionSize(column));
    }
    return print(device, *table.model(), widths, table.font());
}

int ReportPrinter::print(QPagedPaintDevice& device, const QAbstractItemModel& model,
                         const QList<int>& columnWidths, const QFont& font)
{
    QFont printFont = font;
    printFont.setPixelSize(std::max(1, QFontInfo(font).pixelSize()));

    // Text runs a little wider on paper than on the hinted screen: widen a column whose title
    // would not fit, so no title is cut short.
    const QFontMetricsF metrics(printFont, &device);
    QList<int> widths = columnWidths;
    for (int column = 0; column < widths.size(); ++column) {
        const QString title = model.headerData(column, Qt::Horizontal).toString();
        const int needed = int(std::ceil(metrics.horizontalAdvance(title))) + 2 * cellPadding + 2;
        widths[column] = std::max(widths.at(column), needed);
    }
    const int tableWidth = std::max(1, std::accumulate(widths.cbegin(), widths.cend(), 0));

    QPainter painter;
    if (!painter.begin(&device))
        return 0;

    // Painter coordinates start at the printable area; scale the table's width onto it.
    const QRectF printable = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const qreal scale = printable.width() / tableWidth;
    const qreal pageHeight = printable.height() / scale;
    // Every page starts from the same painter state: the engine resets it on a new page.
    auto startPage = [&] {
        painter.resetTransform();
        painter.scale(scale, scale);
        painter.setFont(printFont);
        painter.setPen(Qt::black);
    };

    startPage();
    drawHeader(painter, model, widths, tableWidth);
    const int rowCount = model.rowCount();
    int pages = 1;
    int top = headerHeight;
    for (int row = 0; row < rowCount; ++row) {
        if (top + rowHeight > pageHeight && top > 0) {
            device.newPage();
            ++pages;
            startPage();
            top = 0;
        }
        drawRow(painter, model, widths, row, top);
        top += rowHeight;
    }
    painter.end();
    return pages;
}
