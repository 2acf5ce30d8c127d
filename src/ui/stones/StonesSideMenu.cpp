/*
 * Builds the Stones tool's side panel: filter fields and dropdowns, and buttons whose clicks are
 * passed on as signals for adding to the report, export, import and undo. Enter in any text field,
 * a choice in either dropdown, or Apply Filters turns the fields into a StoneFilter through
 * filter(). filterChanged is emitted only when every field reads. A bad date or weight raises a
 * warning alert and emits nothing. Clear Filters resets everything and then applies, so listeners
 * receive the filter with all fields blank and both dropdowns on their first entries.
 */
#include "ui/stones/StonesSideMenu.h"

#include "core/base/Alert.h"
#include "core/base/NumericText.h"
#include "core/base/Shape.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneNames.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

StonesSideMenu::StonesSideMenu(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StonesSideMenu"));
    // Each text field gets a name and placeholder, and Enter in it applies the filter at once,
    // like the Apply button.
    const auto line = [this](const char* name, const QString& placeholder) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setPlaceholderText(placeholder);
        connect(edit, &QLineEdit::returnPressed, this, &StonesSideMenu::apply);
        return edit;
    };
    txtfFrom = line("txtfFrom", tr("YYYY-MM-DD"));
    txtfTo = line("txtfTo", tr("YYYY-MM-DD"));
    txtfSpecies = line("txtfSpecies", tr("any species"));
    txtfMinWeight = line("txtfMinWeight", tr("ct"));
    txtfMaxWeight = line("txtfMaxWeight", tr("ct"));

    dropdownShape = new QComboBox(this);
    dropdownShape->setObjectName(QStringLiteral("dropdownStoneShape"));
    // The "Any shape" entry carries -1, below the raw range 0..Rectangular that the loop adds, and
    // filter() reads the item data back through shapeTypeFromRaw.
    dropdownShape->addItem(tr("Any shape"), -1);
    for (int raw = 0; raw <= int(ShapeType::Rectangular); ++raw)
        dropdownShape->addItem(shapeDisplayName(*shapeTypeFromRaw(raw)), raw);
    dropdownTreatment = new QComboBox(this);
    dropdownTreatment->setObjectName(QStringLiteral("dropdownTreatment"));
    // Items carry the treatment's key as data, and filter() turns it back with enumFromKey; the
    // first entry carries an empty string instead of a key.
    dropdownTreatment->addItem(tr("Any treatment"), QString());
    for (Treatment treatment : StoneFields::enumValues<Treatment>())
        dropdownTreatment->addItem(StoneNames::name(treatment), StoneFields::key(treatment));

    auto* filters = new QGroupBox(tr("Filters"), this);
    auto* form = new QFormLayout(filters);
    form->addRow(tr("Added from"), txtfFrom);
    form->addRow(tr("Added to"), txtfTo);
    form->addRow(tr("Species"), txtfSpecies);
    form->addRow(tr("Shape"), dropdownShape);
    form->addRow(tr("Weight from"), txtfMinWeight);
    form->addRow(tr("Weight to"), txtfMaxWeight);
    form->addRow(tr("Treatment"), dropdownTreatment);

    btnApply = new QPushButton(tr("Apply Filters"), this);
    btnApply->setObjectName(QStringLiteral("btnApplyFilters"));
    btnClearFilters = new QPushButton(tr("Clear Filters"), this);
    btnClearFilters->setObjectName(QStringLiteral("btnClearFilters"));
    btnAddToReport = new QPushButton(tr("Add to Report"), this);
    btnAddToReport->setObjectName(QStringLiteral("btnStonesAddToReport"));
    btnAddToReport->setToolTip(tr("Put the selected stones into the report"));
    btnAddToReport->setMinimumHeight(34);

    btnExport = new QPushButton(tr("Export…"), this);
    btnExport->setObjectName(QStringLiteral("btnExportStones"));
    btnExport->setToolTip(tr("Write the selected stones (or all) as CSV or JSON Lines"));
    btnImport = new QPushButton(tr("Import…"), this);
    btnImport->setObjectName(QStringLiteral("btnImportStones"));
    btnImport->setToolTip(tr("Add the stones of a CSV or JSON Lines file to the register"));
    btnUndo = new QPushButton(tr("Undo My Last Change"), this);
    btnUndo->setObjectName(QStringLiteral("btnUndoStoneChange"));
    btnUndo->setToolTip(tr("Take back your last saved change of the register (Ctrl+Z)"));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    column->addWidget(filters);
    column->addWidget(btnApply);
    column->addWidget(btnClearFilters);
    column->addSpacing(16);
    auto* hint = new QLabel(tr("Select stones in the list (Ctrl or Shift for several)."), this);
    hint->setWordWrap(true);
    column->addWidget(hint);
    column->addWidget(btnAddToReport);
    column->addSpacing(16);
    column->addWidget(btnExport);
    column->addWidget(btnImport);
    column->addWidget(btnUndo);
    column->addStretch(1);

    connect(btnApply, &QPushButton::clicked, this, &StonesSideMenu::apply);
    connect(btnClearFilters, &QPushButton::clicked, this, &StonesSideMenu::clearFilters);
    // activated fires only on the user's own choice, not on setCurrentIndex, so clearFilters'
    // resets do not each apply before its single apply().
    connect(dropdownShape, &QComboBox::activated, this, &StonesSideMenu::apply);
    connect(dropdownTreatment, &QComboBox::activated, this, &StonesSideMenu::apply);
    connect(btnAddToReport, &QPushButton::clicked, this, &StonesSideMenu::addToReportRequested);
    connect(btnExport, &QPushButton::clicked, this, &StonesSideMenu::exportRequested);
    connect(btnImport, &QPushButton::clicked, this, &StonesSideMenu::importRequested);
    connect(btnUndo, &QPushButton::clicked, this, &StonesSideMenu::undoRequested);
}

