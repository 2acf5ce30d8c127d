#pragma once

#include <QDialog>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>

class QPushButton;

// The contact page: opens the maker's web site in the default browser, or a new e-mail to
// technical support in the desktop's mail program. Both addresses are build settings
// (GEMGAUGE_WEBSITE, GEMGAUGE_SUPPORT_EMAIL).
class ContactUs : public QDialog
{
    Q_OBJECT

public:
    // Opens an address with the desktop's handler; false when none could open it.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit ContactUs(QWidget* parent = nullptr);

    static QString websiteAddress();
    static QString supportEmailAddress();
    static QString mailSubject() { return QStringLiteral("Technical Support"); }

    // mailto: address for a new message to the recipient with the subject preset. The recipient
    // is only ever the address part, so its text cannot add headers or recipients.
    static QUrl mailtoUrl(const QString& recipient, const QString& subject);

    void openWebsite();
    void openMail();

    QPushButton* visitWebsite() const { return m_visitWebsite; }
    QPushButton* emailButton() const { return m_email; }

    // Replaces how this page opens addresses (tests record them). An empty function restores
    // the desktop's handler.
    void setUrlOpener(UrlOpener opener) { m_urlOpener = std::move(opener); }

private:
    bool openUrl(const QUrl& url) const;

    UrlOpener m_urlOpener;
    QPushButton* m_visitWebsite = nullptr;
    QPushButton* m_email = nullptr;
};
