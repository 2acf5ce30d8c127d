#include "core/estimate/MeasurementWarnings.h"

#include <QObject>
#include <QTest>

class tst_MeasurementWarnings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dimensions_data();
    void dimensions();
    void sg_data();
    void sg();
};

void tst_MeasurementWarnings::dimensions_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<double>("length");
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("depth");
    QTest::addColumn<QStringList>("notes");

    const int round = int(ShapeType::Round);
    const int pear = int(ShapeType::Pear);
    QTest::newRow("textbook round") << round << 0.0 << 6.5 << 3.9 << QStringList{};
    QTest::newRow("depth 1.5 x width") << pear << 9.0 << 6.0 << 9.0 << QStringList{};
    QTest::newRow("round 6.5 wide, 50 deep")
        << round << 0.0 << 6.5 << 50.0
        << QStringList{"The depth 50.00 mm is more than 1.5 times the width 6.50 mm: no cut stone "
                       "is that deep. Check the measurements."};
    QTest::newRow("length for a round")
        << round << 7.0 << 6.5 << 3.9 << QStringList{"A Round has no length: 7.00 mm was ignored."};
    QTest::newRow("100 mm is still a stone") << pear << 100.0 << 60.0 << 40.0 << QStringList{};
    QTest::newRow("over 100 mm")
        << pear << 120.0 << 60.0 << 40.0
        << QStringList{"A dimension of 120.00 mm is larger than any cut stone the estimate is made "
                       "for (100 mm). Check the measurements."};
    QTest::newRow("a round's length is not measured")
        << round << 150.0 << 6.5 << 3.9
        << QStringList{"A Round has no length: 150.00 mm was ignored."};
}

void tst_MeasurementWarnings::dimensions()
{
    QFETCH(int, shape);
    QFETCH(double, length);
    QFETCH(double, width);
    QFETCH(double, depth);
    QFETCH(QStringList, notes);
    QCOMPARE(MeasurementWarnings::forDimensions(shapeTypeFromRaw(shape), length, width, depth),
             notes);
}

void tst_MeasurementWarnings::sg_data()
{
    QTest::addColumn<double>("sg");
    QTest::addColumn<bool>("warned");
    QTest::newRow("diamond") << 3.52 << false;
    QTest::newRow("1.00") << 1.0 << false;
    QTest::newRow("8.00") << 8.0 << false;
    QTest::newRow("0.31") << 0.31 << true;
    QTest::newRow("12.4") << 12.4 << true;
}

void tst_MeasurementWarnings::sg()
{
    QFETCH(double, sg);
    QFETCH(bool, warned);
    const QStringList notes = MeasurementWarnings::forSg(sg);
    QCOMPARE(notes.size(), warned ? 1 : 0);
    if (warned)
        QVERIFY(notes.first().startsWith(
            QStringLiteral("An S.G. of %1 is outside").arg(QString::number(sg, 'f', 2))));
}

QTEST_GUILESS_MAIN(tst_MeasurementWarnings)
#include "tst_MeasurementWarnings.moc"
