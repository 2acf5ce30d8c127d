#pragma once

#include "core/register/Stone.h"
#include "core/register/StoneFields.h"

#include <QMap>
#include <QWidget>

#include <optional>

class QLabel;
class QPushButton;

// Every field of one stone, editable: texts and numbers in line fields (numbers with the locale's
// decimal separator), choices in drop-downs, the comments in a text box. The number, times and
// Identify's verdict are shown, not edited. Save hands the edited stone on only when every field
// reads and its readings can be.
class StoneForm : public QWidget
{
    Q_OBJECT
public:
    explicit StoneForm(QWidget* parent = nullptr);

    // Shows the stone (a stone without a number empties the form and disables it).
    void setStone(const Stone& stone);
    const Stone& stone() const { return m_stone; }

    // The shown stone with the form's values, or nothing with the reason in problem.
    std::optional<Stone> editedStone(QString* problem) const;
    // A field differs from what setStone() showed (readable or not).
    bool hasUnsavedEdits() const;

    // The field's editor (tests and the guide check find them by object name too).
    QWidget* editor(StoneField field) const { return m_editors.value(field); }
    // Writes a text into a field's editor as a user would; a choice is given by its key.
    void setFieldText(StoneField field, const QString& text);
    QString fieldText(StoneField field) const;

    QPushButton* btnSave = nullptr;
    QPushButton* btnRevert = nullptr;
    // Beside the species: what the catalogue says a stone of it is (natural, synthetic,
    // imitation …), shown only, and only when the stone has it.
    QLabel* lblSpeciesNature = nullptr;

Q_SIGNALS:
    // Save was pressed.
    void saveRequested();

private:
    // Colours: the stone's colour families in two choosers (bicolour, colour change).
    enum class Kind { Text, Number, Choice, Shown, LongText, Colours };
    // beside, when given, shares the editor's row, after it.
    QWidget* addEditor(class QFormLayout* form, StoneField field, Kind kind,
                       QWidget* beside = nullptr);
    void fillChoices(class QComboBox* box, StoneField field);

    Stone m_stone;
    QString m_decimalSeparator;
    QMap<StoneField, QWidget*> m_editors;
    QList<class QComboBox*> m_colourBoxes;
    QMap<StoneField, Kind> m_kinds;
    QMap<StoneField, QString> m_shownTexts;
    QLabel* m_verdict = nullptr;
};
