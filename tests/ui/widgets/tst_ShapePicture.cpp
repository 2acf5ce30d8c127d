/*
 * Checks that a picture widget draws whichever resource was set last. One widget is given two
 * resources in turn, and may be drawn in between. It must then render the same image as a fresh
 * widget given only the second resource. A missing resource must warn when it is set and then draw
 * nothing over the white background.
 */
#include "ui/widgets/ShapePicture.h"

#include <QImage>
#include <QTest>

namespace {

// What the widget draws, at a fixed size, without being shown.
QImage drawn(ShapePicture& picture)
{
    // Rendering into the image needs no shown window; only DrawChildren is passed, so the widget's
    // background is not painted and the white fill stays wherever nothing is drawn.
    picture.resize(160, 120);
    QImage image(picture.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    picture.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage drawnFresh(const QString& resource)
{
    ShapePicture picture;
    picture.setResource(resource);
    return drawn(picture);
}

const QString MissingResource = QStringLiteral(":/shapes/NoSuchCut.svg");

} // namespace

class tst_ShapePicture : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void pictureFollowsTheLastResource_data();
    void pictureFollowsTheLastResource();
    void missingResourceIsReportedWhenSet();
};

void tst_ShapePicture::pictureFollowsTheLastResource_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // drawsFirst says whether the first resource is checked and drawn before the second one
    // replaces it.
    QTest::addColumn<bool>("drawsFirst");

    QTest::newRow("another cut") << ":/shapes/Round.svg"
                                 << ":/shapes/Cushion.svg" << true;
    QTest::newRow("same cut again") << ":/shapes/Round.svg"
                                    << ":/shapes/Round.svg" << true;
    QTest::newRow("other set of the cut") << ":/shapes/Pear.svg"
                                          << ":/shapes/GE_Pear.svg" << true;
    QTest::newRow("then missing") << ":/shapes/Oval.svg" << MissingResource << true;
    QTest::newRow("missing, then a cut") << MissingResource << ":/shapes/Heart.svg" << false;
    // Set twice before anything is drawn: only the last one may show.
    QTest::newRow("replaced before drawn") << ":/shapes/Emerald.svg"
                                           << ":/shapes/Marquise.svg" << false;
}

// A picture parsed once and then given another resource draws the new one, exactly as a new
// widget given only that resource does.
void tst_ShapePicture::pictureFollowsTheLastResource()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, drawsFirst);
    // Setting the missing path warns once, and each expected warning needs its own ignoreMessage
    // call.
    for (const QString& resource : {first, second}) {
        if (resource == MissingResource)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("missing shape picture ") + resource));
    }
    // drawnFresh(second) sets the missing path again on a new widget, so "then missing" expects
    // two warnings: one from picture and one from the fresh widget.
    if (second == MissingResource)
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(QStringLiteral("missing shape picture ") + second));

    ShapePicture picture;
    picture.setResource(first);
    if (drawsFirst) {
        QCOMPARE(picture.hasPicture(), first != MissingResource);
        // Drawing before the second resource is set makes the first one actually render, so
        // anything kept from it would show up in the comparison below.
        drawn(picture);
    }
    picture.setResource(second);

    QCOMPARE(picture.resource(), second);
    QCOMPARE(picture.hasPicture(), second != MissingResource);
    const QImage expected = drawnFresh(second);
    QCOMPARE(drawn(picture), expected);
    // For a real shape the expected image must differ from blank, or two empty drawings would pass
    // the comparison.
    if (second != MissingResource) {
        QImage blank(expected.size(), expected.format());
        blank.fill(Qt::white);
        QVERIFY(expected != blank);
    }
}

// The warning names the resource when it is set, not later when the picture is first drawn.
void tst_ShapePicture::missingResourceIsReportedWhenSet()
{
    ShapePicture picture;
    QTest::ignoreMessage(QtWarningMsg,
                         qPrintable(QStringLiteral("missing shape picture ") + MissingResource));
    picture.setResource(MissingResource);
    // From here on any warning fails the test, so drawing must not warn a second time.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
    QVERIFY(!picture.hasPicture());
    QImage blank(160, 120, QImage::Format_ARGB32_Premultiplied);
    blank.fill(Qt::white);
    // A missing picture draws nothing, so the result equals a plain white image of the same size.
    QCOMPARE(drawn(picture), blank);
}

QTEST_MAIN(tst_ShapePicture)
#include "tst_ShapePicture.moc"
