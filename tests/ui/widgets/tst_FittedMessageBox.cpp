/*
 * Shows a warning box built from each data row, waits until it is on screen, then checks the
 * laid-out geometry. The box must be at least its titleWidth() wide. Every visible label with text
 * must fit its text: tall enough for it when wrapping, wide enough for its size hint when not.
 * Each such label must lie inside the box, and any check box must be at least its size hint wide.
 */
#include "ui/widgets/FittedMessageBox.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

// Alerts as the application shows them, at the scale factor the test runs at (QT_SCALE_FACTOR
// is set per run): every label shows its whole text, and the box is wide enough for its title.
class tst_FittedMessageBox : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wholeTextAtThisScale_data();
    void wholeTextAtThisScale();
};

void tst_FittedMessageBox::wholeTextAtThisScale_data()
{
    // The title column goes into the box's main text, and the message column into its informative
    // text.
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    // An empty checkBox string means the box gets no check box at all.
    QTest::addColumn<QString>("checkBox");

    QTest::newRow("S.G. out of range")
        << "Warning"
        << "An S.G. of 9.000 cannot be: gems lie between 1.00 and 8.00."
        << "";
    QTest::newRow("weighings out of range")
        << "Warning"
        << "The weighings give an S.G. of 0.412, which cannot be: gems lie between 1.00 and "
           "8.00. Check the weighings."
        << "";
    QTest::newRow("R.I. out of range")
        << "Warning"
        << "An R.I. of 3.500 cannot be: readings lie between 1.30 and 3.30 (above 1.81, give "
           "\"over the limit\" or a reflectance meter's value)."
        << "";
    // The smallest box: a short message, so the title decides the width.
    QTest::newRow("short success") << "Success"
                                   << "Successfully add to report"
                                   << "Don't show this again";
    // An empty main text leaves a label with no text, which the loop below skips, so only the
    // message label is measured.
    QTest::newRow("empty title, short message") << ""
                                                << "Please insert number only!"
                                                << "";
    // A path with no spaces gives word wrap nowhere to break, so the label cannot get narrower
    // than the whole path.
    QTest::newRow("long unbroken word")
        << "Warning"
        << "/home/bench/clients/2026/Lot-7/certificates/sapphire-front-view.png"
        << "";
}

void tst_FittedMessageBox::wholeTextAtThisScale()
{
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QString, checkBox);

    FittedMessageBox box;
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(QStringLiteral("GemGauge"));
    // The window title stays the same for every row, and only the row's title and message change.
    box.setText(title);
    box.setInformativeText(message);
    box.setStandardButtons(QMessageBox::Ok);
    if (!checkBox.isEmpty())
        box.setCheckBox(new QCheckBox(checkBox));
    box.show();
    // Sizes are read only after the window is exposed, so that the layout has been applied to
    // every child.
    QVERIFY(QTest::qWaitForWindowExposed(&box));

    QVERIFY2(box.width() >= box.titleWidth(),
             qPrintable(QStringLiteral("%1 < %2").arg(box.width()).arg(box.titleWidth())));
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        // Hidden labels and labels without text have nothing to fit.
        if (!label->isVisible() || label->text().isEmpty())
            continue;
        const QString what = QStringLiteral("%1: %2x%3 for \"%4\"")
                                 .arg(label->objectName())
                                 .arg(label->width())
                                 .arg(label->height())
                                 .arg(label->text());
        // A wrapping label needs the height its text takes at its current width; a message that
        // wraps to three lines at that width fails here if the label is only two lines tall.
        QVERIFY2(label->height() >= label->heightForWidth(label->width()) || !label->wordWrap(),
                 qPrintable(what));
        QVERIFY2(label->wordWrap() || label->width() >= label->sizeHint().width(),
                 qPrintable(what));
        // Inside the box, not beyond its edge.
        QVERIFY2(box.rect().contains(QRect(label->mapTo(&box, QPoint()), label->size())),
                 qPrintable(what));
    }
    // The box owns the check box passed to setCheckBox, and this reads it back to check that its
    // label is not clipped.
    if (QCheckBox* check = box.checkBox())
        QVERIFY(check->width() >= check->sizeHint().width());
}

QTEST_MAIN(tst_FittedMessageBox)
#include "tst_FittedMessageBox.moc"
