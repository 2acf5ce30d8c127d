#include "ui/widgets/FittedMessageBox.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>

#include <algorithm>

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
    // QMessageBox works its size out from its layout's minimum width: the main text's label is
    // made wide enough for the whole box to carry its title.
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))) {
        const int others =
            layout() ? layout()->totalMinimumSize().width() - label->minimumSizeHint().width() : 0;
        label->setMinimumWidth(std::max(0, titleWidth() - others));
    }
    QMessageBox::showEvent(event);
    fitToText();
}

bool FittedMessageBox::event(QEvent* event)
{
    const bool handled = QMessageBox::event(event);
    // QMessageBox fixes its size again whenever its layout asks; that height is worked out before
    // the fractional scale's rounding and can lose the last line of a message.
    if (event->type() == QEvent::LayoutRequest && isVisible())
        fitToText();
    return handled;
}

void FittedMessageBox::fitToText()
{
    if (m_fitting)
        return;
    m_fitting = true;
    int width = std::max(this->width(), titleWidth());
    int missing = 0;
    for (const QLabel* label : findChildren<QLabel*>()) {
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        if (label->wordWrap())
            missing = std::max(missing, label->heightForWidth(label->width()) - label->height());
        else
            width = std::max(width, this->width() + label->sizeHint().width() - label->width());
    }
    if (missing > 0 || width != this->width())
        setFixedSize(width, height() + std::max(missing, 0));
    m_fitting = false;
}
