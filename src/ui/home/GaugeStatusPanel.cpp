#include "ui/home/GaugeStatusPanel.h"

#include "core/app/AppEvents.h"
#include "core/app/GaugeReading.h"
#include "core/base/NumericText.h"
#include "device/HIDDeviceConnector.h"
#include "ui/home/StatusPanelControls.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int LampDiameter = 14;

void setLampColour(QWidget* lamp, const QColor& colour)
{
    if (!lamp)
        return;
    lamp->setStyleSheet(
        QStringLiteral(
            "background-color: %1; border-radius: %2px; border: 1px solid rgba(0,0,0,60);")
            .arg(colour.name())
            .arg(LampDiameter / 2));
}

const QColor LampRed(220, 53, 47);
const QColor LampGreen(52, 199, 89);

} // namespace

GaugeStatusPanel::GaugeStatusPanel(HIDDeviceConnector& connector, AppEvents& events,
                                   GaugeReading& reading, QWidget* parent)
    : QWidget(parent), m_connector(connector), m_reading(reading)
{
    setObjectName(QStringLiteral("GaugeStatusPanel"));
    decimalSeparator = NumericText::localeDecimalSeparator();

    viewDeviceStatus = new QWidget(this);
    viewDeviceStatus->setObjectName(QStringLiteral("viewDeviceStatus"));
    viewDeviceStatus->setAttribute(Qt::WA_StyledBackground);
    viewDeviceStatus->setFixedSize(LampDiameter, LampDiameter);
    setLampColour(viewDeviceStatus, LampRed);

    lblDeviceStatus = new QLabel(tr("Disconnected"), this);
    lblDeviceStatus->setObjectName(QStringLiteral("lblDeviceStatus"));
    QFont statusFont = lblDeviceStatus->font();
    statusFont.setBold(true);
    lblDeviceStatus->setFont(statusFont);

    lblSpecification = new QLabel(tr("Gemstone Specification"), this);
    lblSpecification->setObjectName(QStringLiteral("lblSpecification"));

    auto makeButton = [this](const QString& title, const char* name) {
        auto* button = new QPushButton(title, this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAutoDefault(false);
        return button;
    };
    btnConnect = makeButton(tr("Connect"), "btnConnect");
    btnDisconnect = makeButton(tr("Disconnect"), "btnDisconnect");
    btnClearAll = makeButton(tr("Clear All"), "btnClearAll");
    btnReport = makeButton(tr("Report"), "btnReport");
    btnRecord = makeButton(tr("Record"), "btnRecord");

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(viewDeviceStatus);
    statusRow->addWidget(lblDeviceStatus);
    statusRow->addStretch();

    auto* buttons = new QGridLayout;
    buttons->addWidget(btnConnect, 0, 0);
    buttons->addWidget(btnDisconnect, 0, 1);
    buttons->addWidget(btnClearAll, 1, 0);
    buttons->addWidget(btnReport, 1, 1);
    // Report and Record share a cell: a tool shows at most one of them.
    buttons->addWidget(btnRecord, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statusRow);
    layout->addLayout(buttons);
    layout->addWidget(lblSpecification);

    // The panel changes when the connector announces the connection, not on the click.
    connect(btnConnect, &QPushButton::clicked, this, [this] { m_connector.connectDataToDevice(); });
    connect(btnDisconnect, &QPushButton::clicked, this, &GaugeStatusPanel::disconnectAction);
    connect(btnClearAll, &QPushButton::clicked, &events, &AppEvents::clearAllRequested);
    connect(btnReport, &QPushButton::clicked, &events, &AppEvents::weightRecordRequested);
    connect(btnRecord, &QPushButton::clicked, &events, [this, &events] {
        if (m_recordIdentifies)
            Q_EMIT events.identifyRecordRequested();
        else
            Q_EMIT events.gemstoneRecordRequested();
    });

    connect(&events, &AppEvents::gaugeConnected, this, &GaugeStatusPanel::showConnectedState);
    connect(&events, &AppEvents::gaugeDisconnected, this, &GaugeStatusPanel::showDisconnectedState);
    connect(&events, &AppEvents::gaugeReadingReceived, this,
            [this](const QString& text) { m_reading.setText(text); });
}

void GaugeStatusPanel::showDisconnectedState()
{
    setLampColour(viewDeviceStatus, LampRed);
    lblDeviceStatus->setText(tr("Disconnected"));
    m_reading.setText(QStringLiteral("0") + decimalSeparator + QStringLiteral("00"));
}

void GaugeStatusPanel::showConnectedState()
{
    setLampColour(viewDeviceStatus, LampGreen);
    lblDeviceStatus->setText(tr("Connected"));
}

void GaugeStatusPanel::setControls(const StatusPanelControls& controls)
{
    btnConnect->setEnabled(controls.connectEnabled);
    btnDisconnect->setEnabled(controls.disconnectEnabled);
    btnClearAll->setEnabled(controls.clearAllEnabled);
    btnReport->setHidden(!controls.reportVisible);
    btnReport->setEnabled(controls.reportEnabled);
    btnRecord->setHidden(!controls.recordVisible);
    btnRecord->setEnabled(controls.recordEnabled);
    m_recordIdentifies = controls.recordIdentifies;
}

void GaugeStatusPanel::setSpecificationCaption(const QString& caption)
{
    lblSpecification->setText(caption);
}

void GaugeStatusPanel::disconnectAction()
{
    m_connector.disconnectDataToDevice();
    // Also when nothing was connected: the panel then shows the disconnected state all the same.
    showDisconnectedState();
}
