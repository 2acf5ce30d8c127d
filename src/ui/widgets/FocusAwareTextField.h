#pragma once

#include "ui/widgets/FocusAwareTextFieldDelegate.h"

#include <QLineEdit>
#include <QPointer>

// A line edit that tells its delegate when the user moves focus into it (click, Tab, a shortcut or
// the program), before the usual focus handling runs; focus restored by window activation or a
// closing popup is not told.
class FocusAwareTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit FocusAwareTextField(QWidget* parent = nullptr);

    // Weak reference: a destroyed delegate reads back as null. The delegate must be a QObject;
    // anything else is refused (and reads back as null).
    void setFocusAwareDelegate(FocusAwareTextFieldDelegate* delegate);
    FocusAwareTextFieldDelegate* focusAwareDelegate() const;

    // A dimension field: Space is never typed into it but left to the window's Space shortcut,
    // which takes the gauge's reading (a dimension has no spaces).
    void setSpaceTakesReading(bool on) { m_spaceTakesReading = on; }
    bool spaceTakesReading() const { return m_spaceTakesReading; }

protected:
    bool event(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<QObject> m_delegateObject;
    FocusAwareTextFieldDelegate* m_delegate = nullptr;
    bool m_spaceTakesReading = false;
};
