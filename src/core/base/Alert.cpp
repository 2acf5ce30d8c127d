#include "core/base/Alert.h"

#include <QDebug>

namespace {
AlertPresenter& presenter()
{
    static AlertPresenter current;
    return current;
}

CheckBoxAlertPresenter& checkBoxPresenter()
{
    static CheckBoxAlertPresenter current;
    return current;
}

ConfirmationPresenter& confirmationPresenter()
{
    static ConfirmationPresenter current;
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
    AlertPresenter previous = std::move(presenter());
    presenter() = std::move(next);
    return previous;
}

bool showCheckBoxAlert(const QString& title, const QString& message, const QString& checkBoxText,
                       AlertStyle style)
{
    if (checkBoxPresenter())
        return checkBoxPresenter()(title, message, checkBoxText, style);
    showAlert(title, message, style);
    return false;
}

CheckBoxAlertPresenter setCheckBoxAlertPresenter(CheckBoxAlertPresenter next)
{
    CheckBoxAlertPresenter previous = std::move(checkBoxPresenter());
    checkBoxPresenter() = std::move(next);
    return previous;
}

void showConfirmation(const QString& title, const QString& message)
{
    if (confirmationPresenter()) {
        confirmationPresenter()(title, message);
        return;
    }
    showAlert(title, message, AlertStyle::Informational);
}

ConfirmationPresenter setConfirmationPresenter(ConfirmationPresenter next)
{
    ConfirmationPresenter previous = std::move(confirmationPresenter());
    confirmationPresenter() = std::move(next);
    return previous;
}
