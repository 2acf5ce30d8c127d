// guidepdf: renders one Markdown guide to an A4 PDF.
//
//   guidepdf <input.md> <output.pdf> [--title <running title>]
//
// Pictures referenced from the Markdown (SVG files, relative to the Markdown file) are
// rasterised with QSvgRenderer. A missing picture becomes a labelled placeholder so that a
// guide always builds; the build lists the pictures as dependencies, so the guide is
// rendered again once they exist.

#include <QAbstractTextDocumentLayout>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPen>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cmath>
#include <cstdio>

namespace {

constexpr int kResolution = 300;       // dots per inch of the PDF's layout
constexpr qreal kPictureWidth = 300.0; // width of a picture on the page, in 96-dpi pixels
constexpr int kRasterScale = 3;        // pictures are rasterised at this multiple
const QColor kAccent(31, 73, 125);
const QColor kMuted(110, 110, 110);

QImage placeholderPicture(const QString& fileName)
{
    QImage image(int(kPictureWidth) * kRasterScale, int(kPictureWidth * 0.5) * kRasterScale,
                 QImage::Format_RGB32);
    image.fill(QColor(245, 245, 245));
    QPainter painter(&image);
    painter.setPen(QPen(kMuted, kRasterScale * 2));
    painter.drawRect(
        image.rect().adjusted(kRasterScale, kRasterScale, -kRasterScale, -kRasterScale));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14 * kRasterScale);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter,
                     QStringLiteral("Picture %1").arg(QFileInfo(fileName).completeBaseName()));
    return image;
}

QImage rasterisePicture(const QString& path)
{
    QSvgRenderer renderer(path);
    if (!renderer.isValid()) {
        std::fprintf(stderr, "guidepdf: picture not available, using a placeholder: %s\n",
                     qPrintable(path));
        return placeholderPicture(path);
    }
    const QSizeF size =
        renderer.defaultSize().isEmpty() ? QSizeF(400, 300) : QSizeF(renderer.defaultSize());
    const int width = int(kPictureWidth) * kRasterScale;
    const int height = qMax(1, qRound(width * size.height() / size.width()));
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter);
    return image;
}

// Loads every picture of the document as an image resource and gives it its width on the page.
// A paragraph that holds only a picture is centred.
void preparePictures(QTextDocument& doc, const QDir& baseDir)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        bool onlyPictures = true;
        bool anyPicture = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat()) {
                if (!fragment.text().trimmed().isEmpty())
                    onlyPictures = false;
                continue;
            }
            anyPicture = true;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QString name = format.name();
            doc.addResource(QTextDocument::ImageResource, QUrl(name),
                            rasterisePicture(baseDir.filePath(name)));
            format.setWidth(kPictureWidth);
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
        if (anyPicture && onlyPictures) {
            QTextCursor cursor(block);
            QTextBlockFormat format = block.blockFormat();
            format.setAlignment(Qt::AlignHCenter);
            cursor.setBlockFormat(format);
        }
    }
}

// A fenced code line cannot wrap: its font is made small enough for the longest line to fit.
qreal codePointSize(const QTextBlock& block, qreal availableWidth, QPaintDevice* device)
{
    QFont font = block.begin().atEnd() ? block.charFormat().font()
                                       : block.begin().fragment().charFormat().font();
    qreal size = 7.5;
    for (; size > 5.5; size -= 0.25) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font, device).horizontalAdvance(block.text()) <= availableWidth)
            break;
    }
    return size;
}

