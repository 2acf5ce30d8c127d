#include "ui/info/ContactUs.h"

#include "AlertRecorder.h"

#include <QPushButton>
#include <QUrlQuery>
#include <QtTest>

// Records the addresses a contact page asks the desktop to open.
class UrlRecorder
{
public:
    explicit UrlRecorder(ContactUs& page, bool handled = true)
    {
        page.setUrlOpener([this, handled](const QUrl& url) {
            urls.append(url);
            return handled;
        });
    }
    UrlRecorder(const UrlRecorder&) = delete;
    UrlRecorder& operator=(const UrlRecorder&) = delete;

    QList<QUrl> urls;
};

class tst_ContactUs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titleAndWhitePage();
    void visitWebsiteOpensTheWebSite();
    void emailOpensMessageToSupport();
    void noMailProgramDoesNothingElse();
    void recipientCannotAddToTheMessage_data();
    void recipientCannotAddToTheMessage();
};

void tst_ContactUs::titleAndWhitePage()
{
    ContactUs page;
    QCOMPARE(page.windowTitle(), QStringLiteral("Technical Support"));
    QVERIFY(page.autoFillBackground());
    QCOMPARE(page.palette().color(QPalette::Window), QColor(Qt::white));
}

void tst_ContactUs::visitWebsiteOpensTheWebSite()
{
    ContactUs page;
    UrlRecorder recorder(page);
    QTest::mouseClick(page.visitWebsite(), Qt::LeftButton);

    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(recorder.urls.first(), QUrl(QStringLiteral(GEMGAUGE_WEBSITE)));
    QVERIFY(recorder.urls.first().scheme().startsWith(QLatin1String("http")));
}

void tst_ContactUs::emailOpensMessageToSupport()
{
    ContactUs page;
    UrlRecorder recorder(page);
    QTest::mouseClick(page.emailButton(), Qt::LeftButton);

    QCOMPARE(recorder.urls.size(), 1);
    const QUrl url = recorder.urls.first();
    QCOMPARE(url.scheme(), QStringLiteral("mailto"));
    QCOMPARE(url.path(), QStringLiteral(GEMGAUGE_SUPPORT_EMAIL));
    QCOMPARE(QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Technical Support"));
    QCOMPARE(url.toString(QUrl::FullyEncoded),
             QStringLiteral("mailto:%1?subject=Technical%20Support")
                 .arg(QStringLiteral(GEMGAUGE_SUPPORT_EMAIL)));
}

void tst_ContactUs::noMailProgramDoesNothingElse()
{
    AlertRecorder alerts;
    ContactUs page;
    UrlRecorder recorder(page, false);
    page.openMail();

    QCOMPARE(recorder.urls.size(), 1);
    QCOMPARE(alerts.count(), 0);
    QVERIFY(!page.isVisible());
}

void tst_ContactUs::recipientCannotAddToTheMessage_data()
{
    QTest::addColumn<QString>("recipient");
    QTest::newRow("query") << QStringLiteral("support@maker.example?cc=other@elsewhere.example");
    QTest::newRow("second item") << QStringLiteral("support@maker.example&body=hello");
    QTest::newRow("encoded header")
        << QStringLiteral("support@maker.example%0D%0ABcc:other@elsewhere.example");
    QTest::newRow("fragment") << QStringLiteral("support@maker.example#x");
}

void tst_ContactUs::recipientCannotAddToTheMessage()
{
    QFETCH(QString, recipient);
    const QUrl url = ContactUs::mailtoUrl(recipient, ContactUs::mailSubject());

    // Read back the way a mail program reads it: the recipient stays one address, and the
    // only header is the subject.
    const QUrl reread(url.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    QVERIFY(reread.isValid());
    QCOMPARE(reread.path(QUrl::FullyDecoded), recipient);
    QCOMPARE(reread.fragment(), QString());
    const QUrlQuery query(reread);
    QCOMPARE(query.queryItems().size(), 1);
    QCOMPARE(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
             QStringLiteral("Technical Support"));
}

QTEST_MAIN(tst_ContactUs)
#include "tst_ContactUs.moc"
