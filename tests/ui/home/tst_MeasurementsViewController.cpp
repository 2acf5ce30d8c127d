#include "core/Global.h"
#include "device/HIDDeviceConnector.h"
#include "ui/home/MeasurementsDelegate.h"
#include "ui/home/MeasurementsViewController.h"
#include "ui/home/SMDeviceStatusViewController.h"
#include "device/SimulatedGaugeBackend.h"

#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTest>

Q_DECLARE_METATYPE(DimensionType)

namespace {

struct RecordingDelegate : MeasurementsDelegate
{
    struct Entry
    {
        DimensionType dimension;
        QString value;
    };
    QList<Entry> entries;
    int clears = 0;

    void measurementEntered(DimensionType dimension, const QString& value) override { entries.append({dimension, value}); }
    void clearMeasurements() override { ++clears; }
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

class tst_MeasurementsViewController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void showsReadingWithLocaleSeparator_data();
    void showsReadingWithLocaleSeparator();
    void enterMapsSelectionToDimension_data();
    void enterMapsSelectionToDimension();
    void enterWithoutDelegateDoesNothing();
    void enterKeyActsLikeEnterButton();
    void selectedFieldOnlyMovesWithinList_data();
    void selectedFieldOnlyMovesWithinList();
    void resetMakesCurrentPositionZero_data();
    void resetMakesCurrentPositionZero();
};

void tst_MeasurementsViewController::init()
{
    Global::shared().set_usb_device_reading(QStringLiteral("0.00"));
}

void tst_MeasurementsViewController::cleanup()
{
    HIDDeviceConnector::sharedInstance().disconnectDataToDevice();
    QLocale::setDefault(QLocale::c());
}

void tst_MeasurementsViewController::showsReadingWithLocaleSeparator_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("reading");
    QTest::addColumn<QString>("shown");
    QTest::newRow("dot locale") << QLocale(QLocale::English, QLocale::UnitedStates) << "12.34" << "12.34";
    QTest::newRow("comma locale") << QLocale(QLocale::German, QLocale::Germany) << "12.34" << "12,34";
    QTest::newRow("comma locale, negative") << QLocale(QLocale::French, QLocale::France) << "-0.05" << "-0,05";
}

void tst_MeasurementsViewController::showsReadingWithLocaleSeparator()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, reading);
    QFETCH(QString, shown);
    QLocale::setDefault(locale);
    MeasurementsViewController panel;
    QCOMPARE(panel.txtfMeasurementValue->text(), QStringLiteral("0.00")); // shown unchanged at load
    Global::shared().set_usb_device_reading(reading);
    QCOMPARE(panel.txtfMeasurementValue->text(), shown);

    // What Enter hands over is exactly what the user sees.
    RecordingDelegate delegate;
    panel.delegate = &delegate;
    panel.btnEnter->click();
    QCOMPARE(delegate.entries.size(), 1);
    QCOMPARE(delegate.entries.first().value, shown);
}

void tst_MeasurementsViewController::enterMapsSelectionToDimension_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QStringList>("list");
    QTest::addColumn<int>("selected");
    QTest::addColumn<DimensionType>("dimension");

    const QStringList straight{"Length", "Width", "Depth"};
    QTest::newRow("Cushion length") << "Cushion" << straight << 0 << DimensionType::length;
    QTest::newRow("Emerald depth") << "Emerald" << straight << 2 << DimensionType::depth;
    QTest::newRow("Oval max dia") << "Oval" << QStringList{"Max Dia.", "Min Dia.", "Depth"} << 0 << DimensionType::length;
    QTest::newRow("Oval min dia") << "Oval" << QStringList{"Max Dia.", "Min Dia.", "Depth"} << 1 << DimensionType::width;
    QTest::newRow("Round diameter") << "Round" << QStringList{"Diameter", "Depth"} << 0 << DimensionType::width;
    QTest::newRow("Round depth") << "Round" << QStringList{"Diameter", "Depth"} << 1 << DimensionType::depth;
    QTest::newRow("Round nothing selected") << "Round" << QStringList{"Diameter", "Depth"} << -1 << DimensionType::length;
    QTest::newRow("unknown shape") << "Trillion" << QStringList{} << -1 << DimensionType::length;
    QTest::newRow("no shape") << "" << QStringList{} << -1 << DimensionType::length;
}