void styleHeadingsAndCode(QTextDocument& doc, qreal pageWidth, QPaintDevice* device)
{
    const qreal codeIndent = 8; // 96-dpi pixels, like every length of a text format
    const qreal codeWidth = pageWidth - 2 * codeIndent * device->logicalDpiX() / 96.0;
    // The whole of a code block shares one size, set by its longest line.
    qreal blockSize = 0;
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        QTextCursor cursor(block);
        QTextBlockFormat blockFormat = block.blockFormat();
        const int level = blockFormat.headingLevel();
        if (level > 0) {
            blockFormat.setTopMargin(level == 1 ? 0 : (level == 2 ? 18 : 10));
            blockFormat.setBottomMargin(level <= 2 ? 8 : 4);
            blockFormat.setPageBreakPolicy(QTextFormat::PageBreak_Auto);
            cursor.setBlockFormat(blockFormat);
            cursor.select(QTextCursor::BlockUnderCursor);
            QTextCharFormat charFormat;
            charFormat.setForeground(kAccent);
            cursor.mergeCharFormat(charFormat);
        } else if (blockFormat.nonBreakableLines()) {
            // Fenced code: a grey band with a fixed-pitch font.
            const bool firstOfBlock =
                !block.previous().isValid() || !block.previous().blockFormat().nonBreakableLines();
            if (firstOfBlock) {
                blockSize = 7.5;
                for (QTextBlock line = block;
                     line.isValid() && line.blockFormat().nonBreakableLines(); line = line.next())
                    blockSize = qMin(blockSize, codePointSize(line, codeWidth, device));
            }
            blockFormat.setBackground(QColor(242, 242, 242));
            blockFormat.setLeftMargin(codeIndent);
            blockFormat.setRightMargin(codeIndent);
            cursor.setBlockFormat(blockFormat);
            cursor.select(QTextCursor::BlockUnderCursor);
            QTextCharFormat charFormat;
            charFormat.setFontPointSize(blockSize);
            cursor.mergeCharFormat(charFormat);
        }
    }
}

void styleTables(QTextDocument& doc)
{
    const QList<QTextFrame*> frames = doc.rootFrame()->childFrames();
    for (QTextFrame* frame : frames) {
        auto* table = qobject_cast<QTextTable*>(frame);
        if (!table)
            continue;
        // Ruled rows rather than a grid: a line under every row, a tinted title row.
        QTextTableFormat format = table->format();
        format.setBorder(0);
        format.setBorderCollapse(true);
        format.setCellPadding(0);
        format.setCellSpacing(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setTopMargin(4);
        format.setBottomMargin(10);
        table->setFormat(format);
        for (int row = 0; row < table->rows(); ++row) {
            for (int column = 0; column < table->columns(); ++column) {
                QTextTableCell cell = table->cellAt(row, column);
                QTextTableCellFormat cellFormat = cell.format().toTableCellFormat();
                cellFormat.setTopPadding(2);
                cellFormat.setBottomPadding(2);
                cellFormat.setLeftPadding(4);
                cellFormat.setRightPadding(8);
                cellFormat.setBottomBorder(row == 0 ? 1.2 : 0.6);
                cellFormat.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
                cellFormat.setBottomBorderBrush(row == 0 ? kAccent : QColor(190, 190, 190));
                if (row == 0)
                    cellFormat.setBackground(QColor(226, 233, 243));
                cell.setFormat(cellFormat);
            }
        }
    }
}

// Qt's layout has no keep-with-next: a heading in the last eighth of a page starts the next page.
void keepHeadingsWithText(QTextDocument& doc)
{
    const qreal pageHeight = doc.pageSize().height();
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0)
            continue;
        const qreal top = doc.documentLayout()->blockBoundingRect(block).top();
        const qreal left = pageHeight - std::fmod(top, pageHeight);
        if (top > 0 && left < pageHeight / 8) {
            QTextBlockFormat format = block.blockFormat();
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).setBlockFormat(format);
            // The layout only updates the changed block; everything after it moves.
            doc.markContentsDirty(0, doc.characterCount());
        }
    }
}

void drawRunningText(QPainter& painter, const QRectF& rect, int flags, const QString& text,
                     int pointSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(pointSize);
    painter.setFont(font);
    painter.setPen(kMuted);
    painter.drawText(rect, flags, text);
}

