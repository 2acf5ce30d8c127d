#pragma once

#include <QWidget>

class QDoubleSpinBox;
class QListWidget;
class QPushButton;
class SimulatedGaugeBackend;

// Control window of the software gauge for users without the hardware: set a position, press
// Measure to send a reading, plug or unplug the gauge, and watch the reports it receives.
class SimulatedGaugeWindow : public QWidget
{
    Q_OBJECT
public:
    explicit SimulatedGaugeWindow(SimulatedGaugeBackend* gauge, QWidget* parent = nullptr);

    // Lines kept; a run of identical reports (the polls) takes one line.
    static constexpr int KeptReports = 20;

    // A line of the list: time, report bytes in hex, and "×count" for a folded run.
    static QString reportLine(const QString& time, const QString& hex, int count);

    // Where the window's frame goes: beside the main window's frame on its right, or on its left
    // when the screen has no room there, top edges level. With room on neither side (a main
    // window as wide as the screen) it shrinks to its least height in the screen's lower left
    // corner, below the side menu's fields, clear of the report's columns and the alerts.
    static QRect besideMainWindow(const QRect& mainFrame, const QSize& ownFrame,
                                  const QSize& ownMinimum, const QRect& available);
    // Moves the window there, for the main window as it now stands on its screen.
    void placeBeside(const QWidget* mainWindow);

    QDoubleSpinBox* spinPosition = nullptr;
    QPushButton* btnMeasure = nullptr;
    QPushButton* btnPlug = nullptr;
    QListWidget* listReports = nullptr;

private:
    void measure();
    void togglePlug();
    void showPlugState(bool plugged);
    void addReport(const QByteArray& report);

    SimulatedGaugeBackend* m_gauge;
};
