#include "ui/widgets/FittedMessageBox.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

FittedMessageBox::FittedMessageBox(QWidget* parent) : QMessageBox(parent) {}

int FittedMessageBox::titleWidth() const
{
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    // Room for the icon and the close, maximise and minimise buttons of a usual title bar, each
    // about a line and a half wide; bold titles run wider than the font says.
    return title.horizontalAdvance(windowTitle()) * 6 / 5 + 8 * title.height();
}

void FittedMessageBox::showEvent(QShowEvent* event)
{
    // QMessageBox fixes its size here from the layout's height for its width; that height is
    // worked out before the fractional scale's rounding and can lose the last line of a message.
    QMessageBox::showEvent(event);
    fitToText();
}

void FittedMessageBox::fitToText()
{
    int width = std::max(this->width(), titleWidth());
    if (width != this->width()) {
        setFixedWidth(width);
        layout()->activate();
    }
    int missing = 0;
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->wordWrap())
            missing = std::max(missing, label->heightForWidth(label->width()) - label->height());
        else
            width = std::max(width, this->width() + label->sizeHint().width() - label->width());
    }
    if (missing > 0 || width != this->width()) {
        setFixedSize(width, height() + std::max(missing, 0));
        layout()->activate();
    }
}
