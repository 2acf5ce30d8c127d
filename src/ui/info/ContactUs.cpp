#include "ui/info/ContactUs.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {

QLabel* makeSelectableLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

} // namespace

ContactUs::ContactUs(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ContactUs"));
    setWindowTitle(QStringLiteral("Technical Support"));

    // White page, whatever the application palette says.
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);

    auto* heading = new QLabel(QStringLiteral("Technical Support"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    auto* intro = new QLabel(
        QStringLiteral(
            "Questions about GemGauge or the measuring gauge? Visit our web site, or write to "
            "technical support. Please tell us your GemGauge version, your operating system "
            "and, for gauge problems, the lines GemGauge printed in its console."),
        this);
    intro->setWordWrap(true);

    m_visitWebsite = new QPushButton(QStringLiteral("Visit website"), this);
    m_visitWebsite->setObjectName(QStringLiteral("visitWebsite"));
    m_email = new QPushButton(QStringLiteral("E-mail technical support"), this);
    m_email->setObjectName(QStringLiteral("btnEmail"));
    for (QPushButton* button : {m_visitWebsite, m_email}) {
        button->setMinimumSize(210, 36);
        button->setAutoDefault(false);
    }
    connect(m_visitWebsite, &QPushButton::clicked, this, &ContactUs::openWebsite);
    connect(m_email, &QPushButton::clicked, this, &ContactUs::openMail);

    auto* addresses = new QGridLayout;
    addresses->setHorizontalSpacing(12);
    addresses->setVerticalSpacing(10);
    addresses->addWidget(m_visitWebsite, 0, 0);
    addresses->addWidget(makeSelectableLabel(websiteAddress(), this), 0, 1);
    addresses->addWidget(m_email, 1, 0);
    addresses->addWidget(makeSelectableLabel(supportEmailAddress(), this), 1, 1);
    addresses->setColumnStretch(1, 1);

    auto* closeButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(closeButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(14);
    layout->addWidget(heading);
    layout->addWidget(intro);
    layout->addLayout(addresses);
    layout->addStretch(1);
    layout->addWidget(closeButtons);
    resize(520, 280);
}

QString ContactUs::websiteAddress()
{
    return QStringLiteral(GEMGAUGE_WEBSITE);
}

QString ContactUs::supportEmailAddress()
{
    return QStringLiteral(GEMGAUGE_SUPPORT_EMAIL);
}

QUrl ContactUs::mailtoUrl(const QString& recipient, const QString& subject)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    // DecodedMode: every character of the address is data; "?", "&" or "%" cannot start a query.
    url.setPath(recipient.trimmed(), QUrl::DecodedMode);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), subject);
    url.setQuery(query);
    return url;
}

void ContactUs::openWebsite()
{
    const QUrl url(websiteAddress(), QUrl::StrictMode);
    if (!url.isValid() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        qWarning().noquote() << "Web site address is not a web address:" << websiteAddress();
        return;
    }
    openUrl(url);
}

void ContactUs::openMail()
{
    // No mail program registered for mailto: the desktop returns false and nothing else happens.
    openUrl(mailtoUrl(supportEmailAddress(), mailSubject()));
}

bool ContactUs::openUrl(const QUrl& url) const
{
    if (m_urlOpener)
        return m_urlOpener(url);
    return QDesktopServices::openUrl(url);
}
