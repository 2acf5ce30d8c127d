#include "ui/home/ReadingPanel.h"

#include "core/app/GaugeReading.h"
#include "core/base/NumericText.h"
#include "device/HIDDeviceConnector.h"
#include "ui/widgets/FocusAwareTextField.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTextEdit>

ReadingPanel::ReadingPanel(GaugeReading& reading, HIDDeviceConnector& connector, QWidget* parent)
    : QWidget(parent), decimalSeparator(NumericText::localeDecimalSeparator()),
      m_connector(connector)
{
    setObjectName(QStringLiteral("ReadingPanel"));

    lblMeasurements = new QLabel(tr("Reading"), this);
    txtfMeasurementValue = new QLineEdit(this);
    txtfMeasurementValue->setObjectName(QStringLiteral("txtfMeasurementValue"));
    txtfMeasurementValue->setReadOnly(true);
    txtfMeasurementValue->setFocusPolicy(Qt::NoFocus);
    txtfMeasurementValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtfMeasurementValue->setToolTip(tr("Latest gauge reading"));
    // The reading must be legible from arm's length while the stone sits in the gauge.
    QFont big = txtfMeasurementValue->font();
    big.setPointSize(26);
    big.setBold(true);
    big.setStyleHint(QFont::Monospace);
    txtfMeasurementValue->setFont(big);
    txtfMeasurementValue->setMinimumWidth(180);
    txtfMeasurementValue->setMaximumWidth(240);

    auto* unit = new QLabel(tr("mm"), this);
    auto* assignTo = new QLabel(tr("Assign to"), this);

    dropdownValues = new QComboBox(this);
    dropdownValues->setObjectName(QStringLiteral("dropdownValues"));
    dropdownValues->setMinimumWidth(130);
    dropdownValues->setToolTip(tr("Dimension the reading is assigned to"));
    assignTo->setBuddy(dropdownValues);

    btnEnter = new QPushButton(tr("Enter"), this);
    btnEnter->setToolTip(
        tr("Assign the reading to the chosen dimension, then move to the next one (Enter, or "
           "Space outside a text field or in a dimension field)"));
    // Space takes the reading with the stone still in the gauge, wherever the focus is, unless
    // the user is typing: a text field keeps its spaces, but a dimension field has none.
    auto* hint = new QLabel(tr("Enter (Space)"), this);
    hint->setObjectName(QStringLiteral("lblEnterHint"));
    auto* space = new QShortcut(QKeySequence(Qt::Key_Space), this);
    space->setContext(Qt::WindowShortcut);
    connect(space, &QShortcut::activated, this, &ReadingPanel::spaceAction);
    lblNote = new QLabel(this);
    lblNote->setObjectName(QStringLiteral("lblReadingNote"));
    lblNote->setWordWrap(true);
    lblNote->hide();
    btnReset = new QPushButton(tr("Reset"), this);
    btnReset->setToolTip(tr("Make the gauge's current position zero"));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 6, 12, 6);
    layout->addWidget(lblMeasurements);
    layout->addWidget(txtfMeasurementValue);
    layout->addWidget(unit);
    layout->addSpacing(24);
    layout->addWidget(assignTo);
    layout->addWidget(dropdownValues);
    layout->addWidget(btnEnter);
    layout->addWidget(hint);
    layout->addWidget(lblNote, 1);
    layout->addStretch(1);
    layout->addWidget(btnReset);

    setTabOrder(dropdownValues, btnEnter);
    setTabOrder(btnEnter, btnReset);

    connect(btnEnter, &QPushButton::clicked, this, &ReadingPanel::enterAction);
    connect(btnReset, &QPushButton::clicked, this, &ReadingPanel::resetAction);

    // Until a tool tells its shape, offer the three plain dimensions.
    setDimensionItems(ShapeLabels::forReadingPanel(makeWeightShapes().constFirst()));

    // The reading present at load is shown as it is; every later one with the locale's separator.
    txtfMeasurementValue->setText(reading.text());
    connect(&reading, &GaugeReading::changed, this, &ReadingPanel::showReading);
}

void ReadingPanel::setSelectedShape(const std::optional<Shape>& shape)
{
    m_selectedShape = shape;
    // No shape counts as an unknown one: the list is emptied.
    setDimensionItems(ShapeLabels::forReadingPanel(shape.value_or(Shape{})));
}

bool ReadingPanel::lacksLengthEntry() const
{
    return m_selectedShape && m_selectedShape->name == QLatin1String("Round");
}

void ReadingPanel::selectDimension(DimensionType dimension)
{
    int index = int(dimension);
    // The Round list has no length entry: "Diameter" is the width and "Depth" the depth.
    if (dimension != DimensionType::length && lacksLengthEntry())
        --index;
    if (index < dropdownValues->count())
        dropdownValues->setCurrentIndex(index);
}

DimensionType ReadingPanel::selectedDimension() const
{
    int index = dropdownValues->currentIndex();
    if (lacksLengthEntry())
        ++index;
    return dimensionTypeFromRaw(index).value_or(DimensionType::length);
}

void ReadingPanel::setDimensionItems(const QStringList& items)
{
    dropdownValues->clear();
    dropdownValues->addItems(items);
    dropdownValues->setCurrentIndex(items.isEmpty() ? -1 : 0);
    if (!items.isEmpty())
        lblNote->hide();
}

void ReadingPanel::showReading(const QString& text)
{
    txtfMeasurementValue->setText(QString(text).replace(QLatin1Char('.'), decimalSeparator));
}

void ReadingPanel::enterAction()
{
    const int count = dropdownValues->count();
    // A shape without dimensions leaves nothing to assign to: the reading is kept, not guessed
    // into a field the user did not choose.
    if (count == 0) {
        lblNote->setText(tr("Nothing to assign the reading to: choose a shape with dimensions."));
        lblNote->show();
        return;
    }
    lblNote->hide();
    Q_EMIT measurementEntered(selectedDimension(), txtfMeasurementValue->text());
    // On to the next dimension, so that a stone is measured length, width, depth without the
    // mouse; after the last the list starts again for the next stone.
    dropdownValues->setCurrentIndex((dropdownValues->currentIndex() + 1) % count);
}

void ReadingPanel::spaceAction()
{
    if (!btnEnter->isEnabled() || !isVisible())
        return;
    const QWidget* focus = QApplication::focusWidget();
    // A dimension field hands Space on: the reading goes to the dimension it points at.
    const auto* field = qobject_cast<const FocusAwareTextField*>(focus);
    if (field && field->spaceTakesReading()) {
        enterAction();
        return;
    }
    if (qobject_cast<const QLineEdit*>(focus) || qobject_cast<const QTextEdit*>(focus) ||
        qobject_cast<const QPlainTextEdit*>(focus) || qobject_cast<const QAbstractSpinBox*>(focus))
        return;
    if (const auto* combo = qobject_cast<const QComboBox*>(focus); combo && combo->isEditable())
        return;
    enterAction();
}

void ReadingPanel::resetAction()
{
    m_connector.updateDataOffset();
}

void ReadingPanel::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        btnEnter->isEnabled()) {
        enterAction();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
