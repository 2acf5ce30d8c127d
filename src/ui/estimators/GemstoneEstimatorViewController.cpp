#include "ui/estimators/GemstoneEstimatorViewController.h"

#include "core/Alert.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/home/HomeViewController.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/NumericText.h"
#include "core/AppData.h"
#include "ui/home/MeasurementsViewController.h"
#include "ui/estimators/DimensionFields.h"
#include "core/EstimatorAlert.h"
#include "core/GemstoneEstimatorSharedValues.h"
#include "core/GemstoneMatchModel.h"
#include "core/GemstoneMatching.h"

#include <QDebug>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 21;
constexpr QSize pictureSize(320, 240);

GemstoneEstimatorSharedValues& sharedValues()
{
    return GemstoneEstimatorSharedValues::shared();
}

QString matchCountText(qsizetype count)
{
    if (count == 1)
        return GemstoneEstimatorViewController::tr("1 matching stone");
    return GemstoneEstimatorViewController::tr("%1 matching stones").arg(count);
}

} // namespace

GemstoneEstimatorViewController::GemstoneEstimatorViewController(QWidget* parent)
    : QWidget(parent), m_model(new GemstoneMatchModel(this)), m_sorted(new QSortFilterProxyModel(this))
{
    setObjectName(QStringLiteral("GemstoneEstimatorViewController"));
    buildLayout();

    // Loading: observers, then the shared dimensions emptied (both views' fields follow), then
    // the focus delegates.
    dimensionFields().mirror(this);
    sharedValues().clear();
    for (FocusAwareTextField* field : {txtfLength, txtfWidth, txtfDepth})
        field->setFocusAwareDelegate(this);
}

void GemstoneEstimatorViewController::buildLayout()
{
    imageViewShape = new QLabel(this);
    imageViewShape->setObjectName(QStringLiteral("imageViewShape"));
    imageViewShape->setFixedSize(pictureSize);
    imageViewShape->setAlignment(Qt::AlignCenter);

    lblLength = new QLabel(tr("Length"), this);
    lblWidth = new QLabel(tr("Width"), this);
    lblDepth = new QLabel(tr("Depth"), this);
    txtfLength = new FocusAwareTextField(this);
    txtfWidth = new FocusAwareTextField(this);
    txtfDepth = new FocusAwareTextField(this);
    txtfLength->setObjectName(QStringLiteral("txtfLength"));
    txtfWidth->setObjectName(QStringLiteral("txtfWidth"));
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));
    for (QLineEdit* field : {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
                             static_cast<QLineEdit*>(txtfDepth)}) {
        field->setPlaceholderText(tr("mm"));
        field->setMaximumWidth(140);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
    }

    // The length caption and field live in one row that Round hides.
    lengthStackView = new QWidget(this);
    lengthStackView->setObjectName(QStringLiteral("lengthStackView"));
    auto* lengthRow = new QHBoxLayout(lengthStackView);
    lengthRow->setContentsMargins(0, 0, 0, 0);
    lblLength->setMinimumWidth(80);
    lblWidth->setMinimumWidth(80);
    lblDepth->setMinimumWidth(80);
    lengthRow->addWidget(lblLength);
    lengthRow->addWidget(txtfLength);
    lengthRow->addStretch(1);

    auto* widthRow = new QHBoxLayout;
    widthRow->addWidget(lblWidth);
    widthRow->addWidget(txtfWidth);
    widthRow->addStretch(1);
    auto* depthRow = new QHBoxLayout;
    depthRow->addWidget(lblDepth);
    depthRow->addWidget(txtfDepth);
    depthRow->addStretch(1);

    auto* fields = new QVBoxLayout;
    fields->addStretch(1);
    fields->addWidget(lengthStackView);
    fields->addLayout(widthRow);
    fields->addLayout(depthRow);
    fields->addStretch(1);

    auto* top = new QHBoxLayout;
    top->addWidget(imageViewShape);
    top->addSpacing(16);
    top->addLayout(fields, 1);

    auto* heading = new QLabel(tr("Matching stones"), this);
    QFont headingFont = heading->font();
    headingFont.setBold(true);
    heading->setFont(headingFont);
    lblMatchCount = new QLabel(this);
    lblMatchCount->setObjectName(QStringLiteral("lblMatchCount"));
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    headingRow->addWidget(lblMatchCount);

    // Header clicks sort the proxy only; the model keeps catalogue order for the record.
    m_sorted->setSourceModel(m_model);
    m_sorted->setSortRole(GemstoneMatchModel::SortKeyRole);
    m_sorted->setSortCaseSensitivity(Qt::CaseInsensitive);
    m_sorted->setSortLocaleAware(true);

    tblVIewEstimatedGemstones = new QTableView(this);
    tblVIewEstimatedGemstones->setObjectName(QStringLiteral("tblVIewEstimatedGemstones"));
    tblVIewEstimatedGemstones->setModel(m_sorted);
    tblVIewEstimatedGemstones->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblVIewEstimatedGemstones->setSelectionMode(QAbstractItemView::SingleSelection);
    tblVIewEstimatedGemstones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblVIewEstimatedGemstones->setAlternatingRowColors(true);
    tblVIewEstimatedGemstones->setWordWrap(false);
    QHeaderView* rows = tblVIewEstimatedGemstones->verticalHeader();
    rows->setVisible(false);
    // Fixed heights keep the view fast with thousands of rows.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rowHeight);
    QHeaderView* columns = tblVIewEstimatedGemstones->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(GemstoneMatchModel::StoneName, QHeaderView::Stretch);
    for (int column = GemstoneMatchModel::SpecificGravity; column < GemstoneMatchModel::ColumnCount; ++column)
        tblVIewEstimatedGemstones->setColumnWidth(column, 130);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    columns->setSortIndicatorClearable(true);
    tblVIewEstimatedGemstones->setSortingEnabled(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(headingRow);
    layout->addWidget(tblVIewEstimatedGemstones, 1);

    setTabOrder(txtfLength, txtfWidth);
    setTabOrder(txtfWidth, txtfDepth);
    setTabOrder(txtfDepth, tblVIewEstimatedGemstones);
}

