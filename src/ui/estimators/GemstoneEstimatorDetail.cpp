#include "ui/estimators/GemstoneEstimatorDetail.h"

#include "core/app/DimensionValues.h"
#include "core/catalogue/GemstoneMatchModel.h"
#include "core/catalogue/GemstoneMatchSortModel.h"
#include "ui/widgets/DimensionFields.h"
#include "ui/widgets/FocusAwareTextField.h"
#include "ui/widgets/ShapePicture.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

constexpr int rowHeight = 21;
constexpr QSize pictureSize(320, 240);

QString matchCountText(qsizetype count)
{
    if (count == 1)
        return GemstoneEstimatorDetail::tr("1 matching stone");
    return GemstoneEstimatorDetail::tr("%1 matching stones").arg(count);
}

} // namespace

GemstoneEstimatorDetail::GemstoneEstimatorDetail(DimensionValues& dimensions, QWidget* parent)
    : QWidget(parent), m_dimensions(dimensions), m_model(new GemstoneMatchModel(this)),
      m_sorted(new GemstoneMatchSortModel(this))
{
    setObjectName(QStringLiteral("GemstoneEstimatorDetail"));
    buildLayout();

    // Loading: the mirrored dimensions, then the values emptied (every view of them follows).
    auto* fields = new DimensionFields(dimensions, txtfLength, txtfWidth, txtfDepth, this);
    connect(fields, &DimensionFields::readingDimensionSelected, this,
            &GemstoneEstimatorDetail::readingDimensionSelected);
    dimensions.clear();
}

void GemstoneEstimatorDetail::buildLayout()
{
    imageViewShape = new ShapePicture(this);
    imageViewShape->setObjectName(QStringLiteral("imageViewShape"));
    imageViewShape->setFixedSize(pictureSize);

    lblLength = new QLabel(tr("Length"), this);
    lblWidth = new QLabel(tr("Width"), this);
    lblDepth = new QLabel(tr("Depth"), this);
    txtfLength = new FocusAwareTextField(this);
    txtfWidth = new FocusAwareTextField(this);
    txtfDepth = new FocusAwareTextField(this);
    txtfLength->setObjectName(QStringLiteral("txtfLength"));
    txtfWidth->setObjectName(QStringLiteral("txtfWidth"));
    txtfDepth->setObjectName(QStringLiteral("txtfDepth"));
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
          static_cast<QLineEdit*>(txtfDepth)}) {
        field->setPlaceholderText(tr("mm"));
        field->setMaximumWidth(140);
        field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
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

    tblViewEstimatedGemstones = new QTableView(this);
    tblViewEstimatedGemstones->setObjectName(QStringLiteral("tblViewEstimatedGemstones"));
    tblViewEstimatedGemstones->setModel(m_sorted);
    tblViewEstimatedGemstones->setSelectionBehavior(QAbstractItemView::SelectRows);
    tblViewEstimatedGemstones->setSelectionMode(QAbstractItemView::SingleSelection);
    tblViewEstimatedGemstones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tblViewEstimatedGemstones->setAlternatingRowColors(true);
    tblViewEstimatedGemstones->setWordWrap(false);
    QHeaderView* rows = tblViewEstimatedGemstones->verticalHeader();
    rows->setVisible(false);
    // Fixed heights keep the view fast with thousands of rows.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(rowHeight);
    QHeaderView* columns = tblViewEstimatedGemstones->horizontalHeader();
    columns->setSectionResizeMode(QHeaderView::Interactive);
    columns->setSectionResizeMode(GemstoneMatchModel::StoneName, QHeaderView::Stretch);
    for (int column = GemstoneMatchModel::SpecificGravity; column < GemstoneMatchModel::ColumnCount;
         ++column)
        tblViewEstimatedGemstones->setColumnWidth(column, 130);
    columns->setSortIndicator(-1, Qt::AscendingOrder);
    columns->setSortIndicatorClearable(true);
    tblViewEstimatedGemstones->setSortingEnabled(true);

    auto* closestHeading = new QLabel(tr("Closest stones"), this);
    closestHeading->setFont(headingFont);
    closestHeading->setToolTip(
        tr("Every catalogue stone judged against the weight with its own factor, best first"));
    treeClosestStones = new QTreeWidget(this);
    treeClosestStones->setObjectName(QStringLiteral("treeClosestStones"));
    treeClosestStones->setColumnCount(4);
    treeClosestStones->setHeaderLabels({tr("Rank"), tr("Stone"), tr("Score"), tr("Disagrees")});
    treeClosestStones->setSelectionBehavior(QAbstractItemView::SelectRows);
    treeClosestStones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    treeClosestStones->setAlternatingRowColors(true);
    treeClosestStones->setUniformRowHeights(true);
    treeClosestStones->setColumnWidth(0, 60);
    treeClosestStones->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    treeClosestStones->setColumnWidth(2, 60);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addLayout(top);
    layout->addSpacing(8);
    layout->addLayout(headingRow);
    layout->addWidget(tblViewEstimatedGemstones, 3);
    layout->addSpacing(8);
    layout->addWidget(closestHeading);
    layout->addWidget(treeClosestStones, 2);

    setTabOrder(txtfLength, txtfWidth);
    setTabOrder(txtfWidth, txtfDepth);
    setTabOrder(txtfDepth, tblViewEstimatedGemstones);
    setTabOrder(tblViewEstimatedGemstones, treeClosestStones);
}

