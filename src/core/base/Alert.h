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

// An alert with a check box under its text (such as "Don't show this again"); the presenter
// returns whether the box was ticked when the alert closed. Without a presenter it is shown as a
// plain alert, unticked.
using CheckBoxAlertPresenter = std::function<bool(const QString& title, const QString& message,
                                                  const QString& checkBoxText, AlertStyle)>;

bool showCheckBoxAlert(const QString& title, const QString& message, const QString& checkBoxText,
                       AlertStyle style = AlertStyle::Warning);
CheckBoxAlertPresenter setCheckBoxAlertPresenter(CheckBoxAlertPresenter presenter);

// A confirmation that something the user asked for was done ("Success"). The window decides
// how to show it (the user may have asked for the status line instead); without a presenter it
// is a plain alert in the informational style.
using ConfirmationPresenter = std::function<void(const QString& title, const QString& message)>;

void showConfirmation(const QString& title, const QString& message);
ConfirmationPresenter setConfirmationPresenter(ConfirmationPresenter presenter);
