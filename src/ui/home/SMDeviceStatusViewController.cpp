#include "ui/home/SMDeviceStatusViewController.h"

#include "core/Global.h"
#include "core/NextTurn.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/NumericText.h"
#include "device/HIDDeviceConnector.h"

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
    lamp->setStyleSheet(QStringLiteral("background-color: %1; border-radius: %2px; border: 1px solid rgba(0,0,0,60);")
                            .arg(colour.name())
                            .arg(LampDiameter / 2));
}

const QColor LampRed(220, 53, 47);
const QColor LampGreen(52, 199, 89);

} // namespace

SMDeviceStatusViewController::SMDeviceStatusViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SMDeviceStatusViewController"));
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
    btnDisconnnect = makeButton(tr("Disconnect"), "btnDisconnnect");
    btnClearAll = makeButton(tr("Clear All"), "btnClearAll");
    btnReport = makeButton(tr("Report"), "btnReport");
    btnRecord2 = makeButton(tr("Record"), "btnRecord2");

    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(viewDeviceStatus);
    statusRow->addWidget(lblDeviceStatus);
    statusRow->addStretch();

    auto* buttons = new QGridLayout;
    buttons->addWidget(btnConnect, 0, 0);
    buttons->addWidget(btnDisconnnect, 0, 1);
    buttons->addWidget(btnClearAll, 1, 0);
    buttons->addWidget(btnReport, 1, 1);
    // Report and Record share a cell: a tool shows at most one of them.
    buttons->addWidget(btnRecord2, 1, 1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(statusRow);
    layout->addLayout(buttons);
    layout->addWidget(lblSpecification);

    connect(btnConnect, &QPushButton::clicked, this, &SMDeviceStatusViewController::connectAction);
    connect(btnDisconnnect, &QPushButton::clicked, this, &SMDeviceStatusViewController::disconnectAction);
    connect(btnClearAll, &QPushButton::clicked, this, &SMDeviceStatusViewController::clearAllAction);
    connect(btnReport, &QPushButton::clicked, this, &SMDeviceStatusViewController::downloadAction);
    connect(btnRecord2, &QPushButton::clicked, this, &SMDeviceStatusViewController::addRecord2);

    auto& center = NotificationCenter::defaultCenter();
    center.addObserver(this, NotificationNames::HIDDeviceConnected,
                       [this](const QVariant&) { showConnectedState(); });
    center.addObserver(this, NotificationNames::HIDDeviceDisconnected,
                       [this](const QVariant&) { showDisconnectedState(); });
    center.addObserver(this, NotificationNames::HIDDeviceDataReceived, [](const QVariant& object) {
        // Anything but a dictionary with a "data" text is not a reading.
        if (object.typeId() != QMetaType::QVariantMap)
            return;
        const QVariant data = object.toMap().value(QStringLiteral("data"));
        if (data.typeId() != QMetaType::QString)
            return;
        Global::shared().set_usb_device_reading(data.toString());
    });
}

void SMDeviceStatusViewController::showDisconnectedState()
{
    runOnNextTurn(this, [this] {
        setLampColour(viewDeviceStatus, LampRed);
        lblDeviceStatus->setText(tr("Disconnected"));
        Global::shared().set_usb_device_reading(QStringLiteral("0") + decimalSeparator + QStringLiteral("00"));
        btnConnect->setEnabled(true);
    });
}

void SMDeviceStatusViewController::showConnectedState()
{
    runOnNextTurn(this, [this] {
        setLampColour(viewDeviceStatus, LampGreen);
        lblDeviceStatus->setText(tr("Connected"));
        btnConnect->setEnabled(false);
    });
}

void SMDeviceStatusViewController::hideReportButton()
{
    runOnNextTurn(this, [this] {
        btnReport->setEnabled(false);
        btnReport->setHidden(true);
    });
}

void SMDeviceStatusViewController::showReportButton()
{
    runOnNextTurn(this, [this] {
        btnReport->setEnabled(true);
        btnReport->setHidden(false);
    });
}

void SMDeviceStatusViewController::unhideReportButton()
{
    runOnNextTurn(this, [this] { btnReport->setHidden(false); });
}

void SMDeviceStatusViewController::hideRecordButton()
{
    runOnNextTurn(this, [this] {
        btnRecord2->setHidden(true);
        btnRecord2->setEnabled(false);
    });
}

void SMDeviceStatusViewController::showRecordButton()
{
    runOnNextTurn(this, [this] {
        btnRecord2->setEnabled(true);
        btnRecord2->setHidden(false);
    });
}

void SMDeviceStatusViewController::connectAction()
{
    // The panel changes when the connector announces the connection, not here.
    HIDDeviceConnector::sharedInstance().connectDataToDevice();
}

void SMDeviceStatusViewController::disconnectAction()
{
    HIDDeviceConnector::sharedInstance().disconnectDataToDevice();
    showDisconnectedState();
}

void SMDeviceStatusViewController::clearAllAction()
{
    NotificationCenter::defaultCenter().post(NotificationNames::ClearAllFields);
}

void SMDeviceStatusViewController::downloadAction()
{
    NotificationCenter::defaultCenter().post(NotificationNames::AddReport);
}

void SMDeviceStatusViewController::addRecord2()
{
    NotificationCenter::defaultCenter().post(NotificationNames::AddReport2);
}
