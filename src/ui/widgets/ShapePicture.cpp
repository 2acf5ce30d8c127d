#include "ui/widgets/ShapePicture.h"

#include <QDebug>
#include <QPainter>

ShapePicture::ShapePicture(QWidget* parent) : QWidget(parent) {}

void ShapePicture::setResource(const QString& resource)
{
    m_resource = resource;
    m_renderer.load(resource);
    if (!m_renderer.isValid())
        qWarning().noquote() << "missing shape picture" << resource;
    update();
}

void ShapePicture::setMargin(int margin)
{
    m_margin = margin;
    update();
}

void ShapePicture::paintEvent(QPaintEvent*)
{
    if (!m_renderer.isValid())
        return;
    const QRect area = rect().adjusted(m_margin, m_margin, -m_margin, -m_margin);
    QSize size = m_renderer.defaultSize();
    if (size.isEmpty())
        size = area.size();
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRect target(QPoint(0, 0), size);
    target.moveCenter(area.center());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&painter, target);
}
