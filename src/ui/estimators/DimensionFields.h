#pragma once

#include "core/DimensionType.h"

#include <QString>

#include <array>

class DimensionSharedValues;
class HomeViewController;
class MeasurementsViewController;
class QLineEdit;
class QObject;
class QWidget;

// The length, width and depth fields of a screen as mirrors of one tool's shared values: the shared
// texts are shown in the fields, typed texts and gauge readings go to the shared values, and a
// focused field points the home screen's reading panel at its dimension. A light value object:
// screens make one whenever they need it.
class DimensionFields
{
public:
    DimensionFields(DimensionSharedValues& values, QLineEdit* length, QLineEdit* width, QLineEdit* depth);

    // Keeps the fields showing the shared texts for as long as the observer lives. A field is
    // rewritten only when its text differs, so the cursor of the field being typed in stays put.
    void mirror(QObject* observer) const;
    // Stores the typed text of one of the fields in its shared value; false for any other field.
    bool storeTypedText(const QLineEdit* field) const;
    // Hands a gauge reading to the shared value of its dimension.
    void enter(DimensionType dimension, const QString& value) const;
    // 0 length, 1 width, 2 depth; -1 for any other field.
    int slotOf(const QLineEdit* field) const;
    // One of the fields gained focus: the panel, if any, selects its dimension. Other fields only log.
    void selectReadingField(MeasurementsViewController* panel, const QLineEdit* field, bool lengthEntryAbsent) const;

    // Points the reading panel (if any) at the dimension of a field slot (0 length, 1 width,
    // 2 depth). Without a length entry the panel's list starts at width.
    static void selectReadingField(MeasurementsViewController* panel, int slot, bool lengthEntryAbsent);

    // The home screen a screen sits in, if any.
    static HomeViewController* homeScreenOf(const QWidget* screen);
    // The home screen's reading panel for a screen anywhere inside the home screen; null otherwise.
    static MeasurementsViewController* readingPanelOf(const QWidget* screen);
    // The home screen's reading panel while the screen is embedded in one of the home screen's
    // containers; null otherwise (also for a screen taken out, which is parented to the home screen).
    static MeasurementsViewController* embeddedReadingPanel(const QWidget* screen);

private:
    DimensionSharedValues& m_values;
    std::array<QLineEdit*, 3> m_fields;
};
