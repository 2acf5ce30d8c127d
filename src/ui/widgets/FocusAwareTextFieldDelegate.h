#pragma once

class FocusAwareTextField;

// Told when one of its fields is about to become the focused field, so that a screen knows which
// dimension the next gauge reading belongs to. Implementers must also derive from QObject: the
// field keeps only a weak reference to its delegate.
class FocusAwareTextFieldDelegate
{
public:
    virtual ~FocusAwareTextFieldDelegate() = default;
    virtual void textFieldDidGainFocus(FocusAwareTextField* field) = 0;
};