bool GemstoneEstimatorViewController::event(QEvent* event)
{
    // The reading panel is shared by the tools: back in the detail area after another tool, it
    // must list this tool's dimensions again, or a reading could land in the wrong slot.
    if (event->type() == QEvent::ParentChange && m_shape) {
        if (HomeViewController* home = DimensionFields::homeScreenOf(this); home && parentWidget() == home->detailContainer)
            home->measurementsViewController()->setSelectedShape(m_shape);
    }
    return QWidget::event(event);
}

DimensionFields GemstoneEstimatorViewController::dimensionFields() const
{
    return DimensionFields(sharedValues(), txtfLength, txtfWidth, txtfDepth);
}

// ---- fields --------------------------------------------------------------------------------

void GemstoneEstimatorViewController::controlTextDidChange(QLineEdit* field)
{
    if (!dimensionFields().storeTypedText(field))
        qInfo().noquote() << "unsupported";
}

void GemstoneEstimatorViewController::textFieldDidGainFocus(FocusAwareTextField* field)
{
    dimensionFields().selectReadingField(DimensionFields::readingPanelOf(this), field, lengthStackView->isHidden());
}

// ---- MeasurementsDelegate ------------------------------------------------------------------

void GemstoneEstimatorViewController::measurementEntered(DimensionType dimension, const QString& value)
{
    qInfo().noquote() << "Enter in Gem";
    qInfo().noquote() << dimensionTypeName(dimension);
    qInfo().noquote() << value;
    dimensionFields().enter(dimension, value);
}

void GemstoneEstimatorViewController::clearMeasurements()
{
    sharedValues().clear();
}

// ---- GemstoneSpecificationDelegate ---------------------------------------------------------

void GemstoneEstimatorViewController::updateShape(const Shape& newShape)
{
    m_shape = newShape;
    if (MeasurementsViewController* panel = DimensionFields::readingPanelOf(this))
        panel->setSelectedShape(m_shape);
    lengthStackView->show();
    showShapePicture();
    const ShapeLabels::DetailView labels = ShapeLabels::forDetailView(m_shape);
    if (labels.recognised) {
        lblLength->setText(labels.length);
        lblWidth->setText(labels.width);
        lblDepth->setText(labels.depth);
        lengthStackView->setVisible(!labels.hideLengthRow);
    }
    sharedValues().clear();
    for (QLineEdit* field : {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
                             static_cast<QLineEdit*>(txtfDepth)})
        field->clearFocus();
}

void GemstoneEstimatorViewController::showShapePicture()
{
    // Drawn from the vector picture at the screen's pixel ratio, in proportion; blank when missing.
    const QIcon picture(QStringLiteral(":/shapes/%1.svg").arg(m_shape->imageName));
    imageViewShape->setPixmap(picture.pixmap(pictureSize, devicePixelRatioF()));
}

void GemstoneEstimatorViewController::updateSpecificGravity(const QString& sgText)
{
    setFilteredGemstones(GemstoneMatching::matchGemstones(sgText, AppData::shared().gemstones()));
    if (!filteredGemstones().isEmpty())
        return;
    showAlert(QString::fromLatin1(EstimatorMessages::resultTitle), QString::fromLatin1(EstimatorMessages::notFound),
              AlertStyle::Warning);
    // Same as the status panel's Clear All: the estimator's inputs are emptied.
    NotificationCenter::defaultCenter().post(NotificationNames::ClearAllFields);
}

QString GemstoneEstimatorViewController::concatenatedStones()
{
    return GemstoneMatching::concatenatedStones(filteredGemstones(), NumericText::localeDecimalSeparator());
}

const QList<Gemstone>& GemstoneEstimatorViewController::filteredGemstones() const
{
    return m_model->gemstones();
}

void GemstoneEstimatorViewController::setFilteredGemstones(const QList<Gemstone>& gemstones)
{
    m_model->setGemstones(gemstones);
    lblMatchCount->setText(matchCountText(gemstones.size()));
}
