#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// The status panel at the top of the side column: connection lamp and label, Connect,
// Disconnect, Clear All, Report and Record. Turns every gauge reading into the application-wide
// reading text.
class SMDeviceStatusViewController : public QWidget
{
    Q_OBJECT
public:
    explicit SMDeviceStatusViewController(QWidget* parent = nullptr);

    // State requests: each runs on the next turn of the event loop, in request order.
    void showDisconnectedState();
    void showConnectedState();
    void hideReportButton();
    void showReportButton();
    void unhideReportButton();
    void hideRecordButton();
    void showRecordButton();

    QString decimalSeparator;
    QWidget* viewDeviceStatus = nullptr;
    QLabel* lblDeviceStatus = nullptr;
    QLabel* lblSpecification = nullptr;
    QPushButton* btnReport = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnDisconnnect = nullptr;
    QPushButton* btnRecord2 = nullptr;

private:
    void connectAction();
    void disconnectAction();
    void clearAllAction();
    void downloadAction();
    void addRecord2();
};
