// Report files in places that refuse them: a save that cannot be written must say so and leave
// any previous file as it was; an import of a file that is gone must fail without a result.
#include "FileSizeCap.h"
#include "core/report/RecordListModel.h"
#include "core/report/ReportFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QString reportText(int records)
{
    QList<RecordPtr> list;
    for (int i = 0; i < records; ++i) {
        auto record = RecordPtr::create();
        record->setStoneName(QStringLiteral("Sapphire"));
        record->setWeight(QString::number(i));
        list.append(record);
    }
    return ReportFile::makeCSVText(list, RecordListModel::columnTitles(), std::nullopt,
                                   QStringLiteral(","));
}

} // namespace

class tst_ReportFileDrills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saveRefused_data();
    void saveRefused();
    void importOfVanishedFile_data();
    void importOfVanishedFile();
};

void tst_ReportFileDrills::saveRefused_data()
{
    QTest::addColumn<QString>("where"); // "full", or a path below the fixture folder
    QTest::newRow("disk full") << "full";
    QTest::newRow("parent is a file") << "afile/report.csv";
    QTest::newRow("folder in the way") << "afolder";
    QTest::newRow("missing folder") << "nowhere/report.csv";
}

void tst_ReportFileDrills::saveRefused()
{
    QFETCH(QString, where);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile file(dir.filePath("afile"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir("afolder"));

    // A report saved earlier at the same place must survive the failed save.
    const QString path = dir.filePath(where == "full" ? QStringLiteral("report.csv") : where);
    const QByteArray previous = reportText(2).toUtf8();
    if (where == "full") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(previous), previous.size());
    }

    ReportFile::SaveResult result;
    {
        FileSizeCap cap(where == "full" ? 4096 : RLIM_INFINITY);
        QVERIFY(cap.active());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".+"));
        result = ReportFile::saveCSV(path, reportText(5000));
    }
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());

    if (where == "full") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), previous);
    }
    // No half-written file or temporary left beside it.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(),
             where == "full" ? 2 : 1);
}

void tst_ReportFileDrills::importOfVanishedFile_data()
{
    QTest::addColumn<QString>("replacement"); // what is at the path when the read starts
    QTest::newRow("deleted") << "";
    QTest::newRow("replaced by a folder") << "folder";
}

void tst_ReportFileDrills::importOfVanishedFile()
{
    QFETCH(QString, replacement);
    QTemporaryDir dir;
    const QString path = dir.filePath("report.csv");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(reportText(3).toUtf8());
    }
    // Picked in the dialog, then gone before the read.
    QVERIFY(QFile::remove(path));
    if (replacement == "folder")
        QVERIFY(QDir().mkdir(path));

    // Noted on the console; the caller tells the user.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression(".+"));
    const ReportFile::ImportResult result =
        ReportFile::importCSV(path, RecordListModel::columnTitles(), QStringLiteral(","));
    QVERIFY(!result.ok);
    QVERIFY(!result.error.isEmpty());
    QVERIFY(result.records.isEmpty());
}

QTEST_GUILESS_MAIN(tst_ReportFileDrills)
#include "tst_ReportFileDrills.moc"
