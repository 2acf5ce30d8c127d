#include "ui/info/GuideViewer.h"

#include <QFile>
#include <QGuiApplication>
#include <QPdfDocument>
#include <QPdfView>
#include <QScreen>
#include <QVBoxLayout>

GuideViewer::GuideViewer(QWidget* parent)
    : QDialog(parent), m_pdfView(new QPdfView(this)), m_document(new QPdfDocument(this))
{
    setObjectName(QStringLiteral("GuideViewer"));
    m_pdfView->setObjectName(QStringLiteral("pdfView"));
    m_pdfView->setPageMode(QPdfView::PageMode::MultiPage);
    m_pdfView->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    m_pdfView->setPageSpacing(12);
    m_pdfView->setDocumentMargins(QMargins(12, 12, 12, 12));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pdfView);

    // A page and a half of A4 on a typical screen, never taller than the screen itself.
    QSize size(820, 1000);
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        size = size.boundedTo(screen->availableGeometry().size() * 0.9);
    resize(size);
}

namespace {

QString guidePath(const QString& folder, const QString& name)
{
    return QStringLiteral("%1/%2.pdf").arg(folder, name);
}

} // namespace

QString GuideViewer::resourcePath(const QString& name)
{
    return guidePath(QStringLiteral(":/guides"), name);
}

void GuideViewer::setPdfName(const QString& name)
{
    m_pdfName = name;
    m_pdfView->setDocument(nullptr);
    m_document->close();

    const QString path =
        m_guideFolder.isEmpty() ? resourcePath(name) : guidePath(m_guideFolder, name);
    if (name.isEmpty() || !QFile::exists(path))
        return;
    if (m_document->load(path) != QPdfDocument::Error::None || m_document->pageCount() < 1) {
        m_document->close();
        return;
    }
    m_pdfView->setDocument(m_document);
}

QPdfDocument* GuideViewer::shownDocument() const
{
    return m_pdfView->document();
}
