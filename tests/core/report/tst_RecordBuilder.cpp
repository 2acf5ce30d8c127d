/*
 * Checks RecordBuilder from the outside: hasRequiredFields decides whether a RecordInput plus the
 * tool's own texts is complete, and build turns the input into a record whose dimension texts go
 * to slots chosen by the shape. Each case starts from filledInput and empties or removes a single
 * piece, so a failure points at that one field.
 */
#include "core/report/RecordBuilder.h"

#include <QTest>

namespace {

// An oval 8 x 6 x 4 mm of 1.5 ct: every text filled.
RecordInput filledInput(const QString& shapeName = QStringLiteral("Oval"))
{
    RecordInput input;
    input.id = QStringLiteral("10");
    input.stoneName = QStringLiteral("Beryl");
    // Both text members of the Shape get the same name, so whichever one the builder reads, the
    // name given by the test decides the shape group.
    input.shape = Shape{0, shapeName, shapeName};
    input.length = QStringLiteral("8");
    input.width = QStringLiteral("6");
    input.depth = QStringLiteral("4");
    input.weight = QStringLiteral("1.5");
    return input;
}

} // namespace

class tst_RecordBuilder : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void requiredFields_data();
    void requiredFields();
    void dimensionsByShapeGroup_data();
    void dimensionsByShapeGroup();
    void unknownShapeFillsNoSlot();
};

void tst_RecordBuilder::requiredFields_data()
{
    QTest::addColumn<QString>("emptied"); // the text emptied before the check
    // Whether the length text takes part at all; false stands for a locked length slot.
    QTest::addColumn<bool>("lengthUsed");
    QTest::addColumn<bool>("complete");

    QTest::newRow("all filled") << "" << true << true;
    QTest::newRow("length") << "length" << true << false;
    // With lengthUsed false an empty length no longer makes the input incomplete, while an empty
    // width still does, as the row after next shows.
    QTest::newRow("length of a locked slot") << "length" << false << true;
    QTest::newRow("width") << "width" << true << false;
    QTest::newRow("width, length locked") << "width" << false << false;
    QTest::newRow("depth") << "depth" << true << false;
    QTest::newRow("weight") << "weight" << true << false;
    QTest::newRow("tool's own text") << "extra" << true << false;
    // Names and ids are the tools' business: the weight tool records a stone-less catalogue.
    QTest::newRow("stone name") << "stoneName" << true << true;
}

void tst_RecordBuilder::requiredFields()
{
    QFETCH(QString, emptied);
    QFETCH(bool, lengthUsed);
    QFETCH(bool, complete);

    RecordInput input = filledInput();
    input.lengthUsed = lengthUsed;
    // The one tool text passed to hasRequiredFields; the "extra" row empties it.
    QString extra = QStringLiteral("5000");
    if (emptied == "length")
        input.length.clear();
    else if (emptied == "width")
        input.width.clear();
    else if (emptied == "depth")
        input.depth.clear();
    else if (emptied == "weight")
        input.weight.clear();
    else if (emptied == "extra")
        extra.clear();
    else if (emptied == "stoneName")
        input.stoneName.reset();
    // The stone name is reset to absent rather than cleared, and the input still counts as
    // complete.
    QCOMPARE(RecordBuilder::hasRequiredFields(input, {extra}), complete);
}

void tst_RecordBuilder::dimensionsByShapeGroup_data()
{
    QTest::addColumn<QString>("shape");
    // length, width, maxDia, minDia, diameter; "-" for an absent field.
    QTest::addColumn<QStringList>("fields");

    QTest::newRow("straight") << "Emerald" << QStringList{"8", "6", "-", "-", "-"};
    QTest::newRow("oval") << "Oval" << QStringList{"-", "-", "8", "6", "-"};
    QTest::newRow("round") << "Round" << QStringList{"-", "-", "-", "-", "6"};
}

void tst_RecordBuilder::dimensionsByShapeGroup()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, fields);

    // Following the table above, the 8 and 6 go to length and width for Emerald and to maxDia and
    // minDia for Oval, while for Round only the 6 becomes the diameter.
    const RecordPtr record = RecordBuilder::build(filledInput(shape));
    // Absent slots print as "-", so all five slots compare as one list.
    const auto text = [](const std::optional<QString>& v) {
        return v.value_or(QStringLiteral("-"));
    };
    QCOMPARE((QStringList{text(record->length()), text(record->width()), text(record->maxDia()),
                          text(record->minDia()), text(record->diameter())}),
             fields);
    // Fields that do not depend on the shape group pass through unchanged for every shape.
    QCOMPARE((QStringList{text(record->id()), text(record->stoneName()), text(record->shape()),
                          text(record->depth()), text(record->weight())}),
             (QStringList{"10", "Beryl", shape, "4", "1.5"}));
}

void tst_RecordBuilder::unknownShapeFillsNoSlot()
{
    RecordInput input = filledInput();
    input.shape.reset();
    input.id.reset();
    // Building without a shape logs this info message; ignoreMessage keeps it out of the output
    // and fails the test if it never comes.
    QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    const RecordPtr record = RecordBuilder::build(input);
    QVERIFY(!record->id() && !record->shape());
    QVERIFY(!record->length() && !record->width() && !record->maxDia() && !record->minDia() &&
            !record->diameter());
    // Depth is not a shape-bound slot, so it is kept even when no dimension slot is filled.
    QCOMPARE(record->depth(), std::optional<QString>("4"));
}

// The tests need no GUI, so only a QCoreApplication is created.
QTEST_GUILESS_MAIN(tst_RecordBuilder)
#include "tst_RecordBuilder.moc"
