#include "GemcalcIdentify.h"

#include "NumberOption.h"

#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/Identification.h"

#include <QCommandLineParser>
#include <QRegularExpression>

#include <cmath>

namespace GemcalcIdentify {

namespace {

const QStringList dimensionOptions{QStringLiteral("shape"), QStringLiteral("length"),
                                   QStringLiteral("width"), QStringLiteral("depth"),
                                   QStringLiteral("weight")};

// Keys joined for the help, wrapped by the help's own indentation within 96 columns; the list
// begins startColumn characters after the indentation.
template <typename Enum>
QString keyList(QString (*key)(Enum), const QList<Enum>& values, int startColumn = 0)
{
    QStringList keys;
    for (Enum value : values)
        keys << key(value);
    QString text;
    int column = startColumn;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        const QString piece = keys[i] + (i + 1 < keys.size() ? QStringLiteral(", ") : QString());
        if (column + piece.size() > 82) {
            text = text.trimmed() + QStringLiteral("\n              ");
            column = 0;
        }
        text += piece;
        column += int(piece.size());
    }
    return text.trimmed();
}

} // namespace

QString usageLine()
{
    return QStringLiteral(
        "       gemcalc identify [--shape NAME [--length L] --width W --depth D --weight CT]\n"
        "                        [--sg X] [--hydrostatic AIR,WATER] [--ri R|OTL [--ri R]]\n"
        "                        [--spot] [--biref B] [--balance CT] [--weight CT]\n"
        "                        [--optic isotropic|uniaxial|biaxial|aggregate] [--hardness H]\n"
        "                        [--colour NAME [--colour NAME]] [--phenomenon NAME]...\n"
        "                        [--top N] [--catalogue FILE]\n");
}

QString helpParagraph()
{
    return QStringLiteral(
               "  identify    Ranks the catalogue against the properties given and prints the "
               "best\n"
               "              candidates, \"candidate: NAME\", a tab and the score (0-100), best "
               "first.\n"
               "              Dimensions and weight give an S.G. judged with each stone's own "
               "factor;\n"
               "              --hydrostatic takes the weights in air and in water in carats. --ri "
               "OTL\n"
               "              says the refractometer showed no edge (over its 1.81 limit); a "
               "number\n"
               "              above 1.81 is taken as a reflectance meter's reading. --top N "
               "(default 5)\n"
               "              sets how many are printed; stones that tie with the last one "
               "printed\n"
               "              are printed too, and \"tie: N\" follows when N stones share the "
               "first\n"
               "              score. At equal scores natural stones come before synthetics, then "
               "the\n"
               "              stones the trade meets most; constants cannot tell a natural stone "
               "from\n"
               "              its synthetic. --balance CT is the balance's resolution (default "
               "0.01)\n"
               "              for the hydrostatic S.G.; --weight CT without dimensions gives a "
               "typed\n"
               "              S.G. the same tolerance as weighings of that stone would have.\n"
               "              --spot says the one --ri is a spot reading of a cabochon (+-0.01).\n"
               "              --colour NAME (up to twice, any case) is the colour seen: %1.\n"
               "              --phenomenon NAME (repeatable): %2.\n"
               "              A stone not described in a colour or phenomenon seen drops behind "
               "those\n"
               "              that are, but stays listed; without a colour, varieties of one "
               "species\n"
               "              that tie are told apart by nothing but their trade order.\n"
               "              At least one property is needed. Readings no\n"
               "              gem gives are refused with exit 2: R.I. outside 1.30-3.30, S.G. "
               "(typed or\n"
               "              hydrostatic) outside 1.00-8.00, hardness outside 1-10, birefringence "
               "above\n"
               "              0.30, an isotropic stone with a birefringence or two different "
               "R.I.s, and "
               "a\n"
               "              birefringence that differs from the two R.I.s' difference by over "
               "0.005.\n")
        .arg(keyList(colourFamilyKey, colourFamilies(),
                     int(qstrlen("--colour NAME (up to twice, any case) is the colour seen: "))),
             keyList(opticalPhenomenonKey, opticalPhenomena(),
                     int(qstrlen("--phenomenon NAME (repeatable): "))));
}

