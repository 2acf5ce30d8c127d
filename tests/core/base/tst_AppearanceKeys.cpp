#include "core/base/ColourFamily.h"
#include "core/base/OpticalPhenomenon.h"

#include <QObject>
#include <QTest>

// The keys files and the command line use for colour families and phenomena.
class tst_AppearanceKeys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void colourFromText_data();
    void colourFromText();
    void phenomenonFromText_data();
    void phenomenonFromText();
    void keysRoundTrip();
};

void tst_AppearanceKeys::colourFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("family"); // -1: none

    QTest::newRow("key") << "red" << int(ColourFamily::Red);
    QTest::newRow("any case, blanks") << "  MultiColoured " << int(ColourFamily::Multicoloured);
    QTest::newRow("colorless") << "Colorless" << int(ColourFamily::Colourless);
    QTest::newRow("gray") << "gray" << int(ColourFamily::Grey);
    QTest::newRow("unknown") << "mauve" << -1;
    QTest::newRow("empty") << "" << -1;
}

void tst_AppearanceKeys::colourFromText()
{
    QFETCH(QString, text);
    QFETCH(int, family);
    const std::optional<ColourFamily> parsed = colourFamilyFromKey(text);
    QCOMPARE(parsed ? int(*parsed) : -1, family);
}

void tst_AppearanceKeys::phenomenonFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("phenomenon"); // -1: none

    QTest::newRow("key") << "colour_change" << int(OpticalPhenomenon::ColourChange);
    QTest::newRow("blank") << "Play of colour" << int(OpticalPhenomenon::PlayOfColour);
    QTest::newRow("dash, color") << "COLOR-CHANGE" << int(OpticalPhenomenon::ColourChange);
    QTest::newRow("unknown") << "sheen" << -1;
}

void tst_AppearanceKeys::phenomenonFromText()
{
    QFETCH(QString, text);
    QFETCH(int, phenomenon);
    const std::optional<OpticalPhenomenon> parsed = opticalPhenomenonFromKey(text);
    QCOMPARE(parsed ? int(*parsed) : -1, phenomenon);
}

void tst_AppearanceKeys::keysRoundTrip()
{
    for (ColourFamily f : colourFamilies())
        QCOMPARE(colourFamilyFromKey(colourFamilyKey(f)), f);
    for (OpticalPhenomenon p : opticalPhenomena())
        QCOMPARE(opticalPhenomenonFromKey(opticalPhenomenonKey(p)), p);
    QCOMPARE(colourFamilyKeys({ColourFamily::Green, ColourFamily::Red}),
             QStringLiteral("green;red"));
    QCOMPARE(colourFamiliesFromKeys("green;RED;green"),
             (QList<ColourFamily>{ColourFamily::Green, ColourFamily::Red}));
    QVERIFY(!colourFamiliesFromKeys("green;mauve"));
    QVERIFY(!opticalPhenomenaFromKeys("asterism;sheen"));
}

QTEST_GUILESS_MAIN(tst_AppearanceKeys)

#include "tst_AppearanceKeys.moc"
