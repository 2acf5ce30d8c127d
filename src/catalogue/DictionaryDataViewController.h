#pragma once

#include "catalogue/DictionaryFilterDelegate.h"

#include <QWidget>

class QTableWidget;

// The dictionary table: S.G., R.I. and hardness of every catalogue stone.
class DictionaryDataViewController : public QWidget, public DictionaryFilterDelegate
{
    Q_OBJECT
public:
    explicit DictionaryDataViewController(QWidget* parent = nullptr);

    void filterGemstones(const QString& filterType, const QString& searchValue) override;

    QTableWidget* tableView = nullptr;
};
