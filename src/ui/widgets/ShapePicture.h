#pragma once

#include <QString>
#include <QSvgRenderer>
#include <QWidget>

// The picture of a cut, drawn from its vector resource as large as the widget allows (less the
// margin), in proportion and centred, sharp at any pixel ratio. Blank until a resource is set or
// when the resource is missing.
class ShapePicture : public QWidget
{
    Q_OBJECT
public:
    explicit ShapePicture(QWidget* parent = nullptr);

    QString resource() const { return m_resource; }
    void setResource(const QString& resource);
    // Whether a picture is drawn.
    bool hasPicture() const { return m_renderer.isValid(); }

    int margin() const { return m_margin; }
    void setMargin(int margin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer m_renderer;
    QString m_resource;
    int m_margin = 0;
};
