#include "ui/stones/PendingRegisterCall.h"

#include "core/base/Alert.h"
#include "core/register/RegisterClient.h"

#include <QTimer>

PendingRegisterCall::PendingRegisterCall(RegisterClient& client, QList<QWidget*> controls,
                                         QObject* parent, int answerWithinMs)
    : QObject(parent), m_answerWithinMs(answerWithinMs)
{
    for (QWidget* control : controls)
        m_controls << control;
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        end();
        showAlert(tr("Warning"),
                  tr("The stone register did not answer within %n second(s). Nothing is known "
                     "to have changed; try again.",
                     nullptr, m_answerWithinMs / 1000),
                  AlertStyle::Warning);
    });
    connect(&client, &RegisterClient::failed, this,
            [this](quint64 request, const QString& message) {
                if (take(request))
                    Q_EMIT failed(message);
            });
}

void PendingRegisterCall::wait(quint64 request)
{
    if (!m_request) {
        m_wasEnabled.clear();
        for (const QPointer<QWidget>& control : std::as_const(m_controls)) {
            m_wasEnabled << (control && control->isEnabled());
            if (control)
                control->setEnabled(false);
        }
    }
    m_request = request;
    m_timer->start(m_answerWithinMs);
    Q_EMIT waitingChanged(true);
}

bool PendingRegisterCall::take(quint64 request)
{
    if (!m_request || request != m_request)
        return false;
    end();
    return true;
}

void PendingRegisterCall::end()
{
    m_request = 0;
    m_timer->stop();
    for (int i = 0; i < m_controls.size() && i < m_wasEnabled.size(); ++i) {
        if (m_controls.at(i))
            m_controls.at(i)->setEnabled(m_wasEnabled.at(i));
    }
    Q_EMIT waitingChanged(false);
}
