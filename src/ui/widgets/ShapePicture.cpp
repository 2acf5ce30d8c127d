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
    // A missing picture is reported when it is set, not when (or whether) it is drawn.
    if (!QFile::exists(resource))
        renderer();
    update();
}

QSvgRenderer& ShapePicture::renderer() const
{
    if (!m_parsed) {
        m_parsed = true;
        m_renderer.load(m_resource);
        if (!m_renderer.isValid())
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
