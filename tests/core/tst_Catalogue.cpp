/*
 * Checks that the shared AppData reads its gemstone catalogue only once. A first read with no file
 * at the path gives an empty list and an info message naming the file. Later reads keep that empty
 * list even after the file is written, and setCataloguePath then reports false. Only
 * replaceGemstonesForTesting changes the list after that.
 */
#include "core/AppData.h"

#include <QFile>
#include <QObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

class tst_AppData : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogueIsReadOnceAndKept();
};

// A catalogue that came out empty stays empty, even when the file appears later in the run.
void tst_AppData::catalogueIsReadOnceAndKept()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("allstone.csv");
    AppData& data = AppData::shared();
    QVERIFY(data.setCataloguePath(path));

    // QTest fails the test if no info message matching the file name is emitted during the first
    // read.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("allstone.csv"));
    QVERIFY(data.gemstones().isEmpty());

    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("header\n1,Ruby,4.00,3.97,4.05,3.97-4.05,1.76,1.76,1.77,9,9,9,Ruby,4.00\n");
    file.close();
    QVERIFY(data.gemstones().isEmpty());
    // The path is refused after the first read, even when it is the same path.
    QVERIFY(!data.setCataloguePath(path));

    Gemstone spinel;
    spinel.StoneName = "Spinel";
    const QList<Gemstone> replacement{spinel};
    data.replaceGemstonesForTesting(replacement);
    QCOMPARE(data.gemstones(), replacement);
}

QTEST_GUILESS_MAIN(tst_AppData)
#include "tst_Catalogue.moc"