// ---- readings ------------------------------------------------------------------------------

void GemstoneEstimatorDetail::measurementEntered(DimensionType dimension, const QString& value)
{
    qInfo().noquote() << "Enter in Gem";
    qInfo().noquote() << dimensionTypeName(dimension);
    qInfo().noquote() << value;
    m_dimensions.assignReading(dimension, value);
}

// ---- shape and matches ---------------------------------------------------------------------

void GemstoneEstimatorDetail::setShape(const Shape& newShape)
{
    m_shape = newShape;
    lengthStackView->show();
    imageViewShape->setResource(QStringLiteral(":/shapes/%1.svg").arg(newShape.imageName));
    const ShapeLabels::DetailView labels = ShapeLabels::forDetailView(m_shape);
    if (labels.recognised) {
        lblLength->setText(labels.length);
        lblWidth->setText(labels.width);
        lblDepth->setText(labels.depth);
        lengthStackView->setVisible(!labels.hideLengthRow);
    }
    m_dimensions.clear();
    for (QLineEdit* field :
         {static_cast<QLineEdit*>(txtfLength), static_cast<QLineEdit*>(txtfWidth),
          static_cast<QLineEdit*>(txtfDepth)})
        field->clearFocus();
}

const QList<Gemstone>& GemstoneEstimatorDetail::filteredGemstones() const
{
    return m_model->gemstones();
}

void GemstoneEstimatorDetail::setFilteredGemstones(const QList<Gemstone>& gemstones)
{
    m_model->setGemstones(gemstones);
    lblMatchCount->setText(matchCountText(gemstones.size()));
}

void GemstoneEstimatorDetail::setClosestStones(const QList<SpeciesGroup>& species)
{
    m_closest = species;
    treeClosestStones->clear();
    const auto fill = [this](QTreeWidgetItem* item, const QString& rank, const QString& name,
                             const RankedStone& ranked) {
        const QStringList disagree = ranked.candidate.disagreements();
        item->setText(0, rank);
        item->setText(1, name);
        item->setText(2, QString::number(qRound(ranked.candidate.score)));
        item->setText(3, disagree.isEmpty() ? tr("none") : disagree.join(QStringLiteral(", ")));
        item->setTextAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    };
    for (qsizetype i = 0; i < species.size(); ++i) {
        const SpeciesGroup& group = species.at(i);
        if (group.stones.isEmpty())
            continue;
        auto* top = new QTreeWidgetItem(treeClosestStones);
        // The species' line carries its best stone's verdict; its varieties open beneath it.
        fill(top, QString::number(i + 1),
             group.stones.size() > 1 ? tr("%1 (%2 stones)").arg(group.name).arg(group.stones.size())
                                     : group.name,
             group.stones.first());
        if (group.stones.size() > 1) {
            for (const RankedStone& ranked : group.stones)
                fill(new QTreeWidgetItem(top), QString(), ranked.stone.StoneName, ranked);
        }
    }
}