bool render(const QString& inputPath, const QString& outputPath, const QString& runningTitle)
{
    QFile input(inputPath);
    if (!input.open(QIODevice::ReadOnly | QIODevice::Text)) {
        std::fprintf(stderr, "guidepdf: cannot read %s\n", qPrintable(inputPath));
        return false;
    }
    const QString markdown = QString::fromUtf8(input.readAll());

    // Written beside the target and moved into place at the end, so a failed run never leaves
    // a truncated guide that the build would take as up to date.
    const QString partialPath = outputPath + QStringLiteral(".part");
    QPdfWriter writer(partialPath);
    writer.setResolution(kResolution);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter));
    writer.setTitle(runningTitle);
    writer.setCreator(QStringLiteral("GemGauge"));

    QTextDocument doc;
    doc.documentLayout()->setPaintDevice(&writer);
    QFont bodyFont(QStringLiteral("DejaVu Sans"));
    bodyFont.setPointSizeF(10);
    doc.setDefaultFont(bodyFont);
    doc.setDocumentMargin(0);
    doc.setMarkdown(markdown, QTextDocument::MarkdownDialectGitHub);
    preparePictures(doc, QFileInfo(inputPath).absoluteDir());
    const QRectF paintRect = writer.pageLayout().paintRectPixels(kResolution);
    styleHeadingsAndCode(doc, paintRect.width(), &writer);
    styleTables(doc);

    const qreal band = kResolution * 0.35; // header and footer bands, a third of an inch each
    const QSizeF bodySize(paintRect.width(), paintRect.height() - 2 * band);
    doc.setPageSize(bodySize);
    keepHeadingsWithText(doc);

    QPainter painter;
    if (!painter.begin(&writer)) {
        std::fprintf(stderr, "guidepdf: cannot write %s\n", qPrintable(outputPath));
        return false;
    }
    const int pages = doc.pageCount();
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        if (page > 0) {
            const QRectF header(0, 0, paintRect.width(), band * 0.8);
            drawRunningText(painter, header, Qt::AlignRight | Qt::AlignTop, runningTitle, 8);
            painter.setPen(QPen(QColor(200, 200, 200), 2));
            painter.drawLine(QPointF(0, band * 0.75), QPointF(paintRect.width(), band * 0.75));
        }
        painter.save();
        painter.translate(0, band - page * bodySize.height());
        doc.drawContents(&painter, QRectF(QPointF(0, page * bodySize.height()), bodySize));
        painter.restore();
        const QRectF footer(0, paintRect.height() - band * 0.8, paintRect.width(), band * 0.8);
        drawRunningText(painter, footer, Qt::AlignHCenter | Qt::AlignBottom,
                        QStringLiteral("GemGauge \u2014 %1 \u2014 page %2 of %3")
                            .arg(runningTitle)
                            .arg(page + 1)
                            .arg(pages),
                        8);
    }
    if (!painter.end())
        return false;
    QFile::remove(outputPath);
    return QFile::rename(partialPath, outputPath);
}

} // namespace

int main(int argc, char* argv[])
{
    // A build tool: it never opens a window.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Renders a Markdown guide to PDF."));
    parser.addHelpOption();
    parser.addOption({QStringLiteral("title"), QStringLiteral("Running title of the pages."),
                      QStringLiteral("title")});
    parser.addPositionalArgument(QStringLiteral("input"), QStringLiteral("Markdown file."));
    parser.addPositionalArgument(QStringLiteral("output"), QStringLiteral("PDF file to write."));
    parser.process(app);
    const QStringList args = parser.positionalArguments();
    if (args.size() != 2) {
        parser.showHelp(2);
    }
    const QString title = parser.isSet(QStringLiteral("title"))
                              ? parser.value(QStringLiteral("title"))
                              : QFileInfo(args.at(0)).completeBaseName();
    return render(args.at(0), args.at(1), title) ? 0 : 1;
}
