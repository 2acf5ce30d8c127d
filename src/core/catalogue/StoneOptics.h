#pragma once

#include "core/base/ColourFamily.h"
#include "core/base/OpticalPhenomenon.h"

#include <QHash>
#include <QString>

#include <optional>

// How a stone behaves under the polariscope: singly refractive, one or two optic axes, or a
// polycrystalline aggregate that stays light in every position.
enum class OpticCharacter { Isotropic, Uniaxial, Biaxial, Aggregate };

// "isotropic", "uniaxial", "biaxial", "aggregate" (any case); nothing for any other text.
std::optional<OpticCharacter> opticCharacterFromText(const QString& text);
QString opticCharacterText(OpticCharacter character);

// One row of the optical data kept beside the catalogue, keyed by the catalogue's StoneID. An
// empty cell (a figure the references do not settle) is absent, never zero.
struct StoneOptics
{
    QString stoneId;
    QString stoneName; // the catalogue name the row was written for; a guard against a stray id
    QString species;
    std::optional<double> birefringenceMin;
    std::optional<double> birefringenceMax;
    std::optional<OpticCharacter> opticCharacter;
    QString opticSign;  // "+", "-" or empty where the sign is not defined or not settled
    QString dispersion; // as printed in the references, e.g. "0.044"
    QString crystalSystem;
    QString origin; // natural, synthetic, imitation, treated or cultured
    QString sources;
    // Where the stone stands in the published rankings of what the trade sells (SOURCES.md),
    // 1 first; 0 where no ranking names it.
    int tradeRank = 0;
    // The colour families the stone is described in, and the phenomena it can show (SOURCES.md);
    // empty where the file has no such columns.
    QList<ColourFamily> colours;
    QList<OpticalPhenomenon> phenomena;
};

// The optical data file: a header line, then one row per stone of fourteen comma-separated fields
// (StoneID, StoneName, Species, BirefMin, BirefMax, OpticCharacter, OpticSign, Dispersion,
// CrystalSystem, Origin, Sources, Trade, Colours, Phenomena), the last two keys joined by ';'. A
// row of the first twelve has no colours or phenomena, one of the first eleven no trade rank
// either. Rows of any other length are skipped, and an unknown colour or phenomenon key leaves
// that cell empty.
class OpticsTable
{
public:
    // Reads the shipped file on first use.
    OpticsTable();
    // Holds the given rows and reads no file (tests).
    explicit OpticsTable(const QHash<QString, StoneOptics>& rows);

    static QHash<QString, StoneOptics> parse(const QString& text);
    // A missing or unreadable file writes one console line and gives no rows.
    static QHash<QString, StoneOptics> loadFromFile(const QString& path);

    // The row of a catalogue stone: same StoneID and same StoneName, else none (a catalogue of
    // one's own whose ids mean other stones gets no optical data rather than wrong data).
    const StoneOptics* find(const QString& stoneId, const QString& stoneName) const;
    const QHash<QString, StoneOptics>& rows() const;

    static constexpr auto shippedPath = ":/catalogue/optics.csv";

    OpticsTable(const OpticsTable&) = delete;
    OpticsTable& operator=(const OpticsTable&) = delete;

private:
    mutable QHash<QString, StoneOptics> m_rows;
    mutable bool m_read = false;
};
