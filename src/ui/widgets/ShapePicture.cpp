#include "ui/widgets/ShapePicture.h"

#include <QDebug>
#include <QFile>
#include <QPainter>

ShapePicture::ShapePicture(QWidget* parent) : QWidget(parent) {}

void ShapePicture::setResource(const QString& resource)
{
    // The same picture again (each time its screen appears) keeps the parsed one.
    if (resource == m_resource && m_parsed && m_renderer.isValid())
        return;
    m_resource = resource;
    m_parsed = false;
    if (!QFile::exists(resource)) {
        // Settled at once, with the messages of a picture that cannot be read.
        renderer();
        qWarning().noquote() << "missing shape picture" << resource;
    }
    update();
}

QSvgRenderer& ShapePicture::renderer() const
{
    if (!m_parsed) {
        m_parsed = true;
        m_renderer.load(m_resource);
        // A resource that is there but cannot be read (a missing one was reported when set).
        if (!m_renderer.isValid() && QFile::exists(m_resource))
            qWarning().noquote() << "missing shape picture" << m_resource;
    }
    return m_renderer;
}

void ShapePicture::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void ShapePicture::paintEvent(QPaintEvent*)
{
    QSvgRenderer& picture = renderer();
    if (!picture.isValid())
        return;
    const QRect area = rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    QSize size = picture.defaultSize();
    if (size.isEmpty())
        size = area.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    picture.render(&painter, target);
}
