#include "ui/info/GuideViewer.h"
#include "ui/info/InformationScreen.h"
#include "ui/info/ModalPresenter.h"

#include <QPdfDocument>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

// Records the windows an information screen presents instead of showing them.
class PresenterRecorder
{
public:
    explicit PresenterRecorder(InformationScreen& screen)
    {
        screen.setPresenter([this](QDialog* window) { windows.append(window); });
    }
    PresenterRecorder(const PresenterRecorder&) = delete;
    PresenterRecorder& operator=(const PresenterRecorder&) = delete;

    GuideViewer* viewer(int index) const
    {
        return qobject_cast<GuideViewer*>(windows.value(index).data());
    }

    QList<QPointer<QDialog>> windows;
};

class tst_InformationScreen : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void title();
    void guideButtonOpensItsGuide_data();
    void guideButtonOpensItsGuide();
    void unknownTagOpensEmptyViewer_data();
    void unknownTagOpensEmptyViewer();
    void eachOpeningGivesItsOwnViewer();
    void defaultPresenterShowsModalWindowDeletedOnClose();
    void sourcesButtonShowsTheBibliography();
};

void tst_InformationScreen::title()
{
    InformationScreen screen;
    QCOMPARE(screen.windowTitle(), QStringLiteral("Information and Help"));
}

void tst_InformationScreen::guideButtonOpensItsGuide_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("guide");
    QTest::newRow("tag 0") << 0 << QStringLiteral("Admin's Guide");
    QTest::newRow("tag 1") << 1 << QStringLiteral("User's Guide");
}

void tst_InformationScreen::guideButtonOpensItsGuide()
{
    QFETCH(int, tag);
    QFETCH(QString, guide);
    InformationScreen screen;
    PresenterRecorder presenter(screen);

    QVERIFY(screen.guideButton(tag));
    QTest::mouseClick(screen.guideButton(tag), Qt::LeftButton);

    QCOMPARE(presenter.windows.size(), 1);
    GuideViewer* viewer = presenter.viewer(0);
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), guide);
    QCOMPARE(viewer->pdfName(), guide);
    QVERIFY(viewer->shownDocument());
    QVERIFY(viewer->shownDocument()->pageCount() >= 2);
    QCOMPARE(viewer->parentWidget(), &screen);
}

void tst_InformationScreen::unknownTagOpensEmptyViewer_data()
{
    QTest::addColumn<int>("tag");
    QTest::newRow("2") << 2;
    QTest::newRow("-1") << -1;
    QTest::newRow("5") << 5;
}

void tst_InformationScreen::unknownTagOpensEmptyViewer()
{
    QFETCH(int, tag);
    InformationScreen screen;
    PresenterRecorder presenter(screen);

    QTest::ignoreMessage(QtInfoMsg, "not supported");
    screen.openGuide(tag);

    QCOMPARE(presenter.windows.size(), 1);
    GuideViewer* viewer = presenter.viewer(0);
    QVERIFY(viewer);
    QCOMPARE(viewer->windowTitle(), QString());
    QCOMPARE(viewer->pdfName(), QString());
    QCOMPARE(viewer->shownDocument(), nullptr);
}

void tst_InformationScreen::eachOpeningGivesItsOwnViewer()
{
    InformationScreen screen;
    PresenterRecorder presenter(screen);

    screen.openGuide(0);
    screen.openGuide(0);

    QCOMPARE(presenter.windows.size(), 2);
    QPointer<GuideViewer> first = presenter.viewer(0);
    QPointer<GuideViewer> second = presenter.viewer(1);
    QVERIFY(first && second);
    QVERIFY(first != second);
    QVERIFY(first->shownDocument() != second->shownDocument());

    // Closing one viewer leaves the other showing its guide.
    delete first;
    QVERIFY(second);
    QCOMPARE(second->windowTitle(), QStringLiteral("Admin's Guide"));
    QVERIFY(second->shownDocument());
    QVERIFY(second->shownDocument()->pageCount() >= 2);
}

void tst_InformationScreen::defaultPresenterShowsModalWindowDeletedOnClose()
{
    InformationScreen screen;
    QPointer<GuideViewer> viewer = new GuideViewer(&screen);

    ModalPresenter::present(viewer);
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->windowModality(), Qt::ApplicationModal);
    QCOMPARE(QApplication::activeModalWidget(), viewer.data());

    // Escape and the window's close button both end in reject().
    viewer->reject();
    QTRY_VERIFY(viewer.isNull());
}

// The works the catalogue's figures come from can be read in the application itself.
void tst_InformationScreen::sourcesButtonShowsTheBibliography()
{
    InformationScreen screen;
    PresenterRecorder recorder(screen);
    auto* button = screen.findChild<QPushButton*>(QStringLiteral("btnSources"));
    QVERIFY(button);
    button->click();
    QCOMPARE(recorder.windows.size(), 1);
    auto* text = recorder.windows.first()->findChild<QTextBrowser*>(QStringLiteral("txtSources"));
    QVERIFY(text);
    const QString shown = text->toPlainText();
    QVERIFY2(shown.contains(QStringLiteral("Gem Reference Guide")), qPrintable(shown.left(200)));
    QVERIFY(shown.contains(QStringLiteral("Gemmology")));
    // Rendered, not shown as Markdown source.
    QVERIFY(!shown.contains(QStringLiteral("|---|")));
    delete recorder.windows.first();
}

QTEST_MAIN(tst_InformationScreen)
#include "tst_InformationScreen.moc"
