#include "ui/widgets/MessageBoxAlert.h"

#include "core/base/Alert.h"
#include "ui/widgets/FittedMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>

namespace {

// The common form: the title as main text, the message as informative text, one "OK".
void prepare(QMessageBox& box, const QString& title, const QString& message, AlertStyle style)
{
    switch (style) {
    case AlertStyle::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case AlertStyle::Informational:
        box.setIcon(QMessageBox::Information);
        break;
    case AlertStyle::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    box.setWindowTitle(QStringLiteral("GemGauge"));
    box.setText(title);
    box.setInformativeText(message);
    box.setStandardButtons(QMessageBox::Ok);
}

} // namespace

void installMessageBoxAlerts()
{
    setAlertPresenter([](const QString& title, const QString& message, AlertStyle style) {
        FittedMessageBox box(QApplication::activeWindow());
        prepare(box, title, message, style);
        box.exec();
    });
    setCheckBoxAlertPresenter([](const QString& title, const QString& message,
                                 const QString& checkBoxText, AlertStyle style) {
        FittedMessageBox box(QApplication::activeWindow());
        prepare(box, title, message, style);
        // The message box owns the check box.
        auto* check = new QCheckBox(checkBoxText);
        box.setCheckBox(check);
        box.exec();
        return check->isChecked();
    });
}
