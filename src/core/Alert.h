#pragma once

#include <QString>

#include <functional>

enum class AlertStyle { Warning, Informational, Critical };

// Seam for modal alerts. The application installs a message-box presenter at start-up;
// tests install a recorder. Without a presenter the alert goes to the console.
using AlertPresenter =
    std::function<void(const QString& title, const QString& message, AlertStyle)>;

void showAlert(const QString& title, const QString& message,
               AlertStyle style = AlertStyle::Warning);

// Installs a presenter and returns the previous one.
AlertPresenter setAlertPresenter(AlertPresenter presenter);
