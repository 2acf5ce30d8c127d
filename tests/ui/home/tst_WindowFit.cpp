#include "ui/home/AppContext.h"
#include "ui/home/HomeScreen.h"
#include "ui/home/WindowController.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

// Runs in a process of its own per scale factor: the factor and the screen must be set before the
// application object exists.
class tst_WindowFitAtScale : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fitsTheScreen();
    void everyInputReachableByTab_data();
    void everyInputReachableByTab();

private:
    std::unique_ptr<AppContext> m_context;
    std::unique_ptr<WindowController> m_window;
};

void tst_WindowFitAtScale::initTestCase()
{
    m_context = std::make_unique<AppContext>();
    // With every input enabled, so that Tab may stop on it.
    m_context->settings.setManualEntry(true);
    m_window = std::make_unique<WindowController>(*m_context);
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

void tst_WindowFitAtScale::cleanupTestCase()
{
    m_window.reset();
    m_context.reset();
}

void tst_WindowFitAtScale::fitsTheScreen()
{
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    qInfo("screen %dx%d logical, window %dx%d", available.width(), available.height(),
          m_window->width(), m_window->height());
    QVERIFY(available.contains(m_window->frameGeometry()));
    QVERIFY(m_window->minimumWidth() <= available.width());
    QVERIFY(m_window->minimumHeight() <= available.height());
    // Centred.
    QVERIFY(qAbs(m_window->geometry().center().x() - available.center().x()) <= 2);
    QVERIFY(qAbs(m_window->geometry().center().y() - available.center().y()) <= 16);
    // A laptop's 1280 x 720 logical screen takes the usual minimum.
    if (available.width() >= 1280 && available.height() >= 720)
        QCOMPARE(m_window->minimumSize(), WindowController::MinimumSize);
}

void tst_WindowFitAtScale::everyInputReachableByTab_data()
{
    QTest::addColumn<int>("tool");
    QTest::newRow("weight estimator") << int(HomeScreen::WeightEstimator);
    QTest::newRow("gemstone estimator") << int(HomeScreen::GemstoneEstimator);
    QTest::newRow("dictionary") << int(HomeScreen::Dictionary);
    QTest::newRow("report") << int(HomeScreen::Report);
}

// Tab from the first input on: every input of the tool and of the status panel is reached, and
// each is wholly in sight inside the window when it has the focus (the views scroll to it).
void tst_WindowFitAtScale::everyInputReachableByTab()
{
    QFETCH(int, tool);
    HomeScreen* home = m_window->homeScreen();
    home->openTool(tool);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Nothing is squeezed below its minimum: what does not fit scrolls.
    QVERIFY2(home->minimumSizeHint().width() <= home->width(),
             qPrintable(QStringLiteral("needs %1, has %2")
                            .arg(home->minimumSizeHint().width())
                            .arg(home->width())));
    QVERIFY(home->minimumSizeHint().height() <= home->height());

    QList<QWidget*> inputs;
    for (QWidget* area : {home->findChild<QWidget*>(QStringLiteral("sideMenuContainer")),
                          home->findChild<QWidget*>(QStringLiteral("readingContainer")),
                          home->findChild<QWidget*>(QStringLiteral("detailContainer")),
                          home->findChild<QWidget*>(QStringLiteral("statusContainer"))}) {
        for (QWidget* w : area->findChildren<QWidget*>()) {
            const bool input = qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QAbstractButton*>(w) ||
                               qobject_cast<QAbstractSpinBox*>(w) ||
                               qobject_cast<QAbstractItemView*>(w);
            if (input && w->isVisibleTo(m_window.get()) && w->isEnabled() &&
                (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
                inputs << w;
        }
    }
    QVERIFY(inputs.size() > 4);

    QSet<QWidget*> reached;
    inputs.first()->setFocus(Qt::TabFocusReason);
    for (int step = 0; step < 4 * inputs.size() + 20; ++step) {
        QWidget* focused = QApplication::focusWidget();
        QVERIFY(focused);
        if (inputs.contains(focused) && !reached.contains(focused)) {
            reached.insert(focused);
            const QRect inWindow(focused->mapTo(m_window.get(), QPoint()), focused->size());
            QVERIFY2(m_window->rect().contains(inWindow), qPrintable(focused->objectName()));
            // Wholly in sight, or for a list or table at least part of it.
            const QRect seen = focused->visibleRegion().boundingRect();
            if (qobject_cast<QAbstractItemView*>(focused))
                QVERIFY2(!seen.isEmpty(), qPrintable(focused->objectName()));
            else
                QVERIFY2(
                    seen == focused->rect(),
                    qPrintable(QStringLiteral("%1 %2 is cut off")
                                   .arg(QString::fromLatin1(focused->metaObject()->className()),
                                        focused->objectName())));
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    for (QWidget* input : std::as_const(inputs))
        QVERIFY2(reached.contains(input),
                 qPrintable(QStringLiteral("not reached by Tab: %1 %2")
                                .arg(QString::fromLatin1(input->metaObject()->className()),
                                     input->objectName())));
}

// Starts one process per scale factor on a 1920 x 1080 offscreen screen.
class tst_WindowFit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void atScaleFactor_data();
    void atScaleFactor();
};

void tst_WindowFit::atScaleFactor_data()
{
    QTest::addColumn<QString>("scale");
    QTest::newRow("1") << "1";
    QTest::newRow("1.5") << "1.5";
    QTest::newRow("2") << "2";
}

void tst_WindowFit::atScaleFactor()
{
    QFETCH(QString, scale);
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"synchronousWindowSystemEvents": true, "windowFrameMargins": true,
 "screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1920, "height": 1080,
              "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QStringLiteral("HOME"), dir.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--at-scale")});
    QVERIFY(child.waitForFinished(120000));
    const QByteArray output = child.readAll();
    QByteArray failures;
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("FAIL!") || line.contains("Loc: ["))
            failures += line + '\n';
    }
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             failures.isEmpty() ? output.constData() : failures.constData());
    QVERIFY2(output.contains("screen "), output.constData());
    qInfo("%s", output.mid(output.indexOf("screen "), 60).split('\n').first().constData());
}

int main(int argc, char* argv[])
{
    if (argc > 1 && std::strcmp(argv[1], "--at-scale") == 0) {
        int appArgc = 1;
        QApplication app(appArgc, argv);
        tst_WindowFitAtScale test;
        return QTest::qExec(&test, 1, argv);
    }
    QCoreApplication app(argc, argv);
    tst_WindowFit test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_WindowFit.moc"
