#pragma once

#include <QMessageBox>

// A message box as large as its texts need at any scale factor: no line of its message is cut
// off, and it is wide enough for the window manager to show its title whole.
class FittedMessageBox : public QMessageBox
{
    Q_OBJECT
public:
    explicit FittedMessageBox(QWidget* parent = nullptr);

    // The least width at which a title bar shows the window's title beside its buttons.
    int titleWidth() const;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fitToText();

    bool m_fitting = false;
};