int run(const QStringList& arguments, const std::function<const Catalogue&()>& catalogue,
        QTextStream& out, const std::function<int(const QString&)>& usageError,
        const std::function<bool(const QString&)>& useCatalogue)
{
    QCommandLineParser parser;
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QStringList names =
        dimensionOptions + QStringList{"sg",      "hydrostatic", "ri",        "biref",
                                       "optic",   "hardness",    "top",       "catalogue",
                                       "balance", "colour",      "phenomenon"};
    for (const QString& name : names)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    parser.addOption(QCommandLineOption(QStringLiteral("spot")));
    if (!parser.parse(arguments))
        return usageError(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first()));
    for (const QString& name : names) {
        if (name != u"ri" && name != u"colour" && name != u"phenomenon" &&
            parser.values(name).size() > 1)
            return usageError(QStringLiteral("--%1 given more than once").arg(name));
    }
    // An unreadable catalogue is a failed run, said once, as in every other command.
    if (parser.isSet(QStringLiteral("catalogue")) &&
        !useCatalogue(parser.value(QStringLiteral("catalogue"))))
        return 1;

    QString problem;
    const auto number = [&](const QString& name, std::optional<double>& into,
                            NumberOption::Zero zero = NumberOption::Zero::Refused) {
        if (!parser.isSet(name))
            return true;
        into = NumberOption::read(name, parser.value(name), problem, zero);
        return into.has_value();
    };

    Identification::Input input;
    bool anyDimension = false;
    for (const QString& name : dimensionOptions) {
        // A weight alone is the stone's weight, for the typed S.G.'s tolerance.
        if (name != u"weight")
            anyDimension = anyDimension || parser.isSet(name);
    }
    if (!anyDimension && !number(QStringLiteral("weight"), input.weight))
        return usageError(problem);
    if (anyDimension) {
        if (!parser.isSet(QStringLiteral("shape")))
            return usageError(QStringLiteral("missing --shape"));
        const QString shapeName = parser.value(QStringLiteral("shape"));
        std::optional<Shape> shape;
        for (const Shape& s : catalogue().gemstoneShapes()) {
            if (s.name.compare(shapeName, Qt::CaseInsensitive) == 0)
                shape = s;
        }
        const std::optional<ShapeType> type = shape ? shapeTypeFromRaw(shape->id) : std::nullopt;
        if (!type)
            return usageError(QStringLiteral("unknown shape '%1'").arg(shapeName));
        QStringList required{QStringLiteral("width"), QStringLiteral("depth"),
                             QStringLiteral("weight")};
        if (*type != ShapeType::Round)
            required.prepend(QStringLiteral("length"));
        for (const QString& name : required) {
            if (!parser.isSet(name))
                return usageError(QStringLiteral("missing --%1").arg(name));
        }
        std::optional<double> length, width, depth, weight;
        if (!number(QStringLiteral("length"), length) || !number(QStringLiteral("width"), width) ||
            !number(QStringLiteral("depth"), depth) || !number(QStringLiteral("weight"), weight))
            return usageError(problem);
        input.dimensions = Identification::DimensionMeasurement{
            *type, float(length.value_or(0)), float(*width), float(*depth), float(*weight)};
    }
    if (!number(QStringLiteral("sg"), input.sg))
        return usageError(problem);
    if (parser.isSet(QStringLiteral("hydrostatic"))) {
        const QStringList pair = parser.value(QStringLiteral("hydrostatic")).split(u',');
        if (pair.size() != 2)
            return usageError(
                QStringLiteral("--hydrostatic takes the weights in air and in water: AIR,WATER"));
        const auto air = NumberOption::read(QStringLiteral("hydrostatic"), pair[0], problem);
        const auto water = air ? NumberOption::read(QStringLiteral("hydrostatic"), pair[1], problem)
                               : std::nullopt;
        if (!air || !water)
            return usageError(problem);
        if (*water >= *air)
            return usageError(QStringLiteral(
                "--hydrostatic: the weight in water must be less than the weight in air"));
        input.hydrostatic = Identification::Hydrostatic{*air, *water};
    }
    const QStringList readings = parser.values(QStringLiteral("ri"));
    if (readings.size() > 2)
        return usageError(QStringLiteral("--ri given more than twice"));
    for (const QString& text : readings) {
        // The refractometer showed no edge.
        if (text.compare(u"OTL", Qt::CaseInsensitive) == 0) {
            if (input.overTheLimit)
                return usageError(QStringLiteral("--ri OTL given more than once"));
            input.overTheLimit = true;
            continue;
        }
        const auto ri = NumberOption::read(QStringLiteral("ri"), text, problem);
        if (!ri)
            return usageError(problem);
        input.refractiveIndices << *ri;
    }
    std::optional<double> balance;
    if (!number(QStringLiteral("biref"), input.birefringence, NumberOption::Zero::Allowed) ||
        !number(QStringLiteral("hardness"), input.hardness) ||
        !number(QStringLiteral("balance"), balance))
        return usageError(problem);
    input.balanceResolution = balance.value_or(Identification::defaultBalanceResolution);
    if (parser.isSet(QStringLiteral("optic"))) {
        const QString text = parser.value(QStringLiteral("optic"));
        const auto optic = opticCharacterFromText(text);
        if (!optic)
            return usageError(QStringLiteral("--optic: \"%1\" is not isotropic, uniaxial, "
                                             "biaxial or aggregate")
                                  .arg(text));
        input.opticCharacter = optic;
    }
    input.spotReading = parser.isSet(QStringLiteral("spot"));
    const QStringList colours = parser.values(QStringLiteral("colour"));
    if (colours.size() > Identification::mostColoursSeen)
        return usageError(QStringLiteral("--colour given more than twice"));
    for (const QString& text : colours) {
        const auto colour = colourFamilyFromKey(text);
        if (!colour)
            return usageError(
                QStringLiteral("--colour: \"%1\" is not one of %2")
                    .arg(text,
                         colourFamilyKeys(colourFamilies()).replace(u';', QStringLiteral(", "))));
        if (!input.colours.contains(*colour))
            input.colours << *colour;
    }
    for (const QString& text : parser.values(QStringLiteral("phenomenon"))) {
        const auto phenomenon = opticalPhenomenonFromKey(text);
        if (!phenomenon)
            return usageError(QStringLiteral("--phenomenon: \"%1\" is not one of %2")
                                  .arg(text, keyList(opticalPhenomenonKey, opticalPhenomena())
                                                 .replace(QStringLiteral("\n              "),
                                                          QStringLiteral(" "))));
        if (!input.phenomena.contains(*phenomenon))
            input.phenomena << *phenomenon;
    }
    int top = 5;
    if (parser.isSet(QStringLiteral("top"))) {
        const QString text = parser.value(QStringLiteral("top"));
        bool ok = false;
        top = text.toInt(&ok);
        if (!ok || top <= 0 || !text.contains(QRegularExpression(QStringLiteral("^\\d+$"))))
            return usageError(
                QStringLiteral("--top: \"%1\" must be a positive whole number").arg(text));
    }
    if (input.isEmpty())
        return usageError(QStringLiteral("identify needs at least one property"));
    if (const QString impossible = Identification::inputProblem(input); !impossible.isEmpty())
        return usageError(impossible);

    const OpticsTable optics;
    const QList<Gemstone>& stones = catalogue().gemstones();
    const std::vector<Identification::Candidate> ranked =
        Identification::rank(input, Identification::prepare(stones, optics));
    // --top never cuts a tie: the stones that share the last printed one's score follow it.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        if (i >= std::size_t(top) &&
            !Identification::sameScore(ranked[i].score, ranked[i - 1].score))
            break;
        out << "candidate: " << stones.at(ranked[i].row).StoneName << '\t'
            << qRound(ranked[i].score) << '\n';
    }
    if (const int tied = ranked.empty() ? 0 : Identification::tieCount(ranked, 0); tied > 1)
        out << "tie: " << tied << '\n';
    return 0;
}

} // namespace GemcalcIdentify
