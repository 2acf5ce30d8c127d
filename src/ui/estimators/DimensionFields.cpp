#include "ui/estimators/DimensionFields.h"

#include "ui/home/HomeViewController.h"
#include "core/NotificationCenter.h"
#include "ui/home/MeasurementsViewController.h"
#include "core/DimensionSharedValues.h"

#include <QDebug>
#include <QLineEdit>

#include <algorithm>

namespace {

void setTextIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

DimensionFields::DimensionFields(DimensionSharedValues& values, QLineEdit* length, QLineEdit* width, QLineEdit* depth)
    : m_values(values), m_fields{length, width, depth}
{
}

void DimensionFields::mirror(QObject* observer) const
{
    NotificationCenter& center = NotificationCenter::defaultCenter();
    DimensionSharedValues* values = &m_values;
    QLineEdit* length = m_fields[0];
    QLineEdit* width = m_fields[1];
    QLineEdit* depth = m_fields[2];
    center.addObserver(observer, values->lengthNotification(),
                       [values, length](const QVariant&) { setTextIfChanged(length, values->length()); });
    center.addObserver(observer, values->widthNotification(),
                       [values, width](const QVariant&) { setTextIfChanged(width, values->width()); });
    center.addObserver(observer, values->depthNotification(),
                       [values, depth](const QVariant&) { setTextIfChanged(depth, values->depth()); });
}

int DimensionFields::slotOf(const QLineEdit* field) const
{
    const auto found = std::find(m_fields.begin(), m_fields.end(), field);
    return found == m_fields.end() ? -1 : int(found - m_fields.begin());
}

bool DimensionFields::storeTypedText(const QLineEdit* field) const
{
    switch (slotOf(field)) {
    case 0: m_values.setLength(field->text()); return true;
    case 1: m_values.setWidth(field->text()); return true;
    case 2: m_values.setDepth(field->text()); return true;
    default: return false;
    }
}

void DimensionFields::enter(DimensionType dimension, const QString& value) const
{
    switch (dimension) {
    case DimensionType::length: m_values.setLength(value); break;
    case DimensionType::width: m_values.setWidth(value); break;
    case DimensionType::depth: m_values.setDepth(value); break;
    }
}

void DimensionFields::selectReadingField(MeasurementsViewController* panel, const QLineEdit* field,
                                         bool lengthEntryAbsent) const
{
    const int slot = slotOf(field);
    if (slot < 0) {
        qInfo().noquote() << "not supported";
        return;
    }
    selectReadingField(panel, slot, lengthEntryAbsent);
}

void DimensionFields::selectReadingField(MeasurementsViewController* panel, int slot, bool lengthEntryAbsent)
{
    if (!panel)
        return;
    // The console names the fields as they have always been logged (the width line included).
    static const char* const consoleLines[] = {"txfLength", "txtfWeight", "txtfDepth"};
    qInfo().noquote() << consoleLines[slot];
    Q_UNUSED(lengthEntryAbsent); // the panel knows which shapes lack the length entry
    panel->selectDimension(static_cast<DimensionType>(slot));
}

HomeViewController* DimensionFields::homeScreenOf(const QWidget* screen)
{
    for (QWidget* ancestor = screen->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* home = qobject_cast<HomeViewController*>(ancestor))
            return home;
    }
    return nullptr;
}

MeasurementsViewController* DimensionFields::readingPanelOf(const QWidget* screen)
{
    HomeViewController* home = homeScreenOf(screen);
    return home ? home->measurementsViewController() : nullptr;
}

MeasurementsViewController* DimensionFields::embeddedReadingPanel(const QWidget* screen)
{
    // Embedded screens sit in one of the home screen's containers; a screen taken out is
    // parented to the home screen itself.
    const QWidget* container = screen ? screen->parentWidget() : nullptr;
    for (QWidget* w = const_cast<QWidget*>(container); w; w = w->parentWidget()) {
        if (auto* home = qobject_cast<HomeViewController*>(w))
            return w == container ? nullptr : home->measurementsViewController();
    }
    return nullptr;
}
