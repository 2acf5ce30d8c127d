#include "core/base/RangeText.h"

#include <QTest>

#include <limits>

class tst_RangeText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firstPieceValueReadsTheFirstPiece_data();
    void firstPieceValueReadsTheFirstPiece();
};

void tst_RangeText::firstPieceValueReadsTheFirstPiece_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<double>("expected"); // NaN: no piece

    const double none = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("range") << "2.60-2.70" << 2.60;
    QTest::newRow("spaced range") << "4.60 - 4.80" << 4.60;
    QTest::newRow("spaces inside a number") << " 4. 6 0-5" << 4.60;
    QTest::newRow("single value") << "7" << 7.0;
    QTest::newRow("leading dash dropped") << "-2.6" << 2.6;
    QTest::newRow("doubled dash") << "2.6--2.7" << 2.6;
    QTest::newRow("not a number reads 0") << "x-3" << 0.0;
    QTest::newRow("too large") << "1e999-2" << std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << "" << none;
    QTest::newRow("dash and spaces only") << " - " << none;
}

// The same value as the first of the pieces, which the filters and the matching read.
void tst_RangeText::firstPieceValueReadsTheFirstPiece()
{
    QFETCH(QString, field);
    QFETCH(double, expected);

    const QStringList pieces = RangeText::pieces(field);
    const std::optional<double> value = RangeText::firstPieceValue(field);
    QCOMPARE(value.has_value(), !pieces.isEmpty());
    if (!value)
        return;
    QCOMPARE(*value, RangeText::pieceValue(pieces.first()));
    QCOMPARE(*value, expected);
}

QTEST_GUILESS_MAIN(tst_RangeText)
#include "tst_RangeText.moc"
