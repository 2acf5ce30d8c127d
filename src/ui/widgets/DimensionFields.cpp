#include "ui/widgets/DimensionFields.h"

#include "core/app/DimensionValues.h"
#include "ui/widgets/FocusAwareTextField.h"

#include <QDebug>
#include <QTimer>

#include <algorithm>

namespace {

// Long enough to be seen while looking back from the gauge, short enough not to linger.
constexpr int flashMilliseconds = 1500;

// Rewriting the same text would move the caret of the field being typed in.
void setTextIfChanged(QLineEdit* field, const QString& text)
{
    if (field->text() != text)
        field->setText(text);
}

} // namespace

DimensionFields::DimensionFields(DimensionValues& values, FocusAwareTextField* length,
                                 FocusAwareTextField* width, FocusAwareTextField* depth,
                                 QObject* parent)
    : QObject(parent), m_values(values), m_fields{length, width, depth}
{
    // The fields start from the values: a screen built late shows what was measured before.
    setTextIfChanged(length, values.length());
    setTextIfChanged(width, values.width());
    setTextIfChanged(depth, values.depth());
    connect(&values, &DimensionValues::lengthChanged, length,
            [length](const QString& text) { setTextIfChanged(length, text); });
    connect(&values, &DimensionValues::widthChanged, width,
            [width](const QString& text) { setTextIfChanged(width, text); });
    connect(&values, &DimensionValues::depthChanged, depth,
            [depth](const QString& text) { setTextIfChanged(depth, text); });
    for (int slot = 0; slot < 3; ++slot) {
        FocusAwareTextField* field = m_fields[std::size_t(slot)];
        const auto dimension = DimensionType(slot);
        connect(field, &QLineEdit::textEdited, this,
                [this, field, dimension] { m_values.setValue(dimension, field->text()); });
        field->setFocusAwareDelegate(this);
        field->setSpaceTakesReading(true);
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        timer->setInterval(flashMilliseconds);
        connect(timer, &QTimer::timeout, this, [this, slot] { endFlash(slot); });
        m_flashTimers[std::size_t(slot)] = timer;
    }
    connect(&values, &DimensionValues::readingAssigned, this, &DimensionFields::flash);
}

bool DimensionFields::isFlashing(DimensionType dimension) const
{
    return m_flashTimers[std::size_t(dimension)]->isActive();
}

void DimensionFields::flash(DimensionType dimension)
{
    const auto slot = std::size_t(dimension);
    FocusAwareTextField* field = m_fields[slot];
    if (!m_flashTimers[slot]->isActive()) {
        m_ownPalette[slot] = field->testAttribute(Qt::WA_SetPalette);
        m_restPalettes[slot] = field->palette();
        QPalette lit = field->palette();
        const QColor base = lit.color(QPalette::Base);
        const QColor mark = lit.color(QPalette::Highlight);
        // Halfway between the field's own background and the selection colour: visible, and the
        // text stays readable on light and dark themes alike.
        lit.setColor(QPalette::Base,
                     QColor((base.red() + mark.red()) / 2, (base.green() + mark.green()) / 2,
                            (base.blue() + mark.blue()) / 2));
        field->setPalette(lit);
    }
    m_flashTimers[slot]->start();
}

void DimensionFields::endFlash(int slot)
{
    FocusAwareTextField* field = m_fields[std::size_t(slot)];
    // A field that had no palette of its own goes back to following its parent's.
    field->setPalette(m_ownPalette[std::size_t(slot)] ? m_restPalettes[std::size_t(slot)]
                                                      : QPalette());
}

int DimensionFields::slotOf(const QLineEdit* field) const
{
    const auto found = std::find(m_fields.begin(), m_fields.end(), field);
    return found == m_fields.end() ? -1 : int(found - m_fields.begin());
}

void DimensionFields::textFieldDidGainFocus(FocusAwareTextField* field)
{
    const int slot = slotOf(field);
    if (slot < 0) {
        qInfo().noquote() << "not supported";
        return;
    }
    // The console names the fields as they have always been logged (the width line included).
    static const char* const consoleLines[] = {"txfLength", "txtfWeight", "txtfDepth"};
    qInfo().noquote() << consoleLines[slot];
    Q_EMIT readingDimensionSelected(DimensionType(slot));
}
