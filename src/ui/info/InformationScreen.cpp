#include "ui/info/InformationScreen.h"

#include "core/catalogue/Bibliography.h"
#include "ui/info/GuideViewer.h"

#include <QDebug>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QPushButton* makeGuideButton(const QString& title, const QString& description, QWidget* parent)
{
    auto* button = new QPushButton(title, parent);
    button->setToolTip(description);
    button->setMinimumHeight(44);
    QFont font = button->font();
    font.setPointSizeF(font.pointSizeF() * 1.15);
    button->setFont(font);
    return button;
}

QLabel* makeCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setContentsMargins(4, 0, 4, 8);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(90, 90, 90));
    label->setPalette(palette);
    return label;
}

} // namespace

InformationScreen::InformationScreen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("InformationScreen"));
    setWindowTitle(QStringLiteral("Information and Help"));

    auto* heading = new QLabel(QStringLiteral("GemGauge"), this);
    QFont headingFont = heading->font();
    headingFont.setPointSizeF(headingFont.pointSizeF() * 1.6);
    headingFont.setBold(true);
    heading->setFont(headingFont);

    // The version users quote to technical support.
    auto* version =
        makeCaption(QStringLiteral("Version %1").arg(QStringLiteral(GEMGAUGE_VERSION)), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    version->setContentsMargins(4, 0, 4, 0);

    auto* intro = makeCaption(
        QStringLiteral(
            "Weight and specific-gravity estimation for stones measured with the USB gauge. "
            "The guides open in a viewer of their own."),
        this);

    m_adminGuideButton =
        makeGuideButton(QStringLiteral("Admin's Guide"),
                        QStringLiteral("Installing GemGauge, giving users access to the gauge, "
                                       "build settings, troubleshooting"),
                        this);
    m_userGuideButton =
        makeGuideButton(QStringLiteral("User's Guide"),
                        QStringLiteral("Every tool and button, the shapes, how weight and S.G. are "
                                       "estimated, the report file"),
                        this);
    m_adminGuideButton->setObjectName(QStringLiteral("btnAdminGuide"));
    m_userGuideButton->setObjectName(QStringLiteral("btnUserGuide"));
    m_userGuideButton->setDefault(true);

    m_sourcesButton = makeGuideButton(
        tr("Sources of the Figures"),
        tr("The works the catalogue's S.G., R.I., hardness and optical data come from"), this);
    m_sourcesButton->setObjectName(QStringLiteral("btnSources"));
    connect(m_sourcesButton, &QPushButton::clicked, this, &InformationScreen::openSources);

    connect(m_adminGuideButton, &QPushButton::clicked, this, [this] { openGuide(0); });
    connect(m_userGuideButton, &QPushButton::clicked, this, [this] { openGuide(1); });

    auto* closeButtons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(closeButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addWidget(version);
    layout->addWidget(intro);
    layout->addWidget(m_userGuideButton);
    layout->addWidget(makeCaption(m_userGuideButton->toolTip() + QLatin1Char('.'), this));
    layout->addWidget(m_adminGuideButton);
    layout->addWidget(makeCaption(m_adminGuideButton->toolTip() + QLatin1Char('.'), this));
    layout->addWidget(m_sourcesButton);
    layout->addWidget(makeCaption(m_sourcesButton->toolTip() + QLatin1Char('.'), this));
    layout->addStretch(1);
    layout->addWidget(closeButtons);
    resize(460, 360);
}

QString InformationScreen::guideNameForTag(int tag)
{
    switch (tag) {
    case 0:
        return QStringLiteral("Admin's Guide");
    case 1:
        return QStringLiteral("User's Guide");
    default:
        return QString();
    }
}

void InformationScreen::openGuide(int tag)
{
    const QString name = guideNameForTag(tag);
    if (name.isEmpty())
        qInfo().noquote() << "not supported";

    auto* viewer = new GuideViewer(this);
    viewer->setWindowTitle(name);
    // Loaded before presenting: a modal presenter may only return once the viewer is closed.
    viewer->setPdfName(name);
    if (m_presenter)
        m_presenter(viewer);
    else
        ModalPresenter::present(viewer);
}

QPushButton* InformationScreen::guideButton(int tag) const
{
    switch (tag) {
    case 0:
        return m_adminGuideButton;
    case 1:
        return m_userGuideButton;
    default:
        return nullptr;
    }
}

void InformationScreen::openSources()
{
    auto* viewer = new QDialog(this);
    viewer->setObjectName(QStringLiteral("SourcesViewer"));
    viewer->setWindowTitle(tr("Sources of the Figures"));
    auto* text = new QTextBrowser(viewer);
    text->setObjectName(QStringLiteral("txtSources"));
    text->setOpenExternalLinks(true);
    text->setMarkdown(Bibliography::shipped().text());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, viewer);
    connect(buttons, &QDialogButtonBox::rejected, viewer, &QDialog::reject);
    auto* layout = new QVBoxLayout(viewer);
    layout->addWidget(text, 1);
    layout->addWidget(buttons);
    viewer->resize(720, 640);
    if (m_presenter)
        m_presenter(viewer);
    else
        ModalPresenter::present(viewer);
}
