#include "core/app/GaugeReading.h"

#include <QSignalSpy>
#include <QTest>

class tst_GaugeReading : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsAtZeroAndSignalsEveryAssignment();
};

void tst_GaugeReading::startsAtZeroAndSignalsEveryAssignment()
{
    GaugeReading reading;
    QCOMPARE(reading.text(), QStringLiteral("0.00"));
    QSignalSpy changed(&reading, &GaugeReading::changed);
    QStringList seenInside;
    connect(&reading, &GaugeReading::changed, this, [&] { seenInside << reading.text(); });

    // The same text twice is two readings: the panel shows each as it arrives.
    reading.setText("12.34");
    reading.setText("12.34");
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.at(1).at(0).toString(), QStringLiteral("12.34"));
    QCOMPARE(seenInside, (QStringList{"12.34", "12.34"}));
}

QTEST_GUILESS_MAIN(tst_GaugeReading)
#include "tst_GaugeReading.moc"