std::optional<StoneFilter> StonesSideMenu::filter() const
{
    StoneFilter filter;
    // Returns true for a blank field, leaving that bound of the date range unset; otherwise the
    // text must be an ISO date such as 2026-03-31.
    const auto date = [](const QLineEdit* edit, QDate& into) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return true;
        into = QDate::fromString(text, Qt::ISODate);
        return into.isValid();
    };
    // Either bad date stops the whole filter, so no part of it is emitted.
    if (!date(txtfFrom, filter.createdFrom) || !date(txtfTo, filter.createdTo)) {
        showAlert(tr("Warning"), tr("Please give dates as YYYY-MM-DD, e.g. 2026-03-31."),
                  AlertStyle::Warning);
        return std::nullopt;
    }
    const QString separator = NumericText::localeDecimalSeparator();
    // Weight is typed in carats with the locale's decimal separator and is converted to
    // thousandths of a carat.
    const auto weight = [&separator](const QLineEdit* edit, std::optional<qint64>& into) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            return true;
        const std::optional<double> carats =
            NumericText::wholeNumber(NumericText::withDotDecimal(text, separator));
        // Text that wholeNumber cannot read, or a negative value, fails the field; zero is
        // accepted.
        if (!carats || *carats < 0)
            return false;
        // For example, "1,25" with a comma separator becomes "1.25", then 1250; "0.0004" rounds to
        // 0, and llround sends halves away from zero.
        into = std::llround(*carats * 1000);
        return true;
    };
    if (!weight(txtfMinWeight, filter.minWeightMct) ||
        !weight(txtfMaxWeight, filter.maxWeightMct)) {
        showAlert(tr("Warning"), tr("Please insert number only!"), AlertStyle::Warning);
        return std::nullopt;
    }
    // A blank species is passed through as an empty string.
    filter.species = txtfSpecies->text().trimmed();
    filter.shape = shapeTypeFromRaw(dropdownShape->currentData().toInt());
    filter.treatment =
        StoneFields::enumFromKey<Treatment>(dropdownTreatment->currentData().toString());
    return filter;
}

void StonesSideMenu::apply()
{
    // Nothing is emitted when filter() fails, because filter() has already shown the warning.
    if (const std::optional<StoneFilter> current = filter())
        Q_EMIT filterChanged(*current);
}

void StonesSideMenu::clearFilters()
{
    // The text fields are emptied one by one, and the resulting filter leaves every date and
    // weight bound unset.
    for (QLineEdit* edit : {txtfFrom, txtfTo, txtfSpecies, txtfMinWeight, txtfMaxWeight})
        edit->clear();
    dropdownShape->setCurrentIndex(0);
    dropdownTreatment->setCurrentIndex(0);
    // Applying here sends the cleared filter right away, so the list no longer shows the old
    // results.
    apply();
}
