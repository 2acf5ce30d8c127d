#pragma once

#include <QWidget>

class AppEvents;
class GaugeReading;
class HIDDeviceConnector;
class QLabel;
class QPushButton;
struct StatusPanelControls;

// The status panel at the top of the side column: connection lamp and label, Connect,
// Disconnect, Clear All, Report and Record. Turns every gauge reading into the current reading
// text; which buttons are usable is the home screen's decision (setControls).
class GaugeStatusPanel : public QWidget
{
    Q_OBJECT
public:
    GaugeStatusPanel(HIDDeviceConnector& connector, AppEvents& events, GaugeReading& reading,
                     QWidget* parent = nullptr);

    // Applies the buttons' enabled and visible states as a whole, at once.
    void setControls(const StatusPanelControls& controls);
    void setSpecificationCaption(const QString& caption);

    QString decimalSeparator;
    QWidget* viewDeviceStatus = nullptr;
    QLabel* lblDeviceStatus = nullptr;
    QLabel* lblSpecification = nullptr;
    QPushButton* btnReport = nullptr;
    QPushButton* btnClearAll = nullptr;
    QPushButton* btnConnect = nullptr;
    QPushButton* btnDisconnect = nullptr;
    QPushButton* btnRecord = nullptr;

private:
    // Lamp and label; the disconnected state also puts the reading back to zero.
    void showDisconnectedState();
    void showConnectedState();
    void disconnectAction();

    HIDDeviceConnector& m_connector;
    GaugeReading& m_reading;
    bool m_recordIdentifies = false;
};