void tst_MeasurementsViewController::enterMapsSelectionToDimension()
{
    QFETCH(QString, shape);
    QFETCH(QStringList, list);
    QFETCH(int, selected);
    QFETCH(DimensionType, dimension);

    MeasurementsViewController panel;
    RecordingDelegate delegate;
    panel.delegate = &delegate;
    if (list.isEmpty())
        QTest::ignoreMessage(QtInfoMsg, "unsupportabe shape");
    panel.setSelectedShape(shapeNamed(shape));
    QCOMPARE(items(panel.dropdownValues), list);
    QCOMPARE(panel.dropdownValues->currentIndex(), list.isEmpty() ? -1 : 0);

    panel.dropdownValues->setCurrentIndex(selected);
    Global::shared().set_usb_device_reading(QStringLiteral("3.21"));
    panel.enterAction();
    QCOMPARE(delegate.entries.size(), 1);
    QCOMPARE(delegate.entries.first().dimension, dimension);
    QCOMPARE(delegate.entries.first().value, QStringLiteral("3.21"));
    QCOMPARE(delegate.clears, 0);
}

void tst_MeasurementsViewController::enterWithoutDelegateDoesNothing()
{
    MeasurementsViewController panel;
    RecordingDelegate delegate;
    panel.delegate = &delegate;
    panel.delegate = nullptr;
    panel.btnEnter->click();
    QVERIFY(delegate.entries.isEmpty());
}

void tst_MeasurementsViewController::enterKeyActsLikeEnterButton()
{
    MeasurementsViewController panel;
    RecordingDelegate delegate;
    panel.delegate = &delegate;
    panel.setSelectedShape(Shape{4, "Oval", "Oval"});
    panel.dropdownValues->setCurrentIndex(1);
    QTest::keyClick(panel.dropdownValues, Qt::Key_Return);
    QTest::keyClick(&panel, Qt::Key_Enter);
    QCOMPARE(delegate.entries.size(), 2);
    QCOMPARE(delegate.entries.at(0).dimension, DimensionType::width);
    QCOMPARE(delegate.entries.at(1).dimension, DimensionType::width);
}

void tst_MeasurementsViewController::selectedFieldOnlyMovesWithinList_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("after");
    QTest::newRow("in range") << "Cushion" << 0 << 2 << 2;
    QTest::newRow("past a two-item list") << "Round" << 1 << 2 << 1;
    QTest::newRow("negative") << "Cushion" << 1 << -1 << 1;
    QTest::newRow("one past the end") << "Oval" << 0 << 3 << 0;
}

void tst_MeasurementsViewController::selectedFieldOnlyMovesWithinList()
{
    QFETCH(QString, shape);
    QFETCH(int, before);
    QFETCH(int, field);
    QFETCH(int, after);
    MeasurementsViewController panel;
    panel.setSelectedShape(shapeNamed(shape));
    panel.dropdownValues->setCurrentIndex(before);
    panel.setSelectedField(field);
    QCOMPARE(panel.selectedField(), std::optional<int>(field));
    QCOMPARE(panel.dropdownValues->currentIndex(), after);

    panel.setSelectedField(std::nullopt);
    QCOMPARE(panel.dropdownValues->currentIndex(), after);
}

void tst_MeasurementsViewController::resetMakesCurrentPositionZero_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("zero");
    QTest::addColumn<QString>("oneMore");
    QTest::newRow("dot locale") << QLocale(QLocale::English, QLocale::UnitedStates) << "12.34" << "0.00" << "1.00";
    QTest::newRow("comma locale") << QLocale(QLocale::German, QLocale::Germany) << "12,34" << "0,00" << "1,00";
}

void tst_MeasurementsViewController::resetMakesCurrentPositionZero()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, first);
    QFETCH(QString, zero);
    QFETCH(QString, oneMore);
    QLocale::setDefault(locale);

    auto& connector = HIDDeviceConnector::sharedInstance();
    connector.setBackend(std::make_unique<SimulatedGaugeBackend>());
    auto* gauge = qobject_cast<SimulatedGaugeBackend*>(connector.backend());
    QVERIFY(gauge);
    SMDeviceStatusViewController statusPanel; // turns each gauge report into the reading text
    MeasurementsViewController panel;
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

QTEST_MAIN(tst_MeasurementsViewController)
#include "tst_MeasurementsViewController.moc"
