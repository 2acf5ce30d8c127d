// The report screen when the disk says no: a refused save keeps every record (still unsaved)
// and tells the user; an import of a file that vanished after it was picked changes nothing.
#include "AlertRecorder.h"
#include "FileSizeCap.h"
#include "core/app/AppEvents.h"
#include "core/app/DimensionValues.h"
#include "ui/report/ReportScreen.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

namespace {

QList<RecordPtr> threeRecords()
{
    QList<RecordPtr> records;
    for (const char* name : {"Ruby", "Sapphire", "Spinel"}) {
        auto record = RecordPtr::create();
        record->setStoneName(QString::fromLatin1(name));
        record->setShape(QStringLiteral("Oval"));
        record->setWeight(QStringLiteral("1.25"));
        records.append(record);
    }
    return records;
}

} // namespace

class tst_ReportScreenDrills : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void refusedSaveKeepsTheReport_data();
    void refusedSaveKeepsTheReport();
    void vanishedImportChangesNothing_data();
    void vanishedImportChangesNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    AppEvents m_events;
    DimensionValues m_dimensions;
    std::unique_ptr<RecordListModel> m_list;
    std::unique_ptr<ReportScreen> m_screen;
    QList<RecordPtr> m_records;
};

void tst_ReportScreenDrills::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    {
        QFile file(m_dir->filePath("afile"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(m_dir->path()).mkdir("afolder.csv"));

    m_list = std::make_unique<RecordListModel>();
    m_screen = std::make_unique<ReportScreen>(*m_list, m_dimensions, m_events);
    m_screen->askToSaveChanges = [] { return ReportScreen::UnsavedChoice::Cancel; };
    m_screen->chooseSavePath = [](const QString&) { return QString(); };
    m_screen->chooseImportPath = [](const QString&) { return QString(); };
    m_screen->txtfHeading->setText(QStringLiteral("Lot 7"));
    m_records = threeRecords();
    for (const RecordPtr& record : std::as_const(m_records))
        m_screen->appendRecord(record);
}

void tst_ReportScreenDrills::cleanup()
{
    m_screen.reset();
    m_list.reset();
    m_dir.reset();
}

void tst_ReportScreenDrills::refusedSaveKeepsTheReport_data()
{
    QTest::addColumn<QString>("target"); // below the fixture folder; "full" caps the file size
    QTest::newRow("disk full") << "full";
    QTest::newRow("parent is a file") << "afile/report.csv";
    QTest::newRow("folder in the way") << "afolder.csv";
}

void tst_ReportScreenDrills::refusedSaveKeepsTheReport()
{
    QFETCH(QString, target);
    const QString path = m_dir->filePath(target == "full" ? QStringLiteral("report.csv") : target);
    const QByteArray previous("an earlier report\n");
    if (target == "full") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(previous);
    }
    // Enough records that the file cannot fit under the cap.
    for (int i = 0; i < 200; ++i)
        m_screen->appendRecord(threeRecords().first());
    const QList<RecordPtr> before = m_screen->recordList();

    m_screen->chooseSavePath = [path](const QString&) { return path; };
    AlertRecorder alerts;
    {
        FileSizeCap cap(target == "full" ? 1024 : RLIM_INFINITY);
        QVERIFY(cap.active());
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(".+"));
        m_screen->exportAction(ReportScreen::SaveFile);
    }

    QCOMPARE(alerts.count(), 1);
    QCOMPARE(alerts.last().title, QStringLiteral("Warning"));
    QCOMPARE(m_screen->recordList(), before);
    QVERIFY(m_screen->recordListModel()->hasUnsavedRecords());
    if (target == "full") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), previous);
    }
}

void tst_ReportScreenDrills::vanishedImportChangesNothing_data()
{
    QTest::addColumn<bool>("saveFirstFails"); // the user chose to save the unsaved records first
    QTest::newRow("picked file deleted before the read") << false;
    QTest::newRow("save before import refused") << true;
}

void tst_ReportScreenDrills::vanishedImportChangesNothing()
{
    QFETCH(bool, saveFirstFails);
    const QString picked = m_dir->filePath("picked.csv");
    {
        QFile file(picked);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("StoneID,StoneName\n1,Quartz\n");
    }
    if (saveFirstFails) {
        m_screen->askToSaveChanges = [] { return ReportScreen::UnsavedChoice::Save; };
        m_screen->chooseSavePath = [this](const QString&) {
            return m_dir->filePath("afile/report.csv");
        };
    } else {
        m_screen->askToSaveChanges = [] { return ReportScreen::UnsavedChoice::Discard; };
    }
    // The file disappears between the dialog and the read.
    m_screen->chooseImportPath = [picked](const QString&) {
        QFile::remove(picked);
        return picked;
    };

    AlertRecorder alerts;
    // A refused save warns on the console; a failed read is only noted there, as its alert
    // already tells the user.
    QTest::ignoreMessage(saveFirstFails ? QtWarningMsg : QtInfoMsg, QRegularExpression(".+"));
    m_screen->exportAction(ReportScreen::ImportFile);

    QCOMPARE(alerts.count(), 1);
    QCOMPARE(m_screen->recordList(), m_records);
    QCOMPARE(m_screen->txtfHeading->text(), QStringLiteral("Lot 7"));
    QVERIFY(m_screen->recordListModel()->hasUnsavedRecords());
    QCOMPARE(m_records.at(1)->stoneName(), std::optional<QString>(QStringLiteral("Sapphire")));
    // When the save before it failed, the import never started: the picked file is untouched.
    QCOMPARE(QFile::exists(picked), saveFirstFails);
}

QTEST_MAIN(tst_ReportScreenDrills)
#include "tst_ReportScreenDrills.moc"
