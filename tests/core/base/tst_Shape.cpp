#include "core/base/Shape.h"

#include <QObject>
#include <QTest>

#include <algorithm>
#include <climits>

class tst_Shape : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shapeListsHoldNineShapesInRawOrder();
    void fromRawValue_data();
    void fromRawValue();
    void labelsPerShape_data();
    void labelsPerShape();
    void unknownNamesAreNotLabelled_data();
    void unknownNamesAreNotLabelled();
    void detailViewWithoutShapeIsUnsupported();
};

void tst_Shape::shapeListsHoldNineShapesInRawOrder()
{
    const QStringList names{"Cushion", "Cabochon", "Heart",   "Marquise",   "Oval",
                            "Pear",    "Round",    "Emerald", "Rectangular"};
    const QList<Shape> weight = makeWeightShapes();
    const QList<Shape> gem = makeGemstoneShapes();
    QCOMPARE(weight.size(), names.size());
    QCOMPARE(gem.size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        QCOMPARE(weight[i], (Shape{i, names[i], names[i]}));
        QCOMPARE(gem[i], (Shape{i, names[i], "GE_" + names[i]}));
        // The row of a shape in its list is its id, which is also its ShapeType.
        QCOMPARE(shapeTypeFromRaw(weight[i].id).has_value(), true);
        QCOMPARE(shapeDisplayName(*shapeTypeFromRaw(weight[i].id)), names[i]);
    }
}

void tst_Shape::fromRawValue_data()
{
    QTest::addColumn<int>("raw");
    QTest::addColumn<int>("expected"); // -1: no shape type
    QTest::newRow("0 Cushion") << 0 << int(ShapeType::Cushion);
    QTest::newRow("6 Round") << 6 << int(ShapeType::Round);
    QTest::newRow("8 Rectangular") << 8 << int(ShapeType::Rectangular);
    QTest::newRow("9") << 9 << -1;
    QTest::newRow("-1") << -1 << -1;
    QTest::newRow("INT_MIN") << INT_MIN << -1;
    QTest::newRow("INT_MAX") << INT_MAX << -1;
}

void tst_Shape::fromRawValue()
{
    QFETCH(int, raw);
    QFETCH(int, expected);
    const std::optional<ShapeType> type = shapeTypeFromRaw(raw);
    QCOMPARE(type.has_value(), expected >= 0);
    if (type)
        QCOMPARE(int(*type), expected);
}

void tst_Shape::labelsPerShape_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("detail"); // length, width, depth labels
    QTest::addColumn<bool>("hideLengthRow");
    QTest::addColumn<QStringList>("sideMenu"); // length label, width-slot label
    QTest::addColumn<bool>("lengthEnabled");
    QTest::addColumn<QStringList>("readingPanel");

    const QStringList straight{"Length", "Width", "Depth"};
    for (const char* name :
         {"Cushion", "Cabochon", "Heart", "Marquise", "Pear", "Emerald", "Rectangular"})
        QTest::newRow(name) << QString(name) << straight << false << QStringList{"Length", "Width"}
                            << true << straight;
    const QStringList oval{"Max Dia.", "Min Dia.", "Depth"};
    QTest::newRow("Oval") << "Oval" << oval << false << QStringList{"Max Dia.", "Min Dia."} << true
                          << oval;
    QTest::newRow("Round") << "Round" << QStringList{"Length", "Diameter", "Depth"} << true
                           << QStringList{"Length", "Diameter"} << false
                           << QStringList{"Diameter", "Depth"};
}

void tst_Shape::labelsPerShape()
{
    QFETCH(QString, name);
    QFETCH(QStringList, detail);
    QFETCH(bool, hideLengthRow);
    QFETCH(QStringList, sideMenu);
    QFETCH(bool, lengthEnabled);
    QFETCH(QStringList, readingPanel);

    // Same answer whichever list the shape comes from: the rule reads the name only.
    for (const QList<Shape>& list : {makeWeightShapes(), makeGemstoneShapes()}) {
        const auto it =
            std::find_if(list.begin(), list.end(), [&](const Shape& s) { return s.name == name; });
        QVERIFY(it != list.end());
        const Shape shape = *it;

        const ShapeLabels::DetailView view = ShapeLabels::forDetailView(shape);
        QVERIFY(view.recognised);
        QCOMPARE((QStringList{view.length, view.width, view.depth}), detail);
        QCOMPARE(view.hideLengthRow, hideLengthRow);

        const ShapeLabels::SideMenu menu = ShapeLabels::forSideMenu(shape);
        QVERIFY(menu.recognised);
        QCOMPARE((QStringList{menu.lengthLabel, menu.widthLabel}), sideMenu);
        QCOMPARE(menu.lengthEnabled, lengthEnabled);

        QCOMPARE(ShapeLabels::forReadingPanel(shape), readingPanel);
    }
}

void tst_Shape::unknownNamesAreNotLabelled_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case") << "oval";
    QTest::newRow("upper case") << "ROUND";
    QTest::newRow("truncated name") << "Rectangula";
    QTest::newRow("trailing space") << "Heart ";
    QTest::newRow("empty") << "";
}

void tst_Shape::unknownNamesAreNotLabelled()
{
    QFETCH(QString, name);
    const Shape shape{4, name, name};
    QCOMPARE(shapeGroupForName(name), ShapeGroup::Unknown);

    QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    QVERIFY(!ShapeLabels::forDetailView(shape).recognised);
    QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    QVERIFY(!ShapeLabels::forSideMenu(shape).recognised);
    QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    QVERIFY(ShapeLabels::forReadingPanel(shape).isEmpty());
}

void tst_Shape::detailViewWithoutShapeIsUnsupported()
{
    QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    const ShapeLabels::DetailView view = ShapeLabels::forDetailView(std::nullopt);
    QVERIFY(!view.recognised);
    QVERIFY(!view.hideLengthRow);
}

QTEST_GUILESS_MAIN(tst_Shape)
#include "tst_Shape.moc"
