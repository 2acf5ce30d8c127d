#include "ui/identify/IdentifyDetail.h"

#include "core/base/NumericText.h"
#include "core/catalogue/Bibliography.h"
#include "core/catalogue/StoneOptics.h"
#include "ui/widgets/AppearanceNames.h"
#include "ui/widgets/RankedStonesTable.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSplitter>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString localised(QString text)
{
    return text.replace(u'.', NumericText::localeDecimalSeparator());
}

// The names of a set of colour families or phenomena given as bits.
template <typename Enum> QString namesOf(unsigned bits, const QList<Enum>& all)
{
    QStringList names;
    for (Enum value : all) {
        if (bits & (1u << unsigned(value)))
            names << AppearanceNames::name(value);
    }
    return names.join(QStringLiteral(", "));
}

template <typename Enum> QString namesOf(const QList<Enum>& values)
{
    QStringList names;
    for (Enum value : values)
        names << AppearanceNames::name(value);
    return names.join(QStringLiteral(", "));
}

} // namespace

IdentifyDetail::IdentifyDetail(const OpticsTable& optics, QWidget* parent)
    : QWidget(parent), m_optics(optics)
{
    setObjectName(QStringLiteral("IdentifyDetail"));
    auto* heading = new QLabel(tr("Candidates"), this);
    QFont font = heading->font();
    font.setBold(true);
    heading->setFont(font);

    tblCandidates = new RankedStonesTable(this);
    tblCandidates->setObjectName(QStringLiteral("tblCandidates"));

    txtDetail = new QTextBrowser(this);
    txtDetail->setObjectName(QStringLiteral("txtDetail"));
    txtDetail->setPlaceholderText(tr("Give the properties you measured and press Identify."));

    lblVerdict = new QLabel(this);
    lblVerdict->setObjectName(QStringLiteral("lblVerdict"));
    lblVerdict->setWordWrap(true);
    lblVerdict->hide();
    lblTie = new QLabel(this);
    lblTie->setObjectName(QStringLiteral("lblTie"));
    lblTie->hide();
    lblNaturalNote = new QLabel(
        tr("Constants cannot tell a natural stone from its synthetic: at equal scores natural "
           "stones are listed first, then the stones the trade meets most. Inclusions and growth "
           "features decide."),
        this);
    lblNaturalNote->setObjectName(QStringLiteral("lblNaturalNote"));
    lblNaturalNote->setWordWrap(true);
    lblNaturalNote->hide();

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tblCandidates);
    split->addWidget(txtDetail);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading);
    headingRow->addStretch(1);
    headingRow->addWidget(lblTie);
    layout->addLayout(headingRow);
    layout->addWidget(lblVerdict);
    layout->addWidget(split, 1);
    layout->addWidget(lblNaturalNote);

    connect(tblCandidates, &QTableWidget::itemSelectionChanged, this,
            &IdentifyDetail::showSelected);
}

void IdentifyDetail::setCandidates(const QList<RankedStone>& stones, const Verdict& verdict)
{
    m_stones = stones;
    lblVerdict->setVisible(!verdict.isEmpty());
    if (verdict.isEmpty())
        lblVerdict->clear();
    else if (!verdict.variety.isEmpty())
        lblVerdict->setText(
            tr("<b>%1</b>, a variety of %2")
                .arg(verdict.variety.toHtmlEscaped(), verdict.species.toHtmlEscaped()));
    else if (stones.first().stone.StoneName != verdict.species)
        lblVerdict->setText(tr("<b>%1</b>: its varieties tie; give the colour to tell them apart")
                                .arg(verdict.species.toHtmlEscaped()));
    else
        lblVerdict->setText(tr("<b>%1</b>").arg(verdict.species.toHtmlEscaped()));
    const int tied = StoneRanker::leadingTie(stones);
    lblTie->setVisible(tied > 1);
    lblTie->setText(
        tied > 1 ? tr("%1 stones tie at %2").arg(tied).arg(qRound(stones.first().candidate.score))
                 : QString());
    lblNaturalNote->setVisible(!stones.isEmpty());
    tblCandidates->clearSelection();
    tblCandidates->setStones(stones);
    txtDetail->clear();
    if (!stones.isEmpty())
        tblCandidates->selectRow(0);
}

