#include "core/app/AppSettings.h"
#include "core/base/Alert.h"
#include "ui/home/AppContext.h"
#include "ui/home/ConfirmationNotice.h"
#include "ui/home/WindowController.h"

#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

// Stands in for the message box: records each alert and ticks the box as told.
struct CheckBoxAlerts
{
    struct Shown
    {
        QString title;
        QString message;
        QString checkBoxText;
        AlertStyle style;
    };

    CheckBoxAlerts()
    {
        m_previous = setCheckBoxAlertPresenter([this](const QString& title, const QString& message,
                                                      const QString& box, AlertStyle style) {
            shown.append({title, message, box, style});
            return tick;
        });
    }
    ~CheckBoxAlerts() { setCheckBoxAlertPresenter(std::move(m_previous)); }

    QList<Shown> shown;
    bool tick = false;

private:
    CheckBoxAlertPresenter m_previous;
};

class tst_ConfirmationNotice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void alertUntilTickedThenStatusLine();
    void choiceIsRememberedAndReset();
    void windowRoutesConfirmations();
};

void tst_ConfirmationNotice::alertUntilTickedThenStatusLine()
{
    AppSettings settings;
    QStatusBar statusLine;
    ConfirmationNotice notice(settings, &statusLine);
    CheckBoxAlerts alerts;

    notice.confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(alerts.shown.last().title, QStringLiteral("Success"));
    QCOMPARE(alerts.shown.last().message, QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.last().checkBoxText, QStringLiteral("Don't show this again"));
    QCOMPARE(alerts.shown.last().style, AlertStyle::Informational);
    QVERIFY(statusLine.currentMessage().isEmpty());

    // Closed without the tick: the alert comes again.
    notice.confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.size(), 2);

    alerts.tick = true;
    notice.confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.size(), 3);
    QVERIFY(settings.successAlertHidden());

    // From now on only the status line, for a few seconds.
    notice.confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.size(), 3);
    QCOMPARE(statusLine.currentMessage(), QStringLiteral("Successfully add to report"));
    QTRY_VERIFY_WITH_TIMEOUT(statusLine.currentMessage().isEmpty(),
                             ConfirmationNotice::StatusLineMilliseconds + 2000);
}

void tst_ConfirmationNotice::choiceIsRememberedAndReset()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("GemGauge.ini"));
    CheckBoxAlerts alerts;
    alerts.tick = true;
    {
        AppSettings settings(path);
        QStatusBar statusLine;
        ConfirmationNotice(settings, &statusLine)
            .confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    }
    AppSettings settings(path);
    QStatusBar statusLine;
    ConfirmationNotice notice(settings, &statusLine);
    notice.confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.size(), 1);
    QCOMPARE(statusLine.currentMessage(), QStringLiteral("Successfully add to report"));

    settings.setSuccessAlertHidden(false);
    notice.confirm(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    QCOMPARE(alerts.shown.size(), 2);
}

// The estimators' confirmation reaches the window's own status line, and the options menu puts
// the alert back.
void tst_ConfirmationNotice::windowRoutesConfirmations()
{
    CheckBoxAlerts alerts;
    AppContext context;
    context.settings.setSuccessAlertHidden(true);
    {
        WindowController window(context);
        showConfirmation(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Successfully add to report"));
        QVERIFY(alerts.shown.isEmpty());
        QAction* reset = window.findChild<QAction*>(QStringLiteral("actionShowSuccessAlert"));
        QVERIFY(reset);
        reset->trigger();
        showConfirmation(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
        QCOMPARE(alerts.shown.size(), 1);
    }
    // Without the window, a plain alert again (the seam is handed back).
    QStringList plain;
    QList<AlertStyle> styles;
    const AlertPresenter previous =
        setAlertPresenter([&](const QString& title, const QString&, AlertStyle style) {
            plain << title;
            styles << style;
        });
    showConfirmation(QStringLiteral("Success"), QStringLiteral("Successfully add to report"));
    setAlertPresenter(previous);
    QCOMPARE(plain, QStringList{QStringLiteral("Success")});
    QCOMPARE(styles, QList<AlertStyle>{AlertStyle::Informational});
}

QTEST_MAIN(tst_ConfirmationNotice)
#include "tst_ConfirmationNotice.moc"
