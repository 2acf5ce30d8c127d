#pragma once

#include "core/identify/StoneRanker.h"

#include <QList>
#include <QWidget>

class OpticsTable;
class QLabel;
class RankedStonesTable;
class QTextBrowser;

// Detail view of the Identify tool: the ranked candidates and, for the selected one, every
// constant the catalogue and the optical data hold, its sources, and how each measured property
// compares.
class IdentifyDetail : public QWidget
{
    Q_OBJECT
public:
    explicit IdentifyDetail(const OpticsTable& optics, QWidget* parent = nullptr);

    void setCandidates(const QList<RankedStone>& stones, const Verdict& verdict = {});
    const QList<RankedStone>& candidates() const { return m_stones; }
    // The detail pane's text for one candidate (HTML).
    QString detailText(const RankedStone& ranked) const;

    RankedStonesTable* tblCandidates = nullptr;
    // What the candidates name the stone: the species and variety, or the species alone when its
    // varieties tie and no colour was given; hidden without candidates.
    QLabel* lblVerdict = nullptr;
    // "N stones tie at S" when the first candidates share their score; hidden otherwise.
    QLabel* lblTie = nullptr;
    // Constants cannot tell a natural stone from its synthetic: shown with any candidates.
    QLabel* lblNaturalNote = nullptr;
    QTextBrowser* txtDetail = nullptr;

private:
    void showSelected();

    const OpticsTable& m_optics;
    QList<RankedStone> m_stones;
};