void IdentifyDetail::showSelected()
{
    const int row = tblCandidates->currentRow();
    if (row < 0 || row >= m_stones.size()) {
        txtDetail->clear();
        return;
    }
    txtDetail->setHtml(detailText(m_stones.at(row)));
}

QString IdentifyDetail::detailText(const RankedStone& ranked) const
{
    using namespace Identification;
    const Gemstone& s = ranked.stone;
    const StoneOptics* o = m_optics.find(s.StoneID, s.StoneName);
    const auto esc = [](const QString& t) { return t.toHtmlEscaped(); };
    QString html = QStringLiteral("<h3>%1</h3><table cellspacing=4>").arg(esc(s.StoneName));
    const auto row = [&](const QString& name, const QString& value) {
        html += QStringLiteral("<tr><td><b>%1</b></td><td>%2</td></tr>")
                    .arg(esc(name), value.isEmpty() ? tr("not known") : esc(value));
    };
    row(tr("Score"), QString::number(qRound(ranked.candidate.score)));
    if (o)
        row(tr("Species"), o->species);
    row(tr("S.G."), localised(s.SgRange));
    row(tr("R.I."), localised(s.Ri));
    row(tr("Hardness"), localised(s.Hardness));
    if (o) {
        row(tr("Birefringence"),
            o->birefringenceMin
                ? localised(*o->birefringenceMin == *o->birefringenceMax
                                ? QString::number(*o->birefringenceMin, 'f', 3)
                                : QString::number(*o->birefringenceMin, 'f', 3) + u'-' +
                                      QString::number(*o->birefringenceMax, 'f', 3))
                : QString());
        row(tr("Optic character"),
            o->opticCharacter ? opticCharacterText(*o->opticCharacter) : QString());
        row(tr("Optic sign"), o->opticSign);
        row(tr("Dispersion"), localised(o->dispersion));
        row(tr("Crystal system"), o->crystalSystem);
        row(tr("Origin"), o->origin);
        row(tr("Colours"), namesOf(o->colours));
        row(tr("Phenomena"), o->phenomena.isEmpty() ? tr("none described") : namesOf(o->phenomena));
    }
    html += QStringLiteral("</table><h4>%1</h4><table cellspacing=4>").arg(tr("Measured"));
    for (int p = 0; p < propertyCount; ++p) {
        const Judgement& j = ranked.candidate.judgements[std::size_t(p)];
        if (j.agreement == Agreement::NotJudged)
            continue;
        const unsigned bits = unsigned(j.measured);
        const QString value = j.overTheLimit ? tr("over the limit")
                              : Property(p) == Property::OpticCharacter
                                  ? opticCharacterText(OpticCharacter(int(j.measured)))
                              : Property(p) == Property::Colour ? namesOf(bits, colourFamilies())
                              : Property(p) == Property::Phenomenon
                                  ? namesOf(bits, opticalPhenomena())
                                  : localised(QString::number(j.measured, 'f', 3));
        const QString colour = j.agreement == Agreement::Agree     ? QStringLiteral("#1b7f3b")
                               : j.agreement == Agreement::Near    ? QStringLiteral("#a06000")
                               : j.agreement == Agreement::Unknown ? QStringLiteral("#606060")
                                                                   : QStringLiteral("#b00020");
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td style='color:%3'>%4</td></tr>")
                    .arg(esc(propertyName(Property(p))), esc(value), colour,
                         agreementText(j.agreement));
    }
    html += QStringLiteral("</table><h4>%1</h4><ul>").arg(tr("Sources"));
    // The catalogue's S.G., R.I. and hardness were checked against GIA and Webster; the optical
    // row names its own works. Every title comes from the shipped bibliography.
    const Bibliography bibliography = Bibliography::shipped();
    html += QStringLiteral("<li>%1</li>")
                .arg(esc(tr("S.G., R.I. and hardness: %1; %2")
                             .arg(bibliography.work(QStringLiteral("GIA")),
                                  bibliography.work(QStringLiteral("Webster")))));
    if (o) {
        for (const QString& work : bibliography.works(o->sources))
            html += QStringLiteral("<li>%1</li>").arg(esc(work));
    }
    html += QStringLiteral("</ul><p>%1</p>")
                .arg(esc(tr("Every source, with what was taken from it: Information, Sources of "
                            "the Figures.")));
    return html;
}
