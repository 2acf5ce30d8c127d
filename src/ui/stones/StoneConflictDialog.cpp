#include "ui/stones/StoneConflictDialog.h"

#include "core/register/StoneNames.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// A value as the form shows it: choices by their names, an absent value said so.
QString shownValue(const Stone& stone, StoneField field)
{
    const QString text = StoneFields::text(stone, field);
    if (text.isEmpty())
        return StoneConflictDialog::tr("(empty)");
    switch (field) {
    case StoneField::Shape:
        return shapeDisplayName(*stone.shape);
    case StoneField::CuttingStyle:
        return StoneNames::name(*stone.cuttingStyle);
    case StoneField::Transparency:
        return StoneNames::name(*stone.transparency);
    case StoneField::Phenomenon:
        return StoneNames::name(*stone.phenomenon);
    case StoneField::Treatment:
        return StoneNames::name(*stone.treatment);
    case StoneField::OpticCharacter:
        return StoneNames::name(*stone.opticCharacter);
    case StoneField::SgMethod:
        return StoneNames::name(*stone.sgMethod);
    default:
        return text;
    }
}

} // namespace

StoneConflictDialog::StoneConflictDialog(const StoneConflict& conflict, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("StoneConflictDialog"));
    setWindowTitle(tr("Changed Meanwhile"));
    auto* message = new QLabel(
        tr("Stone %1 was changed by someone else while you edited it. Choose the value to keep "
           "for each field changed on both sides; your other changes are saved as they are.")
            .arg(conflict.stored.number),
        this);
    message->setWordWrap(true);
    // Wide enough for the sentence in three lines or so, not a narrow column.
    message->setMinimumWidth(fontMetrics().averageCharWidth() * 60);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("<b>Field</b>"), this), 0, 0);
    grid->addWidget(new QLabel(tr("<b>Saved meanwhile</b>"), this), 0, 1);
    grid->addWidget(new QLabel(tr("<b>Yours</b>"), this), 0, 2);
    int row = 1;
    for (StoneField field : conflict.fields) {
        auto* theirs = new QRadioButton(shownValue(conflict.stored, field), this);
        auto* mine = new QRadioButton(shownValue(conflict.mine, field), this);
        theirs->setObjectName(QStringLiteral("theirs_") + StoneFields::key(field));
        mine->setObjectName(QStringLiteral("mine_") + StoneFields::key(field));
        auto* group = new QButtonGroup(this);
        group->addButton(theirs);
        group->addButton(mine);
        mine->setChecked(true);
        grid->addWidget(new QLabel(StoneNames::name(field), this), row, 0);
        grid->addWidget(theirs, row, 1);
        grid->addWidget(mine, row, 2);
        m_theirs.insert(field, theirs);
        m_mine.insert(field, mine);
        ++row;
    }

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* column = new QVBoxLayout(this);
    column->addWidget(message);
    column->addLayout(grid);
    column->addWidget(buttons);
}

ConflictChoices StoneConflictDialog::choices() const
{
    ConflictChoices chosen;
    for (auto it = m_mine.cbegin(); it != m_mine.cend(); ++it)
        chosen.insert(it.key(), it.value()->isChecked() ? ConflictChoice::KeepMine
                                                        : ConflictChoice::TakeTheirs);
    return chosen;
}

void StoneConflictDialog::choose(StoneField field, ConflictChoice choice)
{
    QRadioButton* button =
        choice == ConflictChoice::KeepMine ? m_mine.value(field) : m_theirs.value(field);
    if (button)
        button->setChecked(true);
}

std::optional<ConflictChoices> StoneConflictDialog::ask(const StoneConflict& conflict,
                                                        QWidget* parent)
{
    StoneConflictDialog dialog(conflict, parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.choices();
}
