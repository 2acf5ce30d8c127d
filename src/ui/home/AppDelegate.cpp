#include "ui/home/AppDelegate.h"

#include "core/app/LaunchOptions.h"
#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "device/monitors/ConsoleLine.h"
#include "device/monitors/DeviceListing.h"
#include "device/monitors/DeviceWatch.h"
#include "ui/home/AppContext.h"
#include "ui/home/SimulatedGaugeWindow.h"
#include "ui/home/WindowController.h"
#include "ui/widgets/MessageBoxAlert.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPalette>
#include <QStyleFactory>

#include <cstdio>

AppDelegate::AppDelegate(QApplication& app) : m_app(app)
{
    QApplication::setApplicationName(QStringLiteral("GemGauge"));
    QApplication::setOrganizationName(QStringLiteral("GemGauge"));
    QApplication::installTranslator(&m_plurals);
    applyLightAppearance(app);
    installMessageBoxAlerts();
    connect(&app, &QCoreApplication::aboutToQuit, this, &AppDelegate::applicationWillTerminate);
}

AppDelegate::~AppDelegate() = default;

void AppDelegate::applyLightAppearance(QApplication& app)
{
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QPalette light;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    light.setColor(QPalette::WindowText, Qt::black);
    light.setColor(QPalette::Base, Qt::white);
    light.setColor(QPalette::AlternateBase, QColor(245, 245, 245));
    light.setColor(QPalette::ToolTipBase, QColor(255, 255, 220));
    light.setColor(QPalette::ToolTipText, Qt::black);
    light.setColor(QPalette::Text, Qt::black);
    light.setColor(QPalette::PlaceholderText, QColor(128, 128, 128));
    light.setColor(QPalette::Button, QColor(240, 240, 240));
    light.setColor(QPalette::ButtonText, Qt::black);
    light.setColor(QPalette::BrightText, Qt::red);
    light.setColor(QPalette::Light, Qt::white);
    light.setColor(QPalette::Midlight, QColor(227, 227, 227));
    light.setColor(QPalette::Dark, QColor(160, 160, 160));
    light.setColor(QPalette::Mid, QColor(200, 200, 200));
    light.setColor(QPalette::Shadow, QColor(105, 105, 105));
    light.setColor(QPalette::Highlight, QColor(0, 120, 215));
    light.setColor(QPalette::HighlightedText, Qt::white);
    light.setColor(QPalette::Link, QColor(0, 0, 255));
    light.setColor(QPalette::Disabled, QPalette::WindowText, QColor(150, 150, 150));
    light.setColor(QPalette::Disabled, QPalette::Text, QColor(150, 150, 150));
    light.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(150, 150, 150));
    light.setColor(QPalette::Disabled, QPalette::Base, QColor(236, 236, 236));
    app.setPalette(light);
}

int AppDelegate::run()
{
    // The options main() has already checked; a program that runs the window itself (the kill
    // drills) may add options of its own, which are only noted.
    const LaunchOptions options = LaunchOptions::parse(m_app.arguments());
    if (!options.error.isEmpty())
        qInfo("%s", qPrintable(options.error));
    if (options.help) {
        std::fputs(qPrintable(LaunchOptions::helpText()), stdout);
        return 0;
    }
    // Handled before any window exists: the listing must also work where there is no display.
    if (options.listDevices) {
        const DeviceListing::Snapshot snapshot = DeviceListing::takeSnapshot();
        const int status = DeviceListing::printDeviceListing(snapshot);
        if (!options.watch)
            return status;
        // Runs until the process is interrupted.
        DeviceWatch watch;
        connect(&watch, &DeviceWatch::deviceChanged, &watch, &printConsoleLine);
        watch.start(snapshot);
        return m_app.exec();
    }

    m_context =
        std::make_unique<AppContext>(AppContext::SettingsFile{AppSettings::standardFilePath()});
    // Loaded before any screen exists, so every screen starts from the restored report. A demo
    // on the simulated gauge keeps its own book: it never mixes with real work.
    if (!options.noRecordBook && m_context->settings.recordBookEnabled())
        m_context->openRecordBook(RecordBook::defaultPath(options.simulatedGauge));
    // The register is a file of its own, kept whether or not the report is; opening it reads no
    // stone.
    m_context->openDefaultStoneRegister(options.simulatedGauge);
    m_window = std::make_unique<WindowController>(*m_context);
    m_window->show();

    if (options.simulatedGauge) {
        auto gauge = std::make_unique<SimulatedGaugeBackend>();
        // A tool window of the main one, so it stays in front of it and closes with it.
        auto* gaugeWindow = new SimulatedGaugeWindow(gauge.get(), m_window.get());
        m_context->connector().setBackend(std::move(gauge));
        gaugeWindow->placeBeside(m_window.get());
        gaugeWindow->show();
    }
    return m_app.exec();
}

void AppDelegate::applicationWillTerminate()
{
    if (m_context) {
        m_context->connector().applicationTerminated();
        // The quit prompt has had its answer (saved or discarded): nothing to restore next time.
        m_context->recordBook.endSession();
    }
}
