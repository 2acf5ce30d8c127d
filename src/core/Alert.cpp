/*
 * Routes every alert to one replaceable presenter held in a function-local static; with no
 * presenter installed, showAlert logs the title and message as a warning instead.
 */
#include "core/Alert.h"

#include <QDebug>

namespace {
AlertPresenter& presenter()
{
    static AlertPresenter current;
    return current;
}
} // namespace

void showAlert(const QString& title, const QString& message, AlertStyle style)
{
    if (presenter()) {
        presenter()(title, message, style);
        return;
    }
    qWarning().noquote() << "[ALERT]" << title << message;
}

AlertPresenter setAlertPresenter(AlertPresenter next)
{
    // The old presenter is handed back so that a caller, such as a test, can reinstall it later.
    AlertPresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}
