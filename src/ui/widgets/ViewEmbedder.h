#pragma once

class QWidget;

// Places a child screen inside a container, filling it edge to edge, and takes it out again.
// A screen taken out is parked, hidden, under the screen that owns it, so it and everything typed
// into it live on until it is embedded again.
class ViewEmbedder
{
public:
    // Removes previous (when given), then fills container with child. parent owns both screens.
    static void embed(QWidget* parent, QWidget* container, QWidget* child, QWidget* previous);
    static void remove(QWidget* child, QWidget* parent);
};
