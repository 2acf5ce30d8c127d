#include "ui/info/GuideViewer.h"

#include <QFile>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QPdfView>
#include <QTemporaryDir>
#include <QtTest>

// The shipped guides and the viewer that shows them.
class tst_GuideResources : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void guideIsAReadableDocument_data();
    void guideIsAReadableDocument();
    void viewerShowsGuide();
    void viewerStaysEmptyWithoutReadableGuide_data();
    void viewerStaysEmptyWithoutReadableGuide();
    void viewerStaysEmptyWithUnreadableFile_data();
    void viewerStaysEmptyWithUnreadableFile();
};

void tst_GuideResources::guideIsAReadableDocument_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("titleText");
    QTest::newRow("admin") << QStringLiteral("Admin's Guide") << QStringLiteral("Admin's Guide");
    QTest::newRow("user") << QStringLiteral("User's Guide") << QStringLiteral("User's Guide");
    QTest::newRow("tutorial") << QStringLiteral("Tutorial") << QStringLiteral("Tutorial");
}

void tst_GuideResources::guideIsAReadableDocument()
{
    QFETCH(QString, name);
    QFETCH(QString, titleText);

    const QString path = GuideViewer::resourcePath(name);
    QVERIFY2(QFile::exists(path), qPrintable(path));
    QPdfDocument document;
    QCOMPARE(document.load(path), QPdfDocument::Error::None);
    QVERIFY2(document.pageCount() >= 2, qPrintable(QString::number(document.pageCount())));
    const QString firstPage = document.getAllText(0).text();
    QVERIFY2(firstPage.contains(titleText), qPrintable(firstPage.left(200)));
    // Every page carries text: a page cut off by the renderer would come out blank.
    for (int page = 1; page < document.pageCount(); ++page)
        QVERIFY2(!document.getAllText(page).text().trimmed().isEmpty(),
                 qPrintable(QString::number(page)));
}

void tst_GuideResources::viewerShowsGuide()
{
    GuideViewer viewer;
    QVERIFY(!viewer.pdfName().has_value());
    QCOMPARE(viewer.shownDocument(), nullptr);

    viewer.setPdfName(QStringLiteral("Tutorial"));
    QCOMPARE(viewer.pdfName(), QStringLiteral("Tutorial"));
    QVERIFY(viewer.shownDocument());
    QVERIFY(viewer.shownDocument()->pageCount() >= 2);
    QCOMPARE(viewer.pdfView()->pageMode(), QPdfView::PageMode::MultiPage);
    QCOMPARE(viewer.pdfView()->zoomMode(), QPdfView::ZoomMode::FitToWidth);
}

void tst_GuideResources::viewerStaysEmptyWithoutReadableGuide_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("empty name") << QString();
    QTest::newRow("unknown guide") << QStringLiteral("Owner's Guide");
    QTest::newRow("path outside the guides") << QStringLiteral("../catalogue/allstone");
}

void tst_GuideResources::viewerStaysEmptyWithoutReadableGuide()
{
    QFETCH(QString, name);
    GuideViewer viewer;
    viewer.setPdfName(QStringLiteral("User's Guide"));
    QVERIFY(viewer.shownDocument());

    // A guide that cannot be shown replaces the previous one with an empty view, silently.
    viewer.setPdfName(name);
    QCOMPARE(viewer.pdfName(), name);
    QCOMPARE(viewer.shownDocument(), nullptr);
}

void tst_GuideResources::viewerStaysEmptyWithUnreadableFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("not a PDF") << QByteArray("StoneID,StoneName\n1,Diamond\n");
    QTest::newRow("truncated PDF") << QByteArray("%PDF-1.4\n1 0 obj\n<< /Type /Catalog");
}

void tst_GuideResources::viewerStaysEmptyWithUnreadableFile()
{
    QFETCH(QByteArray, content);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QFile file(folder.filePath(QStringLiteral("Broken.pdf")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    GuideViewer viewer;
    viewer.setGuideFolder(folder.path());
    viewer.setPdfName(QStringLiteral("Broken"));

    QCOMPARE(viewer.pdfName(), QStringLiteral("Broken"));
    QCOMPARE(viewer.shownDocument(), nullptr);
}

QTEST_MAIN(tst_GuideResources)
#include "tst_GuideResources.moc"
