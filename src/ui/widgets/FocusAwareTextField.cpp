#include "ui/widgets/FocusAwareTextField.h"

#include <QDebug>
#include <QKeyEvent>

namespace {

bool isPlainSpace(const QEvent* event)
{
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_Space &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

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
    // Only the user's own move into the field counts: focus handed back when the window is
    // activated again or a popup closes must not re-point the reading at a dimension the user
    // has already moved past.
    const bool restored =
        event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason;
    if (FocusAwareTextFieldDelegate* delegate = focusAwareDelegate(); delegate && !restored)
        delegate->textFieldDidGainFocus(this);
    QLineEdit::focusInEvent(event);
}

bool FocusAwareTextField::event(QEvent* event)
{
    // A line edit claims every printable key before shortcuts are tried; Space is let go here.
    if (m_spaceTakesReading && event->type() == QEvent::ShortcutOverride && isPlainSpace(event)) {
        event->ignore();
        return true;
    }
    return QLineEdit::event(event);
}

void FocusAwareTextField::keyPressEvent(QKeyEvent* event)
{
    // Reached only when no shortcut took Space (the gauge is not connected): still not typed.
    if (m_spaceTakesReading && isPlainSpace(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
