#include "ui/home/ConfirmationNotice.h"

#include "core/app/AppSettings.h"
#include "core/base/Alert.h"

#include <QStatusBar>

ConfirmationNotice::ConfirmationNotice(AppSettings& settings, QStatusBar* statusLine)
    : m_settings(settings), m_statusLine(statusLine)
{
}

void ConfirmationNotice::confirm(const QString& title, const QString& message)
{
    if (m_settings.successAlertHidden()) {
        m_statusLine->showMessage(message, StatusLineMilliseconds);
        return;
    }
    // Something went right: the information icon, never the warning one.
    if (showCheckBoxAlert(title, message, QString::fromLatin1(DontShowAgain),
                          AlertStyle::Informational))
        m_settings.setSuccessAlertHidden(true);
}
