#pragma once

#include "core/base/DimensionType.h"
#include "ui/widgets/FocusAwareTextFieldDelegate.h"

#include <QObject>
#include <QPalette>

#include <array>

class DimensionValues;
class FocusAwareTextField;
class QLineEdit;
class QTimer;

// A screen's length, width and depth fields as mirrors of one tool's dimension values: the values
// are shown in the fields, typed texts go to the values, and a field that gains focus asks for the
// reading panel to point at its dimension. A reading assigned to a dimension briefly lights up its
// field, so the user sees where it went. Lives as a child of the screen that owns the fields.
class DimensionFields : public QObject, public FocusAwareTextFieldDelegate
{
    Q_OBJECT
public:
    DimensionFields(DimensionValues& values, FocusAwareTextField* length,
                    FocusAwareTextField* width, FocusAwareTextField* depth, QObject* parent);

    DimensionValues& values() const { return m_values; }
    // 0 length, 1 width, 2 depth; -1 for any other field.
    int slotOf(const QLineEdit* field) const;

    // FocusAwareTextFieldDelegate: one of the fields is about to have focus.
    void textFieldDidGainFocus(FocusAwareTextField* field) override;

    // True while the field of a dimension shows that a reading has just gone to it.
    bool isFlashing(DimensionType dimension) const;

Q_SIGNALS:
    void readingDimensionSelected(DimensionType dimension);

private:
    void flash(DimensionType dimension);
    void endFlash(int slot);

    DimensionValues& m_values;
    std::array<FocusAwareTextField*, 3> m_fields;
    std::array<QTimer*, 3> m_flashTimers{};
    std::array<QPalette, 3> m_restPalettes;
    std::array<bool, 3> m_ownPalette{};
};
