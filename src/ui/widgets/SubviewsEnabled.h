#pragma once

class QWidget;

// Enables or disables every control (button, field, combo box, slider, table...) among view's
// descendants, depth first; view itself and plain containers and labels are left as they are.
void setSubviewsEnabled(QWidget* view, bool enabled);

// True for the widgets setSubviewsEnabled switches.
bool isControl(const QWidget* widget);
