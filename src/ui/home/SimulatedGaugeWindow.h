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
