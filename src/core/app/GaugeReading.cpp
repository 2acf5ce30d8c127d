#include "core/app/GaugeReading.h"

void GaugeReading::setText(const QString& text)
{
    m_text = text;
    Q_EMIT changed(m_text);
}
