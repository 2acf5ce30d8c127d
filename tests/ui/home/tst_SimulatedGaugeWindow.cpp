#include "device/SimulatedGaugeBackend.h"
#include "ui/home/SimulatedGaugeWindow.h"

#include <QListWidget>
#include <QTest>
#include <QWindow>

class tst_SimulatedGaugeWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void foldsRepeatedReports();
    void keepsOtherReportsInSight();
    void staysInFrontOfTheMainWindow();
    void opensBesideTheMainWindow_data();
    void opensBesideTheMainWindow();
    void placedBesideAShownWindow();
};

namespace {

const QByteArray poll = QByteArray::fromHex("3264000000000000");
const QByteArray connectReport = QByteArray::fromHex("0050000000000000");

// The line without its time of day.
QString withoutTime(const QListWidgetItem* item)
{
    return item->text().section(QStringLiteral("  "), 1, -1);
}

} // namespace

void tst_SimulatedGaugeWindow::foldsRepeatedReports()
{
    SimulatedGaugeBackend gauge;
    SimulatedGaugeWindow window(&gauge);
    Q_EMIT gauge.outputReportReceived(connectReport);
    for (int i = 0; i < 37; ++i)
        Q_EMIT gauge.outputReportReceived(poll);

    QCOMPARE(window.listReports->count(), 2);
    QCOMPARE(withoutTime(window.listReports->item(0)),
             QStringLiteral("32 64 00 00 00 00 00 00  ×37"));
    QCOMPARE(withoutTime(window.listReports->item(1)), QStringLiteral("00 50 00 00 00 00 00 00"));
}

// A report between polls breaks the run: the polls after it start a new line.
void tst_SimulatedGaugeWindow::keepsOtherReportsInSight()
{
    SimulatedGaugeBackend gauge;
    SimulatedGaugeWindow window(&gauge);
    Q_EMIT gauge.outputReportReceived(connectReport);
    // Far more polls than the list keeps lines.
    for (int i = 0; i < 10 * SimulatedGaugeWindow::KeptReports; ++i)
        Q_EMIT gauge.outputReportReceived(poll);
    Q_EMIT gauge.outputReportReceived(connectReport);
    Q_EMIT gauge.outputReportReceived(poll);
    Q_EMIT gauge.outputReportReceived(poll);

    QCOMPARE(window.listReports->count(), 4);
    QStringList lines;
    for (int row = 0; row < window.listReports->count(); ++row)
        lines << withoutTime(window.listReports->item(row));
    QCOMPARE(lines, (QStringList{QStringLiteral("32 64 00 00 00 00 00 00  ×2"),
                                 QStringLiteral("00 50 00 00 00 00 00 00"),
                                 QStringLiteral("32 64 00 00 00 00 00 00  ×200"),
                                 QStringLiteral("00 50 00 00 00 00 00 00")}));
}

// Clicking Connect in the main window must not bury the gauge's window behind it.
void tst_SimulatedGaugeWindow::staysInFrontOfTheMainWindow()
{
    SimulatedGaugeBackend gauge;
    QWidget main;
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* window = new SimulatedGaugeWindow(&gauge, &main);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(window->isWindow());
    QCOMPARE(window->windowType(), Qt::Tool);
    QVERIFY(window->windowHandle());
    QCOMPARE(window->windowHandle()->transientParent(), main.windowHandle());
}

void tst_SimulatedGaugeWindow::opensBesideTheMainWindow_data()
{
    QTest::addColumn<QRect>("screen");
    QTest::addColumn<QRect>("main");
    QTest::addColumn<QRect>("gauge"); // its frame: 300 x 380, at least 150 high

    const QRect fullHd(0, 0, 1920, 1040);
    QTest::newRow("room on the right")
        << fullHd << QRect(320, 120, 1280, 800) << QRect(1608, 120, 300, 380);
    QTest::newRow("room on the left only")
        << fullHd << QRect(600, 120, 1280, 800) << QRect(292, 120, 300, 380);
    QTest::newRow("exactly room on the right")
        << fullHd << QRect(0, 0, 1612, 800) << QRect(1620, 0, 300, 380);
    // The main window fills the screen: low and small in the lower left corner, under the side
    // menu's fields, clear of the report's columns.
    QTest::newRow("no room") << QRect(0, 0, 1280, 770) << QRect(0, 0, 1280, 770)
                             << QRect(0, 620, 300, 150);
    // A main window low on the screen: the gauge's window stays wholly on it.
    QTest::newRow("low main window")
        << fullHd << QRect(320, 900, 1280, 800) << QRect(1608, 660, 300, 380);
    QTest::newRow("second screen, right")
        << QRect(1920, 0, 1920, 1040) << QRect(2240, 100, 1280, 800) << QRect(3528, 100, 300, 380);
}

void tst_SimulatedGaugeWindow::opensBesideTheMainWindow()
{
    QFETCH(QRect, screen);
    QFETCH(QRect, main);
    QFETCH(QRect, gauge);
    const QRect placed =
        SimulatedGaugeWindow::besideMainWindow(main, QSize(300, 380), QSize(240, 150), screen);
    QCOMPARE(placed, gauge);
    QVERIFY(screen.contains(placed));
    // Beside means not over it, whenever the screen allows that; otherwise over its left fifth
    // (the side menu), never its middle or right.
    if (QTest::currentDataTag() != QByteArray("no room"))
        QVERIFY(!placed.intersects(main));
    else
        QVERIFY(placed.right() < main.left() + main.width() / 4);
}

void tst_SimulatedGaugeWindow::placedBesideAShownWindow()
{
    SimulatedGaugeBackend gauge;
    QWidget main;
    main.setGeometry(40, 40, 200, 150); // the offscreen screen is small
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    auto* window = new SimulatedGaugeWindow(&gauge, &main);
    window->placeBeside(&main);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QVERIFY(!window->frameGeometry().intersects(main.frameGeometry()));
    QVERIFY(window->frameGeometry().left() > main.frameGeometry().right());
}

QTEST_MAIN(tst_SimulatedGaugeWindow)
#include "tst_SimulatedGaugeWindow.moc"
