#include "ui/widgets/FocusAwareTextField.h"

#include <QDebug>

FocusAwareTextField::FocusAwareTextField(QWidget* parent) : QLineEdit(parent) {}

void FocusAwareTextField::setFocusAwareDelegate(FocusAwareTextFieldDelegate* delegate)
{
    QObject* object = dynamic_cast<QObject*>(delegate);
    if (delegate && !object)
        qWarning() << "FocusAwareTextField: a delegate that is not a QObject cannot be held "
                      "weakly; ignored";
    m_delegateObject = object;
    m_delegate = object ? delegate : nullptr;
}

FocusAwareTextFieldDelegate* FocusAwareTextField::focusAwareDelegate() const
{
    return m_delegateObject ? m_delegate : nullptr;
}

void FocusAwareTextField::focusInEvent(QFocusEvent* event)
{
    if (FocusAwareTextFieldDelegate* delegate = focusAwareDelegate())
        delegate->textFieldDidGainFocus(this);
    QLineEdit::focusInEvent(event);
}
