#include "core/app/GaugeReading.h"
#include "device/HIDDeviceConnector.h"
#include "device/SimulatedGaugeBackend.h"
#include "ui/home/AppContext.h"
#include "ui/home/GaugeStatusPanel.h"
#include "ui/home/ReadingPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

Q_DECLARE_METATYPE(DimensionType)

namespace {

// What one Enter handed over.
struct Entry
{
    DimensionType dimension;
    QString value;
};

QList<Entry> entries(const QSignalSpy& spy)
{
    QList<Entry> result;
    for (const QList<QVariant>& arguments : spy)
        result.append({arguments.at(0).value<DimensionType>(), arguments.at(1).toString()});
    return result;
}

// A reading panel with the pieces it needs; the connector has no gauge.
struct Panel
{
    GaugeReading reading;
    HIDDeviceConnector connector;
    ReadingPanel view{reading, connector};
    QSignalSpy entered{&view, &ReadingPanel::measurementEntered};
};

std::optional<Shape> shapeNamed(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    return Shape{0, name, name};
}

QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

} // namespace

class tst_ReadingPanel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void cleanup();
    void showsReadingWithLocaleSeparator_data();
    void showsReadingWithLocaleSeparator();
    void enterMapsSelectionToDimension_data();
    void enterMapsSelectionToDimension();
    void enterWithNothingToAssignToSaysSo_data();
    void enterWithNothingToAssignToSaysSo();
    void enterKeyActsLikeEnterButton();
    void selectDimensionPicksTheShapesEntry_data();
    void selectDimensionPicksTheShapesEntry();
    void resetMakesCurrentPositionZero_data();
    void resetMakesCurrentPositionZero();
};

void tst_ReadingPanel::cleanup()
{
    QLocale::setDefault(QLocale::c());
}

void tst_ReadingPanel::showsReadingWithLocaleSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("shown");
    QTest::newRow("dot locale") << QLocale(QLocale::English, QLocale::UnitedStates) << "12.34"
                                << "12.34";
    QTest::newRow("comma locale") << QLocale(QLocale::German, QLocale::Germany) << "12.34"
                                  << "12,34";
    QTest::newRow("comma locale, negative") << QLocale(QLocale::French, QLocale::France) << "-0.05"
                                            << "-0,05";
}

void tst_ReadingPanel::showsReadingWithLocaleSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, reading);
    QFETCH(QString, shown);
    QLocale::setDefault(locale);
    Panel panel;
    QCOMPARE(panel.view.txtfMeasurementValue->text(),
             QStringLiteral("0.00")); // shown unchanged at load
    panel.reading.setText(reading);
    QCOMPARE(panel.view.txtfMeasurementValue->text(), shown);

    // What Enter hands over is exactly what the user sees.
    panel.view.btnEnter->click();
    QCOMPARE(entries(panel.entered).size(), 1);
    QCOMPARE(entries(panel.entered).first().value, shown);
}

void tst_ReadingPanel::enterMapsSelectionToDimension_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selected");
    QTest::addColumn<DimensionType>("dimension");

    const QStringList straight{"Length", "Width", "Depth"};
    QTest::newRow("Cushion length") << "Cushion" << straight << 0 << DimensionType::length;
    QTest::newRow("Emerald depth") << "Emerald" << straight << 2 << DimensionType::depth;
    QTest::newRow("Oval max dia") << "Oval" << QStringList{"Max Dia.", "Min Dia.", "Depth"} << 0
                                  << DimensionType::length;
    QTest::newRow("Oval min dia") << "Oval" << QStringList{"Max Dia.", "Min Dia.", "Depth"} << 1
                                  << DimensionType::width;
    QTest::newRow("Round diameter")
        << "Round" << QStringList{"Diameter", "Depth"} << 0 << DimensionType::width;
    QTest::newRow("Round depth") << "Round" << QStringList{"Diameter", "Depth"} << 1
                                 << DimensionType::depth;
    QTest::newRow("Round nothing selected")
        << "Round" << QStringList{"Diameter", "Depth"} << -1 << DimensionType::length;
}

void tst_ReadingPanel::enterMapsSelectionToDimension()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QFETCH(DimensionType, dimension);

    Panel panel;
    panel.view.setSelectedShape(shapeNamed(shape));
    QCOMPARE(items(panel.view.dropdownValues), list);
    QCOMPARE(panel.view.dropdownValues->currentIndex(), 0);

    panel.view.dropdownValues->setCurrentIndex(selected);
    panel.reading.setText(QStringLiteral("3.21"));
    QCOMPARE(panel.view.selectedDimension(), dimension);
    panel.view.enterAction();
    QCOMPARE(entries(panel.entered).size(), 1);
    QCOMPARE(entries(panel.entered).first().dimension, dimension);
    QCOMPARE(entries(panel.entered).first().value, QStringLiteral("3.21"));
}

void tst_ReadingPanel::enterWithNothingToAssignToSaysSo_data()
{
    QTest::addColumn<QString>("shape");
    QTest::newRow("unknown shape") << "Trillion";
    QTest::newRow("no shape") << "";
}

