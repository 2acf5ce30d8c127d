#pragma once

#include <QString>
#include <QSvgRenderer>
#include <QWidget>

// The picture of a cut, drawn from its vector resource as large as the widget allows (less the
// margin), in proportion and centred, sharp at any pixel ratio. Blank until a resource is set or
// when the resource is missing. The picture is parsed when it is first drawn or asked about, so
// a screen that is built but not shown costs no parsing.
class ShapePicture : public QWidget
{
    Q_OBJECT
public:
    explicit ShapePicture(QWidget* parent = nullptr);

    QString resource() const { return m_resource; }
    void setResource(const QString& resource);
    // Whether a picture is drawn.
    bool hasPicture() const { return renderer().isValid(); }

    int margin() const { return m_margin; }
    void setMargin(int margin);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSvgRenderer& renderer() const;

    mutable QSvgRenderer m_renderer;
    mutable bool m_parsed = false;
    QString m_resource;
    int m_margin = 0;
};
