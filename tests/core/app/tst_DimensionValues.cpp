#include "AlertRecorder.h"

#include "core/app/DimensionValues.h"

#include <QLocale>
#include <QSignalSpy>
#include <QTest>

class tst_DimensionValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void assignment_data();
    void assignment();
    void commaLocale_data();
    void commaLocale();
    void setValueAndClear();
    void toolsKeepTheirOwnValues();

private:
    void checkAssignments(DimensionValues& values, const QString& text, const QString& stored,
                          const QString& alert);
};

void tst_DimensionValues::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void tst_DimensionValues::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

// Each text goes into each of the three values, twice; the stored text, the alert and the signal
// (emitted once per assignment, after the check, even when emptied or unchanged) must agree.
void tst_DimensionValues::checkAssignments(DimensionValues& values, const QString& text,
                                           const QString& stored, const QString& alert)
{
    using Signal = void (DimensionValues::*)(const QString&);
    const Signal signalOf[] = {&DimensionValues::lengthChanged, &DimensionValues::widthChanged,
                               &DimensionValues::depthChanged};
    for (int slot = 0; slot < 3; ++slot) {
        const auto dimension = DimensionType(slot);
        for (int repeat = 0; repeat < 2; ++repeat) {
            QSignalSpy changed(&values, signalOf[slot]);
            QSignalSpy length(&values, &DimensionValues::lengthChanged);
            QSignalSpy width(&values, &DimensionValues::widthChanged);
            QSignalSpy depth(&values, &DimensionValues::depthChanged);
            AlertRecorder alerts;
            switch (dimension) {
            case DimensionType::length:
                values.setLength(text);
                break;
            case DimensionType::width:
                values.setWidth(text);
                break;
            case DimensionType::depth:
                values.setDepth(text);
                break;
            }
            QCOMPARE(values.value(dimension), stored);
            QCOMPARE(changed.count(), 1);
            QCOMPARE(changed.first().first().toString(), stored);
            QCOMPARE(length.count() + width.count() + depth.count(), 1);
            if (alert.isEmpty()) {
                QCOMPARE(alerts.count(), 0);
            } else {
                QCOMPARE(alerts.count(), 1);
                QCOMPARE(alerts.last().title, QString());
                QCOMPARE(alerts.last().message, alert);
                QCOMPARE(alerts.last().style, AlertStyle::Warning);
            }
        }
    }
}

void tst_DimensionValues::assignment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("alert");

    const QString numbersOnly = "Please insert number only!";
    const QString useDot = "Please use '.' as decimals!";
    QTest::newRow("whole") << "7"
                           << "7"
                           << "";
    QTest::newRow("decimal") << "6.50"
                             << "6.50"
                             << "";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("several points pass") << "1.2.3"
                                         << "1.2.3"
                                         << "";
    QTest::newRow("comma") << "12,5"
                           << "" << useDot;
    QTest::newRow("minus") << "-5"
                           << "" << numbersOnly;
    QTest::newRow("space") << "1 000"
                           << "" << numbersOnly;
    QTest::newRow("exponent") << "1e3"
                              << "" << numbersOnly;
    QTest::newRow("one wrong character loses the entry") << "12.3x"
                                                         << "" << numbersOnly;
}

void tst_DimensionValues::assignment()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, alert);
    DimensionValues values;
    QCOMPARE(values.decimalSeparator(), QStringLiteral("."));
    checkAssignments(values, text, stored, alert);
}

void tst_DimensionValues::commaLocale_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("separatorAlert");

    QTest::newRow("comma decimals") << "6,50"
                                    << "6,50" << false;
    QTest::newRow("point decimals") << "6.50"
                                    << "" << true;
    QTest::newRow("gauge reading shown with the locale's separator") << "12,34"
                                                                     << "12,34" << false;
}

void tst_DimensionValues::commaLocale()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(bool, separatorAlert);
    // The values take the locale's separator when they are created.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DimensionValues values;
    QCOMPARE(values.decimalSeparator(), QStringLiteral(","));
    checkAssignments(values, text, stored,
                     separatorAlert ? "Please use ',' as decimals!" : QString());
}

void tst_DimensionValues::setValueAndClear()
{
    DimensionValues values;
    QSignalSpy length(&values, &DimensionValues::lengthChanged);
    QSignalSpy width(&values, &DimensionValues::widthChanged);
    QSignalSpy depth(&values, &DimensionValues::depthChanged);

    // A reading entered for a dimension goes through the same rule.
    values.setValue(DimensionType::length, "8.1");
    values.setValue(DimensionType::width, "6.0");
    values.setValue(DimensionType::depth, "4.2");
    QCOMPARE((QStringList{values.length(), values.width(), values.depth()}),
             (QStringList{"8.1", "6.0", "4.2"}));
    QCOMPARE(length.count() + width.count() + depth.count(), 3);

    // Clear empties all three, one signal each, with the emptied text.
    values.clear();
    QCOMPARE((QStringList{values.length(), values.width(), values.depth()}),
             (QStringList{"", "", ""}));
    for (QSignalSpy* spy : {&length, &width, &depth}) {
        QCOMPARE(spy->count(), 2);
        QCOMPARE(spy->last().first().toString(), QString());
    }
}

void tst_DimensionValues::toolsKeepTheirOwnValues()
{
    DimensionValues weight;
    DimensionValues gemstone;
    QSignalSpy gemstoneWidth(&gemstone, &DimensionValues::widthChanged);
    weight.setWidth("5.5");
    QCOMPARE(gemstone.width(), QString());
    QCOMPARE(gemstoneWidth.count(), 0);
}

QTEST_GUILESS_MAIN(tst_DimensionValues)
#include "tst_DimensionValues.moc"
