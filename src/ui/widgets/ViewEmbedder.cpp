#include "ui/widgets/ViewEmbedder.h"

#include <QLayout>
#include <QVBoxLayout>
#include <QWidget>

void ViewEmbedder::embed(QWidget* parent, QWidget* container, QWidget* child, QWidget* previous)
{
    if (previous)
        remove(previous, parent);
    QLayout* layout = container->layout();
    if (!layout) {
        layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
    child->setParent(container);
    layout->addWidget(child);
    child->show();
}

void ViewEmbedder::remove(QWidget* child, QWidget* parent)
{
    if (QWidget* container = child->parentWidget(); container && container->layout())
        container->layout()->removeWidget(child);
    child->setParent(parent);
    child->hide();
}
