#include "core/catalogue/StoneOptics.h"

#include "core/base/NumericText.h"

#include <QDebug>
#include <QFile>
#include <QRegularExpression>

std::optional<OpticCharacter> opticCharacterFromText(const QString& text)
{
    const QString lower = text.trimmed().toLower();
    if (lower == u"isotropic")
        return OpticCharacter::Isotropic;
    if (lower == u"uniaxial")
        return OpticCharacter::Uniaxial;
    if (lower == u"biaxial")
        return OpticCharacter::Biaxial;
    if (lower == u"aggregate")
        return OpticCharacter::Aggregate;
    return std::nullopt;
}

QString opticCharacterText(OpticCharacter character)
{
    switch (character) {
    case OpticCharacter::Isotropic:
        return QStringLiteral("isotropic");
    case OpticCharacter::Uniaxial:
        return QStringLiteral("uniaxial");
    case OpticCharacter::Biaxial:
        return QStringLiteral("biaxial");
    case OpticCharacter::Aggregate:
        break;
    }
    return QStringLiteral("aggregate");
}

namespace {

constexpr int kFieldCount = 14;
constexpr int kFieldCountWithoutColours = 12;
constexpr int kFieldCountWithoutTrade = 11;

std::optional<double> number(const QString& text)
{
    return NumericText::wholeNumber(text.trimmed());
}

} // namespace

OpticsTable::OpticsTable() = default;

OpticsTable::OpticsTable(const QHash<QString, StoneOptics>& rows) : m_rows(rows), m_read(true) {}

QHash<QString, StoneOptics> OpticsTable::parse(const QString& text)
{
    QHash<QString, StoneOptics> rows;
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\n|\\r")));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList f = lines.at(i).split(u',');
        if (f.size() != kFieldCount && f.size() != kFieldCountWithoutColours &&
            f.size() != kFieldCountWithoutTrade)
            continue;
        StoneOptics row;
        row.stoneId = f[0].trimmed();
        row.stoneName = f[1].trimmed();
        row.species = f[2].trimmed();
        row.birefringenceMin = number(f[3]);
        row.birefringenceMax = number(f[4]);
        if (!row.birefringenceMin || !row.birefringenceMax) {
            row.birefringenceMin.reset();
            row.birefringenceMax.reset();
        }
        row.opticCharacter = opticCharacterFromText(f[5]);
        row.opticSign = f[6].trimmed();
        row.dispersion = f[7].trimmed();
        row.crystalSystem = f[8].trimmed();
        row.origin = f[9].trimmed();
        row.sources = f[10].trimmed();
        if (f.size() >= kFieldCountWithoutColours) {
            bool ok = false;
            const int trade = f[11].trimmed().toInt(&ok);
            row.tradeRank = ok && trade > 0 ? trade : 0;
        }
        if (f.size() == kFieldCount) {
            row.colours = colourFamiliesFromKeys(f[12]).value_or(QList<ColourFamily>{});
            row.phenomena = opticalPhenomenaFromKeys(f[13]).value_or(QList<OpticalPhenomenon>{});
        }
        rows.insert(row.stoneId, row);
    }
    return rows;
}

QHash<QString, StoneOptics> OpticsTable::loadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qInfo().noquote()
            << QStringLiteral("Cannot open the optical data %1: %2").arg(path, file.errorString());
        return {};
    }
    return parse(QString::fromUtf8(file.readAll()));
}

const QHash<QString, StoneOptics>& OpticsTable::rows() const
{
    if (!m_read) {
        m_rows = loadFromFile(QString::fromLatin1(shippedPath));
        m_read = true;
    }
    return m_rows;
}

const StoneOptics* OpticsTable::find(const QString& stoneId, const QString& stoneName) const
{
    const auto it = rows().constFind(stoneId.trimmed());
    if (it == rows().constEnd() || it->stoneName != stoneName.trimmed())
        return nullptr;
    return &*it;
}