void tst_ReadingPanel::enterWithNothingToAssignToSaysSo()
{
    QFETCH(QString, shape);
    Panel panel;
    panel.view.show();
    QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    panel.view.setSelectedShape(shapeNamed(shape));
    QCOMPARE(panel.view.dropdownValues->count(), 0);
    panel.reading.setText(QStringLiteral("3.21"));

    // Neither the button, the key nor Space hands the reading to a dimension nobody chose.
    panel.view.enterAction();
    QTest::keyClick(&panel.view, Qt::Key_Return);
    panel.view.spaceAction();
    QCOMPARE(panel.entered.count(), 0);
    QVERIFY(panel.view.lblNote->isVisible());
    QVERIFY(panel.view.lblNote->text().contains(QStringLiteral("Nothing to assign")));

    // A shape with dimensions takes the note away and Enter works again.
    panel.view.setSelectedShape(Shape{1, "Cushion", "Cushion"});
    QVERIFY(!panel.view.lblNote->isVisible());
    panel.view.enterAction();
    QCOMPARE(panel.entered.count(), 1);
}

void tst_ReadingPanel::enterKeyActsLikeEnterButton()
{
    Panel panel;
    panel.view.setSelectedShape(Shape{4, "Oval", "Oval"});
    panel.view.dropdownValues->setCurrentIndex(1);
    QTest::keyClick(panel.view.dropdownValues, Qt::Key_Return);
    QTest::keyClick(&panel.view, Qt::Key_Enter);
    QCOMPARE(entries(panel.entered).size(), 2);
    QCOMPARE(entries(panel.entered).at(0).dimension, DimensionType::width);
    // Each Enter moves the selection on: the second reading is the depth.
    QCOMPARE(entries(panel.entered).at(1).dimension, DimensionType::depth);

    // A disabled Enter button takes the key with it.
    panel.view.btnEnter->setEnabled(false);
    QTest::keyClick(&panel.view, Qt::Key_Enter);
    QCOMPARE(panel.entered.count(), 2);
}

void tst_ReadingPanel::selectDimensionPicksTheShapesEntry_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("before");
    QTest::addColumn<DimensionType>("dimension");
    QTest::addColumn<int>("after");
    QTest::newRow("Cushion length") << "Cushion" << 2 << DimensionType::length << 0;
    QTest::newRow("Cushion depth") << "Cushion" << 0 << DimensionType::depth << 2;
    QTest::newRow("Oval min dia") << "Oval" << 0 << DimensionType::width << 1;
    // The Round list has no length entry: Diameter is the width, Depth the depth.
    QTest::newRow("Round width") << "Round" << 1 << DimensionType::width << 0;
    QTest::newRow("Round depth") << "Round" << 0 << DimensionType::depth << 1;
    QTest::newRow("Round length") << "Round" << 1 << DimensionType::length << 0;
    QTest::newRow("unknown shape") << "Trillion" << -1 << DimensionType::depth << -1;
}

void tst_ReadingPanel::selectDimensionPicksTheShapesEntry()
{
    QFETCH(QString, shape);
    QFETCH(int, before);
    QFETCH(DimensionType, dimension);
    QFETCH(int, after);
    Panel panel;
    if (shape == QLatin1String("Trillion"))
        QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    panel.view.setSelectedShape(shapeNamed(shape));
    panel.view.dropdownValues->setCurrentIndex(before);
    panel.view.selectDimension(dimension);
    QCOMPARE(panel.view.dropdownValues->currentIndex(), after);
    QCOMPARE(panel.entered.count(), 0);
}

void tst_ReadingPanel::resetMakesCurrentPositionZero_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("oneMore");
    QTest::newRow("dot locale") << QLocale(QLocale::English, QLocale::UnitedStates) << "12.34"
                                << "0.00"
                                << "1.00";
    QTest::newRow("comma locale") << QLocale(QLocale::German, QLocale::Germany) << "12,34"
                                  << "0,00"
                                  << "1,00";
}

void tst_ReadingPanel::resetMakesCurrentPositionZero()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, first);
    QFETCH(QString, zero);
    QFETCH(QString, oneMore);
    QLocale::setDefault(locale);

    AppContext context;
    HIDDeviceConnector& connector = context.connector();
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    auto* gauge = qobject_cast<SimulatedGaugeBackend*>(connector.backend());
    QVERIFY(gauge);
    // The status panel turns each gauge report into the reading text.
    GaugeStatusPanel statusPanel(connector, context.events, context.reading);
    ReadingPanel panel(context.reading, connector);
    connector.connectDataToDevice();
    QVERIFY(connector.connectionStatus());

    gauge->setPosition(1234);
    gauge->measure();
    QTRY_COMPARE(panel.txtfMeasurementValue->text(), first);

    panel.btnReset->click();
    QCOMPARE(panel.txtfMeasurementValue->text(), first); // kept until the next reading
    gauge->measure();
    QTRY_COMPARE(panel.txtfMeasurementValue->text(), zero);

    gauge->setPosition(1334);
    gauge->measure();
    QTRY_COMPARE(panel.txtfMeasurementValue->text(), oneMore);
}

QTEST_MAIN(tst_ReadingPanel)
#include "tst_ReadingPanel.moc"
