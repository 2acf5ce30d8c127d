#include "EmissionLog.h"

#include "device/monitors/USBDeviceMonitor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QString>)

class tst_USBDeviceMonitor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void productNameComesFromSysfs_data()
    {
        QTest::addColumn<int>("bus");
        QTest::addColumn<QList<int>>("ports");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::newRow("root hub") << 1 << QList<int>{}
                                  << std::optional<QString>(QStringLiteral("xHCI Host Controller"));
        QTest::newRow("behind a hub")
            << 1 << QList<int>{2, 4} << std::optional<QString>(QStringLiteral("Digital Gauge"));
        QTest::newRow("no product string") << 1 << QList<int>{3} << std::optional<QString>();
        QTest::newRow("unknown device") << 2 << QList<int>{1} << std::optional<QString>();
    }

    void productNameComesFromSysfs()
    {
        QFETCH(int, bus);
        QFETCH(QList<int>, ports);
        QFETCH(std::optional<QString>, name);

        QTemporaryDir root;
        const QDir devices(root.filePath(QStringLiteral("bus/usb/devices")));
        const QList<std::pair<QString, QString>> products{{"usb1", "xHCI Host Controller"},
                                                          {"1-2.4", "Digital Gauge"}};
        for (const auto& [device, product] : products) {
            QVERIFY(devices.mkpath(device));
            QFile file(devices.filePath(device + QStringLiteral("/product")));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(product.toUtf8() + '\n');
        }
        QVERIFY(devices.mkpath(QStringLiteral("1-3")));

        QCOMPARE(USBDeviceMonitor::productName(bus, ports, root.path()), name);
    }

    void startsAndStopsWithoutDevicesOrPermission()
    {
        EmissionLog log;
        // Two pairs, each watched on its own.
        USBDeviceMonitor monitor({{0x04D8, 0xFDFA}, {0x0403, 0x6001}});
        connect(&monitor, &USBDeviceMonitor::deviceAdded,
                [&log](const USBDevice& d) { log.append(d.name); });
        connect(&monitor, &USBDeviceMonitor::deviceRemoved,
                [&log](quint64) { log.append(QString()); });
        for (int round = 0; round < 2; ++round) {
            monitor.start();
            QTest::qWait(300); // lets the loop report the devices present
            monitor.stop();
            QVERIFY(!monitor.isRunning());
        }
        for (const EmissionLog::Entry& entry : log.entries())
            QVERIFY(entry.thread != QThread::currentThread());
    }
};

QTEST_GUILESS_MAIN(tst_USBDeviceMonitor)
#include "tst_USBDeviceMonitor.moc"
