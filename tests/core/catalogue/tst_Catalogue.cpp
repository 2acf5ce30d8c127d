#include "core/catalogue/Catalogue.h"

#include "FixtureCatalogue.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QByteArray rubyFile =
    "header\n1,Ruby,4.00,3.97,4.05,3.97-4.05,1.76,1.76,1.77,9,9,9,Ruby,4.00\n";

bool writeFile(const QString& path, const QByteArray& content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

class tst_Catalogue : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheFileItWasGiven();
    void catalogueIsReadOnceAndKept();
};

void tst_Catalogue::readsTheFileItWasGiven()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("stones.csv");
    QVERIFY(writeFile(path, rubyFile));

    const Catalogue catalogue(path);
    QCOMPARE(stoneNames(catalogue.gemstones()), QStringList{"Ruby"});
    QCOMPARE(catalogue.gemstones().first().HardnessMax, QStringLiteral("9"));
}

// A catalogue that came out empty stays empty, even when the file appears later in the run; only
// an explicit replacement changes it.
void tst_Catalogue::catalogueIsReadOnceAndKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("allstone.csv");
    Catalogue catalogue(path);

    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("allstone.csv"));
    QVERIFY(catalogue.gemstones().isEmpty());

    QVERIFY(writeFile(path, rubyFile));
    QVERIFY(catalogue.gemstones().isEmpty());

    const QList<Gemstone> replacement{makeStone("Spinel")};
    catalogue.setGemstones(replacement);
    QCOMPARE(catalogue.gemstones(), replacement);
}

QTEST_GUILESS_MAIN(tst_Catalogue)
#include "tst_Catalogue.moc"
