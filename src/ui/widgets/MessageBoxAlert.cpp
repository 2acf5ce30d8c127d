#include "ui/widgets/MessageBoxAlert.h"

#include "core/Alert.h"

#include <QApplication>
#include <QMessageBox>

void installMessageBoxAlerts()
{
    setAlertPresenter([](const QString& title, const QString& message, AlertStyle style) {
        QMessageBox box(QApplication::activeWindow());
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
        box.exec();
    });
}
