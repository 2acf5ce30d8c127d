#include "AlertRecorder.h"

AlertRecorder::AlertRecorder()
{
    m_previous =
        setAlertPresenter([this](const QString& title, const QString& message, AlertStyle style) {
            m_alerts.append({title, message, style});
        });
}

AlertRecorder::~AlertRecorder()
{
    setAlertPresenter(std::move(m_previous));
}
