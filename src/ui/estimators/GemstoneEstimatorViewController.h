#pragma once

#include "ui/widgets/FocusAwareTextField.h"
#include "core/Gemstone.h"
#include "core/DimensionType.h"
#include "ui/estimators/GemstoneSpecificationDelegate.h"

#include <QList>
#include <QWidget>

#include <optional>

class DimensionFields;
class GemstoneMatchModel;
class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QTableView;

// Detail view of the gemstone estimator: the picture of the shape, the dimension fields (mirrors of
// the shared values) and the table of catalogue stones whose S.G. range holds the computed S.G.
class GemstoneEstimatorViewController : public QWidget,
                                        public GemstoneSpecificationDelegate,
                                        public FocusAwareTextFieldDelegate
{
    Q_OBJECT
public:
    explicit GemstoneEstimatorViewController(QWidget* parent = nullptr);

    // The reading panel's Enter, handed on by the home screen.
    void measurementEntered(DimensionType dimension, const QString& value);
    void clearMeasurements();

    // GemstoneSpecificationDelegate
    void updateShape(const Shape& shape) override;
    // Matches the S.G. against the catalogue; no match alerts and clears the estimator's inputs.
    void updateSpecificGravity(const QString& sgText) override;
    QString concatenatedStones() override;

    // FocusAwareTextFieldDelegate
    void textFieldDidGainFocus(FocusAwareTextField* field) override;

    const std::optional<Shape>& shape() const { return m_shape; }

    // The matches of the last calculation in catalogue order, whatever order the table is sorted in.
    const QList<Gemstone>& filteredGemstones() const;
    void setFilteredGemstones(const QList<Gemstone>& gemstones);

    // The table's source model and the sorting proxy the view shows.
    GemstoneMatchModel* matchModel() const { return m_model; }
    QSortFilterProxyModel* sortedMatches() const { return m_sorted; }

    QTableView* tblVIewEstimatedGemstones = nullptr;
    QLabel* imageViewShape = nullptr;
    QLabel* lblLength = nullptr;
    QLabel* lblWidth = nullptr;
    QLabel* lblDepth = nullptr;
    QLabel* lblMatchCount = nullptr;
    FocusAwareTextField* txtfLength = nullptr;
    FocusAwareTextField* txtfWidth = nullptr;
    FocusAwareTextField* txtfDepth = nullptr;
    QWidget* lengthStackView = nullptr;

protected:
    bool event(QEvent* event) override;

private:
    void buildLayout();
    DimensionFields dimensionFields() const;
    void controlTextDidChange(QLineEdit* field);
    void showShapePicture();

    GemstoneMatchModel* m_model = nullptr;
    QSortFilterProxyModel* m_sorted = nullptr;
    std::optional<Shape> m_shape;
};
