#pragma once

#include "core/register/RegisterResult.h"

#include <QDialog>
#include <QMap>

#include <optional>

class QRadioButton;

// For each field changed on both sides: the value typed here, or the one saved meanwhile.
enum class ConflictChoice { KeepMine, TakeTheirs };
using ConflictChoices = QMap<StoneField, ConflictChoice>;

// Shown when a save meets another's change of the same fields: both values of each such field
// side by side, one chosen per field (the user's own by default).
class StoneConflictDialog : public QDialog
{
    Q_OBJECT
public:
    StoneConflictDialog(const StoneConflict& conflict, QWidget* parent = nullptr);

    ConflictChoices choices() const;
    // The field's choice as a click would make it (tests).
    void choose(StoneField field, ConflictChoice choice);

    // Asks; nothing when the user cancels.
    static std::optional<ConflictChoices> ask(const StoneConflict& conflict, QWidget* parent);

private:
    QMap<StoneField, QRadioButton*> m_mine;
    QMap<StoneField, QRadioButton*> m_theirs;
};
