/*
 * Builds a throwaway sysfs layout in a temporary directory for the serial-port tests. The
 * constructor lays down class/tty and a USB root hub; addDevice writes attribute files, addPort
 * and addVirtualTerminal link tty class entries to device directories, and removePort unlinks a
 * class entry to mimic an unplug. root() is the path handed to the monitors, and everything is
 * deleted with the object.
 */
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

// A small sysfs tree: devices under devices/, each port's class entry a relative symlink into
// it and its "device" link pointing back up to the device, as the kernel lays them out.
class SysfsTree
{
public:
    // Root hub path under devices/; the adapters are added below it as its children.
    static inline const QString Usb1 = QStringLiteral("pci0000:00/0000:00:14.0/usb1");

    SysfsTree()
    {
        mkdir(QStringLiteral("class/tty"));
        addDevice(Usb1, {{"idVendor", "1d6b"},
                         {"idProduct", "0002"},
                         {"product", "xHCI Host Controller"},
                         {"manufacturer", "Linux"},
                         {"serial", "0000:00:14.0"}});
    }

    QString root() const { return m_dir.path(); }

    // Each attribute becomes a file holding its value plus a newline, as sysfs reads return; an
    // empty list only creates the directory.
    void addDevice(const QString& devicePath, const QList<std::pair<QString, QString>>& attributes)
    {
        const QString dir = QStringLiteral("devices/") + devicePath;
        mkdir(dir);
        for (const auto& [name, value] : attributes)
            write(dir + QLatin1Char('/') + name, value);
    }

    // A port named name whose device is devicePath; uartType writes the serial-core "type".
    void addPort(const QString& name, const QString& devicePath,
                 const QString& uartType = QString())
    {
        const QString ttyDir = QStringLiteral("devices/%1/tty/%2").arg(devicePath, name);
        mkdir(ttyDir);
        // From devices/<devicePath>/tty/<name>/device, three levels up is the parent of the
        // device's last component, so for pnp0/00:01 the link ../../../00:01 resolves to
        // devices/pnp0/00:01.
        QVERIFY(QFile::link(QStringLiteral("../../../") + QFileInfo(devicePath).fileName(),
                            path(ttyDir + "/device")));
        if (!uartType.isEmpty())
            write(ttyDir + QStringLiteral("/type"), uartType);
        // From class/tty/<name>, two levels up is the root, then down into the tty directory.
        QVERIFY(QFile::link(QStringLiteral("../../") + ttyDir,
                            path(QStringLiteral("class/tty/") + name)));
    }

    void addVirtualTerminal(const QString& name)
    {
        const QString ttyDir = QStringLiteral("devices/virtual/tty/") + name;
        mkdir(ttyDir);
        QVERIFY(QFile::link(QStringLiteral("../../") + ttyDir,
                            path(QStringLiteral("class/tty/") + name)));
    }

    // Only the class entry goes; the device directory and its attributes stay.
    void removePort(const QString& name)
    {
        QVERIFY(QFile::remove(path(QStringLiteral("class/tty/") + name)));
    }

    void addUsbSerialAdapter()
    {
        addDevice(Usb1 + QStringLiteral("/1-1"), {{"idVendor", "0403"},
                                                  {"idProduct", "6001"},
                                                  {"product", "FT232R USB UART"},
                                                  {"manufacturer", "FTDI"},
                                                  {"serial", "A10K1234"}});
        addDevice(Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB0"), {});
        addPort(QStringLiteral("ttyUSB0"), Usb1 + QStringLiteral("/1-1/1-1:1.0/ttyUSB0"));
    }

    // A motherboard UART (type 4, a 16550A) with no USB device above it.
    void addBuiltInPort()
    {
        addDevice(QStringLiteral("pnp0/00:01"), {});
        addPort(QStringLiteral("ttyS0"), QStringLiteral("pnp0/00:01"), QStringLiteral("4"));
    }

private:
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    // A failing QVERIFY here returns only from this helper; the test is marked failed but the
    // caller keeps going.
    void mkdir(const QString& relative) { QVERIFY(QDir(m_dir.path()).mkpath(relative)); }
    void write(const QString& relative, const QString& value)
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(value.toUtf8() + '\n');
    }

    // Removed with its contents when the tree is destroyed, so each test starts from a fresh tree.
    QTemporaryDir m_dir;
};
