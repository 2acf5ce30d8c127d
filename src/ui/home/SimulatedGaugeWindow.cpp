#include "ui/home/SimulatedGaugeWindow.h"

#include "device/SimulatedGaugeBackend.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {
constexpr int ReportRole = Qt::UserRole;
constexpr int CountRole = Qt::UserRole + 1;
} // namespace

SimulatedGaugeWindow::SimulatedGaugeWindow(SimulatedGaugeBackend* gauge, QWidget* parent)
    : QWidget(parent, Qt::Tool), m_gauge(gauge)
{
    // A tool window of the main one: it stays in front of it while the user clicks there
    // (Connect, Enter), and closes with it.
    setWindowTitle(tr("Simulated Gauge"));

    spinPosition = new QDoubleSpinBox(this);
    spinPosition->setDecimals(2);
    spinPosition->setSingleStep(0.01);
    spinPosition->setRange(-SimulatedGaugeBackend::MaxMagnitude / 100.0,
                           SimulatedGaugeBackend::MaxMagnitude / 100.0);
    spinPosition->setSuffix(tr(" mm"));
    spinPosition->setValue(gauge->position() / 100.0);

    btnMeasure = new QPushButton(tr("Measure"), this);
    btnPlug = new QPushButton(this);
    listReports = new QListWidget(this);

    auto* form = new QFormLayout;
    form->addRow(tr("Position:"), spinPosition);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnMeasure);
    buttons->addWidget(btnPlug);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(tr("Reports received (newest first):"), this));
    layout->addWidget(listReports);

    connect(btnMeasure, &QPushButton::clicked, this, &SimulatedGaugeWindow::measure);
    connect(btnPlug, &QPushButton::clicked, this, &SimulatedGaugeWindow::togglePlug);
    connect(gauge, &SimulatedGaugeBackend::pluggedChanged, this,
            &SimulatedGaugeWindow::showPlugState);
    connect(gauge, &SimulatedGaugeBackend::outputReportReceived, this,
            &SimulatedGaugeWindow::addReport);
    showPlugState(gauge->isPlugged());
    resize(320, 360);
}

void SimulatedGaugeWindow::measure()
{
    m_gauge->setPosition(int(std::lround(spinPosition->value() * 100.0)));
    m_gauge->measure();
}

void SimulatedGaugeWindow::togglePlug()
{
    m_gauge->setPlugged(!m_gauge->isPlugged());
}

void SimulatedGaugeWindow::showPlugState(bool plugged)
{
    btnPlug->setText(plugged ? tr("Unplug") : tr("Plug In"));
    btnMeasure->setEnabled(plugged);
}

QString SimulatedGaugeWindow::reportLine(const QString& time, const QString& hex, int count)
{
    const QString line = QStringLiteral("%1  %2").arg(time, hex);
    return count > 1 ? line + QStringLiteral("  ×%1").arg(count) : line;
}

// The connector polls ten times a second: a report equal to the newest line only counts up on
// that line, so the connect and zeroing reports stay in sight.
void SimulatedGaugeWindow::addReport(const QByteArray& report)
{
    const QString time = QTime::currentTime().toString(QStringLiteral("hh:mm:ss.zzz"));
    const QString hex = QString::fromLatin1(report.toHex(' '));
    if (QListWidgetItem* newest = listReports->item(0);
        newest && newest->data(ReportRole).toString() == hex) {
        const int count = newest->data(CountRole).toInt() + 1;
        newest->setData(CountRole, count);
        newest->setText(reportLine(time, hex, count));
        return;
    }
    auto* item = new QListWidgetItem(reportLine(time, hex, 1));
    item->setData(ReportRole, hex);
    item->setData(CountRole, 1);
    listReports->insertItem(0, item);
    while (listReports->count() > KeptReports)
        delete listReports->takeItem(listReports->count() - 1);
}

QRect SimulatedGaugeWindow::besideMainWindow(const QRect& mainFrame, const QSize& ownFrame,
                                             const QSize& ownMinimum, const QRect& available)
{
    constexpr int gap = 8;
    const int top =
        std::clamp(mainFrame.top(), available.top(),
                   std::max(available.top(), available.bottom() + 1 - ownFrame.height()));
    if (mainFrame.right() + gap + ownFrame.width() <= available.right() + 1)
        return {QPoint(mainFrame.right() + 1 + gap, top), ownFrame};
    if (mainFrame.left() - gap - ownFrame.width() >= available.left())
        return {QPoint(mainFrame.left() - gap - ownFrame.width(), top), ownFrame};
    const QSize small(ownFrame.width(), std::min(ownFrame.height(), ownMinimum.height()));
    return {QPoint(available.left(),
                   std::max(available.top(), available.bottom() + 1 - small.height())),
            small};
}

void SimulatedGaugeWindow::placeBeside(const QWidget* mainWindow)
{
    const QScreen* screen = mainWindow->screen();
    if (!screen)
        return;
    // Before it is shown the window has no frame of its own yet: the main window's tells how
    // much the window manager adds.
    const QSize decoration = mainWindow->frameGeometry().size() - mainWindow->geometry().size();
    const QSize ownFrame = (isVisible() ? frameGeometry().size() : size() + decoration);
    const QRect placed =
        besideMainWindow(mainWindow->frameGeometry(), ownFrame, minimumSizeHint() + decoration,
                         screen->availableGeometry());
    move(placed.topLeft());
    resize(placed.size() - decoration);
}
