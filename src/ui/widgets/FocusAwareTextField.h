#pragma once

#include "ui/widgets/FocusAwareTextFieldDelegate.h"

#include <QLineEdit>
#include <QPointer>

// A line edit that tells its delegate when it gains focus, before the usual focus handling runs.
class FocusAwareTextField : public QLineEdit
{
    Q_OBJECT
public:
    explicit FocusAwareTextField(QWidget* parent = nullptr);

    // Weak reference: a destroyed delegate reads back as null. The delegate must be a QObject;
    // anything else is refused (and reads back as null).
    void setFocusAwareDelegate(FocusAwareTextFieldDelegate* delegate);
    FocusAwareTextFieldDelegate* focusAwareDelegate() const;

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    QPointer<QObject> m_delegateObject;
    FocusAwareTextFieldDelegate* m_delegate = nullptr;
};
