// Recordings of gauges replayed through the real connector: each NAME.umockdev in the
// recordings folder (the devices, as umockdev-record writes them) with NAME.script (what went
// over the hidraw node, umockdev's script format) must still read as NAME.readings says, one
// reading per line. A gauge that misbehaved for a user becomes a regression test by dropping
// its recording there.
//
// Run with --record FOLDER, this program writes such a recording of the emulated gauge.
#include "EmulatedGauge.h"

#include "device/HIDDeviceConnector.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <string_view>

namespace {

// Script data is one line: bytes up to 32 and '^' are written as '^' and a printable letter.
QByteArray scriptText(const QByteArray& bytes)
{
    QByteArray text;
    for (const char c : bytes) {
        const auto byte = quint8(c);
        if (byte < 32) {
            text += '^';
            text += char(byte + 64);
        } else if (byte == '^')
            text += "^`";
        else
            text += c;
    }
    return text;
}

QByteArray scriptBytes(const QByteArray& text)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == '^' && i + 1 < text.size()) {
            const char next = text[++i];
            bytes += next == '`' ? '^' : char(next - 64);
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

// The data blocks of one operation in a script ('r': what the gauge sent, 'w': what the program
// wrote), in order. The recorder merges reads less than 10 ms apart into one block; the program
// polls every 0.1 s, so each block is one report.
QList<QByteArray> scriptBlocks(const QByteArray& script, char operation)
{
    QList<QByteArray> blocks;
    for (const QByteArray& line : script.split('\n')) {
        if (line.size() < 2 || line[0] != operation || line[1] != ' ')
            continue;
        const qsizetype data = line.indexOf(' ', 2);
        if (data > 0)
            blocks.append(scriptBytes(line.mid(data + 1)));
    }
    return blocks;
}

// The program's requests in the order of their kinds: report id 0 and the report, in hex, with
// repeats of one request merged, since how many polls or connect requests reach the gauge depends
// on timing.
QList<QByteArray> requestKinds(const QByteArray& written)
{
    constexpr int RequestSize = HIDDeviceConnector::ReportLength + 1;
    QList<QByteArray> kinds;
    for (qsizetype at = 0; at + RequestSize <= written.size(); at += RequestSize) {
        const QByteArray request = written.mid(at, RequestSize).toHex(' ');
        if (kinds.isEmpty() || kinds.last() != request)
            kinds.append(request);
    }
    return kinds;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Connects to the gauge through the real connector and collects what it reads from the queued
// reports; the gauge answers nothing once they are used up.
QStringList readingsThrough(EmulatedGauge& gauge)
{
    const int reports = gauge.queuedReports();
    HIDDeviceConnector connector;
    QSignalSpy received(&connector, &HIDDeviceConnector::readingReceived);
    connector.connectDataToDevice();
    // Bounded; a shortfall shows in the comparison.
    const bool complete = QTest::qWaitFor([&] { return received.count() >= reports; }, 10000);
    Q_UNUSED(complete);
    connector.disconnectDataToDevice();
    QStringList texts;
    for (const QList<QVariant>& reading : std::as_const(received))
        texts.append(reading.first().toString());
    return texts;
}

int record(const QString& folder)
{
    EmulatedGauge gauge;
    gauge.plug();
    // Positive, negative, the report after a negative one with its sign bit cleared, zero.
    for (const int hundredths : {1234, 605, -250})
        gauge.queuePosition(hundredths);
    gauge.queueReport(0xFA, 0x00);
    for (const int hundredths : {0, 32767, -1})
        gauge.queuePosition(hundredths);
    const QStringList readings = readingsThrough(gauge);

    QByteArray script = "# the emulated gauge answering polls\n";
    qint64 last = 0;
    for (const EmulatedGauge::Exchange& exchange : gauge.traffic()) {
        script += (exchange.fromGauge ? "r " : "w ") + QByteArray::number(exchange.atMs - last) +
                  ' ' + scriptText(exchange.bytes) + '\n';
        last = exchange.atMs;
    }
    const QDir dir(folder);
    QFile description(dir.filePath(QStringLiteral("emulated-gauge.umockdev")));
    QFile scriptFile(dir.filePath(QStringLiteral("emulated-gauge.script")));
    QFile readingsFile(dir.filePath(QStringLiteral("emulated-gauge.readings")));
    if (!description.open(QIODevice::WriteOnly) || !scriptFile.open(QIODevice::WriteOnly) ||
        !readingsFile.open(QIODevice::WriteOnly))
        return 1;
    description.write(gauge.description());
    scriptFile.write(script);
    readingsFile.write(readings.join(QLatin1Char('\n')).toUtf8() + '\n');
    return 0;
}

} // namespace

class tst_GaugeRecordingReplay : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void replaysAsRecorded_data();
    void replaysAsRecorded();
};

void tst_GaugeRecordingReplay::initTestCase()
{
    if (!EmulatedGauge::available())
        QFAIL("run this test inside umockdev-wrapper (CTest does)");
}

void tst_GaugeRecordingReplay::replaysAsRecorded_data()
{
    QTest::addColumn<QString>("base");
    const QDir dir(QStringLiteral(GEMGAUGE_GAUGE_RECORDINGS));
    const QStringList recordings = dir.entryList({QStringLiteral("*.umockdev")}, QDir::Files);
    QVERIFY2(!recordings.isEmpty(), qPrintable(dir.path()));
    for (const QString& name : recordings) {
        const QString base = dir.filePath(name.chopped(int(qstrlen(".umockdev"))));
        QTest::newRow(qPrintable(name)) << base;
    }
}

void tst_GaugeRecordingReplay::replaysAsRecorded()
{
    QFETCH(QString, base);
    const QByteArray description = readAll(base + QStringLiteral(".umockdev"));
    const QByteArray script = readAll(base + QStringLiteral(".script"));
    const QList<QByteArray> reports = scriptBlocks(script, 'r');
    const QStringList expected = QString::fromUtf8(readAll(base + QStringLiteral(".readings")))
                                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(!description.isEmpty());
    QVERIFY(!reports.isEmpty());

    EmulatedGauge gauge;
    gauge.plugRecorded(description);
    for (const QByteArray& report : reports)
        gauge.queueWholeReport(report);
    QCOMPARE(readingsThrough(gauge), expected);

    // The program still asks as it did when recorded, as far as the recording goes.
    const QList<QByteArray> recorded = requestKinds(scriptBlocks(script, 'w').join());
    const QList<QByteArray> asked = requestKinds(gauge.requests().join());
    const qsizetype common = std::min(recorded.size(), asked.size());
    QVERIFY(common > 0);
    QCOMPARE(asked.first(common), recorded.first(common));
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::string_view(argv[1]) == "--record")
        return record(QString::fromLocal8Bit(argv[2]));
    tst_GaugeRecordingReplay test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_GaugeRecordingReplay.moc"
