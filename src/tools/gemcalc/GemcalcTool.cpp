/*
 * Runs the gemcalc command line. run reads the command word, hands identify and stones to their
 * own modules, and sends weight, sg, dictionary and report to members of GemcalcTool. Weight and
 * sg share runStoneCommand, which parses options with parseOptions, loads the catalogue through
 * useCatalogue, and then calls the command's compute member (weightFor or sgFor) once, or once per
 * row through runCsv when --csv is given. Each compute member returns an Outcome whose code
 * matches the exit codes: 0 with results, 1 when an estimator check refuses the stone, and 2 for a
 * usage problem that usageError reports with the summary. The loaded catalogue lives in
 * m_catalogue, and catalogue() builds it on first use when nothing has loaded it yet.
 */
#include "GemcalcTool.h"

#include "CheckedCatalogue.h"
#include "CsvLine.h"
#include "GemcalcIdentify.h"
#include "GemcalcStones.h"
#include "NumberOption.h"

#include "core/base/BoundedFile.h"
#include "core/base/NumericText.h"
#include "core/base/Shape.h"
#include "core/catalogue/CatalogueLoader.h"
#include "core/catalogue/DictionaryFilter.h"
#include "core/catalogue/GemstoneMatching.h"
#include "core/catalogue/StoneOptics.h"
#include "core/estimate/MeasurementWarnings.h"
#include "core/estimate/SgEstimator.h"
#include "core/estimate/WeightEstimator.h"
#include "core/identify/Identification.h"
#include "core/identify/StoneRanker.h"

#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// The decimal separator given to both estimators and to the joined match list, so every number is
// read and written with "." whatever the locale.
const QString dot = QStringLiteral(".");
// A stone's line holds a few numbers; a line longer than this is no CSV row.
constexpr qsizetype maxCsvLineLength = 1 << 16;

// The usage lines of this file's commands, followed by those of identify and stones, so a usage
// error lists every command in one block.
QString usageSummary()
{
    // clang-format off
    return QStringLiteral(
        "usage: gemcalc weight --shape NAME --stone NAME [--length L] --width W --depth D\n"
        "                      [--price-per-carat P] [--catalogue FILE]\n"
        "                      [--refined [--girdle CLASS] [--adjust PCT]]\n"
        "       gemcalc weight --csv FILE [--refined] [--catalogue FILE]\n"
        "       gemcalc sg --shape NAME [--length L] --width W --depth D --weight WT [--catalogue "
        "FILE]\n"
        "       gemcalc sg --csv FILE [--catalogue FILE]\n"
        "       gemcalc dictionary [--filter Name|S.G.|R.I.|Hardness --value TEXT] [--catalogue "
        "FILE]\n"
        "       gemcalc report FILE\n") +
           GemcalcIdentify::usageLine() + GemcalcStones::usageLines() +
           QStringLiteral("       gemcalc --help\n");
    // clang-format on
}

// Parses "--name value" / "--name=value" options of one command. Every option takes a value and
// may be given once; no positional arguments.
bool parseOptions(const QStringList& arguments, const QStringList& names,
                  QHash<QString, QString>& values, bool& help, QString& problem)
{
    // A fresh parser on each call, so options from one command never leak into another. Each name
    // in names becomes a value-taking option, and -h/--help is the only switch.
    QCommandLineParser parser;
    // With this mode, "-width 6" is read like "--width 6" and is not taken as a bundle of
    // one-letter options.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    for (const QString& name : names)
        parser.addOption(QCommandLineOption(name, QString(), QStringLiteral("value")));
    // parse expects arguments[0] to be the program name, which is why run prepends it to the
    // command's own words.
    if (!parser.parse(arguments)) {
        problem = parser.errorText();
        return false;
    }
    help = parser.isSet(QStringLiteral("help"));
    // Every accepted option takes a value, so any word left over is a stray argument such as
    // "gemcalc sg 6", and it is refused.
    if (!parser.positionalArguments().isEmpty()) {
        problem =
            QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return false;
    }
    // Only options that were actually given go into values. Callers therefore use contains() to
    // tell "missing" from "given empty", as in "--width=" compared with no --width at all.
    for (const QString& name : names) {
        const QStringList given = parser.values(name);
        if (given.size() > 1) {
            problem = QStringLiteral("--%1 given more than once").arg(name);
            return false;
        }
        if (!given.isEmpty())
            values.insert(name, given.first());
    }
    return true;
}

// Returns the first shape whose name matches without regard to case, for example "round" or
// "ROUND" for Round. It returns nullopt when none matches, and callers turn that into "unknown
// shape".
std::optional<Shape> shapeNamed(const QList<Shape>& shapes, const QString& name)
{
    for (const Shape& shape : shapes) {
        if (shape.name.compare(name, Qt::CaseInsensitive) == 0)
            return shape;
    }
    return std::nullopt;
}

// Formats an estimator refusal as "TITLE: MESSAGE". The same text goes to standard error on the
// command line and into the error column of a CSV row.
QString alertText(const EstimatorAlert& alert)
{
    return alert.title + QStringLiteral(": ") + alert.message;
}

// The not-found result title and message joined the same way as alertText, so a search with no
// result reads like the screen's own message.
QString notFoundText()
{
    return QString::fromLatin1(EstimatorMessages::resultTitle) + QStringLiteral(": ") +
           QString::fromLatin1(EstimatorMessages::notFound);
}

} // namespace

// Starts on the shipped catalogue path. Nothing is read until useCatalogue or catalogue() is
// called, so --help and usage errors never touch the file.
GemcalcTool::GemcalcTool(QTextStream& out, QTextStream& err)
    : m_out(out), m_err(err), m_cataloguePath(QString::fromLatin1(CatalogueLoader::shippedPath))
{
}

// The full help: usageSummary, this file's command and option descriptions, then the identify and
// stones paragraphs, and finally the exit codes shared by every command.
QString GemcalcTool::helpText()
{
    return usageSummary() + QStringLiteral(R"(
Estimates stone weights and specific gravities and looks up the gemstone catalogue, with the
same rules and texts as the application. Numbers are read and written with "." decimals;
a number option holding anything else, or zero or less, is refused (a price per carat may be
0, the screen's default).

Commands
  weight      Prints "weight: TEXT" and "price: TEXT". --shape takes a shape name (Cushion,
              Cabochon, Heart, Marquise, Oval, Pear, Round, Emerald, Rectangular); --stone a
              catalogue stone name, both matched without regard to case; --stone is needed.
              Without --price-per-carat, or with 0, the price is 0.0.
              Oval: --length is the maximum and --width the minimum diameter. Round: --width is
              the diameter and --length is not needed; every other shape needs --length.
              A diamond cannot be cut Cushion or Cabochon, moissanite only Round.
              --refined adds "refined: T", "range: LO-HI" (carats, trade-rounded: the third
              decimal dropped unless it is 9), "ratio: R" (L/W, for the diamond Emerald,
              Marquise and Pear factors that follow it) and "price-break: B" for each common
              price break inside the range. A diamond follows the diamond factors (a square
              Rectangular, L/W up to 1.05, the princess factor), every other stone the
              published coloured-stone formula of its shape, its range covering the charts'
              variants. --girdle takes extremely-thin,
              thin, medium (default), slightly-thick, thick or very-thick; --adjust a custom
              percentage (bulge, old cuts, extremely thick girdles), for example 5 or -2.5.
  sg          Prints "sg: TEXT", then "match: NAME" for each catalogue stone whose S.G. range
              holds it, in catalogue order. --weight is in carats. The S.G. and its matches use
              the coloured-stone factors; the closest stones follow as "closest: NAME", a tab
              and the score (at most ten, best first), each stone judged with the factors of
              the proportions it is cut to (diamond and its imitations as brilliants), as the
              screen's Closest stones are. For R.I. and other properties use identify.
  dictionary  Prints the catalogue rows, one per line: StoneID,StoneName,SgRange,Ri,Hardness.
              --filter Name keeps names starting with --value (any case); S.G., R.I. and
              Hardness keep stones whose range holds the number --value (a single number
              holds every value at least as large). An empty --value keeps every stone. The
              filter's name is read without regard to case (name, s.g., r.i., hardness).
  report      Reads a report file (saved by the application or by a spreadsheet, "," or ";"
              separated) with the application's import and prints its records as the Save
              action writes them, with "." decimals; each line that could not be read is
              named on standard error as "line N: REASON". "-" reads standard input.

)") + GemcalcIdentify::helpParagraph() +
           GemcalcStones::helpParagraph() + QStringLiteral(R"(
Options
  --catalogue FILE  Use this catalogue file instead of the shipped one.
  --csv FILE        (weight, sg) Read a parcel of stones from FILE ("-" for standard input):
                    a header line naming the options (weight: shape, stone, length, width,
                    depth, price-per-carat; sg: shape, length, width, depth, weight), then
                    one stone per line. Prints a header and one CSV line per stone: the inputs,
                    the results (weight, price / sg, matches joined by "; ") and an error
                    column, which names the check or the unknown name that stopped that stone.
                    With weight --refined the file may also have girdle and adjust columns,
                    and the results add refined, range, ratio and price-breaks.
  -h, --help        Show this text.

Messages and exit codes
  0  Done. A search that finds nothing prints "Result: Not Found in Record" on standard
     error (after the "sg:" line for sg). Measurements no cut stone gives (a depth over 1.5
     times the width, a dimension over 100 mm, a length for a Round, an S.G. from dimensions
     outside 1.00-8.00) keep their result and add "warning: TEXT" on standard error.
  1  A check refused the stone, printed on standard error as "TITLE: MESSAGE", for example
     "Warning: Please insert all value", "Warning: Min.Dia. should not be more than
     Max.Dia.", "Warning: Value should not be 0". With --csv: at least one stone failed.
     The catalogue could not be read ("gemcalc: catalogue FILE: REASON"). report: some
     lines were skipped, or the file could not be read. stones: the register could not be
     opened, a number is not in it, a stone's readings cannot be ("gemcalc: stones:
     REASON"), or import skipped lines.
  2  Usage error: unknown command or option, missing option, unknown shape or stone,
     unreadable file, a number option that is not a positive "." number
     ("gemcalc: --width: "6,5" is not a number"). The problem is printed on standard error.
  3  stones edit: someone else changed the same fields of the stone since the version given
     with --if-version; nothing was written ("gemcalc: stones: stone N was changed by
     someone else meanwhile: FIELD, …").
)");
}

// arguments[0] is the program name and arguments[1] the command. Fewer than two elements means no
// command was given, which is a usage error with exit code 2.
int GemcalcTool::run(const QStringList& arguments)
{
    if (arguments.size() < 2)
        return usageError(QStringLiteral("no command given"));
    const QString command = arguments.at(1);
    // Help is accepted as a command word, so "gemcalc help" behaves like "gemcalc --help".
    if (command == u"--help" || command == u"-h" || command == u"help") {
        m_out << helpText();
        return 0;
    }
    // Drops the command word but keeps the program name in front, so each command parses its own
    // options as if it had been called alone.
    QStringList rest = arguments.mid(2);
    rest.prepend(arguments.at(0));
    // Any --refined among the words selects the refined weight path. The plain path never has to
    // accept --girdle or --adjust.
    if (command == u"weight")
        return rest.contains(QStringLiteral("--refined")) ? runRefinedWeight(rest)
                                                          : runWeight(rest);
    if (command == u"sg")
        return runSg(rest);
    if (command == u"dictionary")
        return runDictionary(rest);
    if (command == u"report")
        return runReport(rest);
    // identify's help is answered here, from its usage line and help paragraph, so it is not
    // passed on to GemcalcIdentify::run.
    if (command == u"identify" &&
        (rest.contains(QStringLiteral("--help")) || rest.contains(QStringLiteral("-h")))) {
        m_out << GemcalcIdentify::usageLine().trimmed() << "\n\n"
              << GemcalcIdentify::helpParagraph();
        return 0;
    }
    // identify gets the catalogue, the usage-error reporter and the catalogue loader through
    // callbacks. The catalogue is only built if identify asks for it, and a usage problem still
    // prints this tool's full summary and returns 2.
    if (command == u"identify")
        return GemcalcIdentify::run(
            rest, [this]() -> const Catalogue& { return catalogue(); }, m_out,
            [this](const QString& problem) { return usageError(problem); },
            [this](const QString& path) { return useCatalogue(path); });
    if (command == u"stones")
        return GemcalcStones::run(rest, m_out, m_err);
    return usageError(QStringLiteral("unknown command '%1'").arg(command));
}

// Every usage problem prints "gemcalc: PROBLEM" followed by the whole usage summary, and the
// caller returns the 2 that comes back.
int GemcalcTool::usageError(const QString& problem)
{
    m_err << "gemcalc: " << problem << "\n" << usageSummary();
    return 2;
}

// With nullopt, the current path is reloaded; at first this is the shipped one. A given path
// replaces m_cataloguePath even when it then fails to load.
bool GemcalcTool::useCatalogue(const std::optional<QString>& path)
{
    if (path)
        m_cataloguePath = *path;
    QString reason;
    // The checked loader reports why the file cannot be used in reason. A failure leaves
    // m_catalogue as it was, and the caller stops with exit code 1.
    std::optional<QList<Gemstone>> stones = CheckedCatalogue::load(m_cataloguePath, reason);
    if (!stones) {
        m_err << "gemcalc: catalogue " << m_cataloguePath << ": " << reason << "\n";
        return false;
    }
    // A successful load replaces any catalogue built earlier, so every later catalogue() call sees
    // this file's stones.
    m_catalogue = std::make_unique<Catalogue>(*stones);
    return true;
}

// Lazily builds the catalogue from m_cataloguePath when no command has loaded one through
// useCatalogue. This path does not go through CheckedCatalogue, so it has no reason to report.
const Catalogue& GemcalcTool::catalogue()
{
    if (!m_catalogue)
        m_catalogue = std::make_unique<Catalogue>(m_cataloguePath);
    return *m_catalogue;
}

// Checks the numeric options in a fixed order and returns the first problem, or an empty string.
// With the prefix "--" (command line), a problem names the option as "--width". With an empty
// prefix (a CSV row), it names the bare column.
QString GemcalcTool::numberProblem(const Values& values, const QString& prefix)
{
    for (const QString& name :
         {QStringLiteral("length"), QStringLiteral("width"), QStringLiteral("depth"),
          QStringLiteral("weight"), QStringLiteral("price-per-carat")}) {
        const auto it = values.constFind(name);
        // Absent options are skipped. In a CSV row, an empty cell is also skipped and left to the
        // estimator's own "insert all value" check. On the command line, an empty "--width=" is
        // still passed to NumberOption.
        if (it == values.constEnd() || (prefix.isEmpty() && it->isEmpty()))
            continue;
        // A price per carat of 0 is the screen's own default.
        const QString problem =
            NumberOption::problem(prefix + name, *it,
                                  name == u"price-per-carat" ? NumberOption::Kind::NotNegative
                                                             : NumberOption::Kind::Positive);
        if (!problem.isEmpty())
            return problem;
    }
    return QString();
}

namespace {

// Turns a missing key into nullopt, unlike QHash::value, which would return an empty string.
// useCatalogue needs this to tell "no --catalogue" apart from a given path.
std::optional<QString> valueOf(const QHash<QString, QString>& values, const QString& name)
{
    const auto it = values.constFind(name);
    return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

// The option that drove a result out of range: the one farthest from 1 in orders of magnitude
// (a huge dimension or price, or a vanishing one under a division).
QString extremeOption(const QHash<QString, QString>& values, const QStringList& names)
{
    // worstDistance starts below any real distance, so the first readable option is always taken
    // as the worst at first.
    QString worst;
    double worstDistance = -1;
    for (const QString& name : names) {
        const std::optional<double> value = NumericText::wholeNumber(values.value(name).trimmed());
        // Unreadable and zero values are skipped. log10 of 0 has no finite value, and a zero would
        // never be blamed for an overflow.
        if (!value || *value == 0)
            continue;
        // Distance is the number of orders of magnitude from 1. For length 0.001, width 6 and
        // depth 4, the distances are 3, about 0.78 and about 0.60, so length is blamed.
        const double distance = std::abs(std::log10(std::abs(*value)));
        if (distance > worstDistance) {
            worstDistance = distance;
            worst = name;
        }
    }
    // When no option holds a readable non-zero number, the first name is blamed, for example
    // length for the weight's dimensions.
    return worst.isEmpty() ? names.first() : worst;
}

// A result that overflowed single precision (inf) or has no value (nan) is no measurement.
std::optional<QString> outOfRange(float result, const QString& what,
                                  const QHash<QString, QString>& values, const QStringList& names)
{
    // A finite result is accepted as it is. Only inf or nan produce the "puts the X out of range"
    // usage error.
    if (std::isfinite(result))
        return std::nullopt;
    const QString option = extremeOption(values, names);
    return QStringLiteral("--%1: \"%2\" puts the %3 out of range")
        .arg(option, values.value(option).trimmed(), what);
}

} // namespace

// Goes through shape, stone name, catalogue stone, shape refusal, the estimator, and then the
// overflow checks on weight and price, stopping at the first problem. The results are weightText
// and priceText in that order, matching the weight and price columns.
GemcalcTool::Outcome GemcalcTool::weightFor(const Values& values)
{
    Outcome outcome;
    const QString shapeName = values.value(QStringLiteral("shape"));
    const std::optional<Shape> shape = shapeNamed(catalogue().weightShapes(), shapeName);
    if (!shape) {
        outcome.code = 2;
        outcome.error = QStringLiteral("unknown shape '%1'").arg(shapeName);
        return outcome;
    }
    // Without a stone there is no S.G., and a weight of 0.0 would read as a result.
    const std::optional<QString> stoneName = valueOf(values, QStringLiteral("stone"));
    // A stone name that is only blanks counts as missing. This differs from the unknown-stone case
    // below, where a real name is not in the catalogue.
    if (!stoneName || stoneName->trimmed().isEmpty()) {
        outcome.code = 2;
        outcome.error = QStringLiteral("missing --stone");
        return outcome;
    }
    std::optional<Gemstone> stone;
    {
        // The first catalogue entry whose name matches without regard to case is used. A later
        // duplicate name is never reached.
        for (const Gemstone& entry : catalogue().gemstones()) {
            if (entry.StoneName.compare(*stoneName, Qt::CaseInsensitive) == 0) {
                stone = entry;
                break;
            }
        }
        if (!stone) {
            outcome.code = 2;
            outcome.error = QStringLiteral("unknown stone '%1'").arg(*stoneName);
            return outcome;
        }
    }
    // The shape refusal comes before any measurement is read, so a diamond Cushion is refused with
    // exit code 1 whatever its dimensions.
    if (const std::optional<EstimatorAlert> refusal =
            WeightEstimator::shapeRefusal(stone, *shape)) {
        outcome.code = 1;
        outcome.error = alertText(*refusal);
        return outcome;
    }

    WeightInput input;
    input.shape = shape;
    input.stone = stone;
    // Each dimension fills both the value and its field text from the same string, so the
    // estimator reads exactly what was given.
    input.length = input.lengthField = values.value(QStringLiteral("length"));
    input.width = input.widthField = values.value(QStringLiteral("width"));
    input.depth = input.depthField = values.value(QStringLiteral("depth"));
    input.pricePerCarat = values.value(QStringLiteral("price-per-carat"));
    // Round shapes have no length, so the estimator ignores any length given for them.
    input.lengthEditable = shapeGroupForName(shape->name) != ShapeGroup::Round;
    input.decimalSeparator = dot;
    // Recorded before the calculation, so m_lastWeightInput holds this stone's input even when the
    // estimator then refuses it.
    m_lastWeightInput = input;
    const WeightResult result = WeightEstimator::calculate(input);
    if (result.alert) {
        outcome.code = 1;
        outcome.error = alertText(*result.alert);
        return outcome;
    }
    // Only the dimensions can drive the weight out of range. The price check below also considers
    // price-per-carat.
    const QStringList dimensions{QStringLiteral("length"), QStringLiteral("width"),
                                 QStringLiteral("depth")};
    if (const auto error =
            outOfRange(result.weight, QStringLiteral("weight"), values, dimensions)) {
        outcome.code = 2;
        outcome.error = *error;
        return outcome;
    }
    // The price is checked separately because a finite weight times a huge price per carat can
    // still overflow single precision.
    if (const auto error =
            outOfRange(result.price, QStringLiteral("price"), values,
                       dimensions + QStringList{QStringLiteral("price-per-carat")})) {
        outcome.code = 2;
        outcome.error = *error;
        return outcome;
    }
    // Leaves matches empty; only sgFor fills it.
    outcome.results = QStringList{result.weightText, result.priceText};
    return outcome;
}

// Like weightFor, but it needs no stone and looks shapes up among the gemstone shapes, not the
// weight shapes. After the S.G. it adds every catalogue stone whose range holds it.
GemcalcTool::Outcome GemcalcTool::sgFor(const Values& values)
{
    Outcome outcome;
    const QString shapeName = values.value(QStringLiteral("shape"));
    const std::optional<Shape> shape = shapeNamed(catalogue().gemstoneShapes(), shapeName);
    if (!shape) {
        outcome.code = 2;
        outcome.error = QStringLiteral("unknown shape '%1'").arg(shapeName);
        return outcome;
    }
    SgInput input;
    input.shape = shape;
    input.length = input.lengthField = values.value(QStringLiteral("length"));
    input.width = input.widthField = values.value(QStringLiteral("width"));
    input.depth = input.depthField = values.value(QStringLiteral("depth"));
    input.weightField = values.value(QStringLiteral("weight"));
    // As in weightFor, a Round takes no length.
    input.lengthEnabled = shapeGroupForName(shape->name) != ShapeGroup::Round;
    input.decimalSeparator = dot;
    const SgResult result = SgEstimator::calculate(input);
    if (result.alert) {
        outcome.code = 1;
        outcome.error = alertText(*result.alert);
        return outcome;
    }
    // The weight is included here because a tiny weight or a tiny volume under a division can
    // drive the S.G. to inf.
    if (const auto error = outOfRange(result.sg, QStringLiteral("S.G."), values,
                                      {QStringLiteral("length"), QStringLiteral("width"),
                                       QStringLiteral("depth"), QStringLiteral("weight")})) {
        outcome.code = 2;
        outcome.error = *error;
        return outcome;
    }
    outcome.results = QStringList{result.sgText};
    // Matching uses the rounded sgText, not the raw float, so the match list agrees with the
    // printed "sg:" value.
    outcome.matches = GemstoneMatching::matchCatalogue(result.sgText, catalogue());
    return outcome;
}

// Every weight input option, then the options required on the command line (length is left to the
// estimator because a Round needs none), then the printed result names, then the compute member.
int GemcalcTool::runWeight(const QStringList& arguments)
{
    return runStoneCommand(arguments,
                           {{"shape", "stone", "length", "width", "depth", "price-per-carat"},
                            {"shape", "width", "depth"},
                            {"weight", "price"},
                            &GemcalcTool::weightFor});
}

// For sg, weight is required as well, and the results are sg and matches. The matches column is
// filled from Outcome::matches, not from results.
int GemcalcTool::runSg(const QStringList& arguments)
{
    return runStoneCommand(arguments, {{"shape", "length", "width", "depth", "weight"},
                                       {"shape", "width", "depth", "weight"},
                                       {"sg", "matches"},
                                       &GemcalcTool::sgFor});
}

// Fixed order: options, help, number checks, catalogue, then either the CSV path or the
// required-option check and a single compute. A malformed number is reported before the catalogue
// file is read.
int GemcalcTool::runStoneCommand(const QStringList& arguments, const StoneCommand& command)
{
    Values values;
    bool help = false;
    QString problem;
    // catalogue and csv are accepted by both commands in addition to their own inputs.
    if (!parseOptions(arguments, command.inputs + QStringList{"catalogue", "csv"}, values, help,
                      problem))
        return usageError(problem);
    if (help) {
        m_out << helpText();
        return 0;
    }
    // In CSV mode the numbers come from the file and are checked row by row in runCsv, so any
    // stone options here are refused just below instead.
    if (!values.contains(QStringLiteral("csv"))) {
        if (const QString problem = numberProblem(values, QStringLiteral("--"));
            !problem.isEmpty()) {
            return usageError(problem);
        }
    }
    // An explicit --catalogue that fails ends the command with 1 here, before any stone is looked
    // at.
    if (!useCatalogue(valueOf(values, QStringLiteral("catalogue"))))
        return 1;
    if (values.contains(QStringLiteral("csv"))) {
        // values holds only the options that were given. "--csv f --catalogue c" has two and is
        // allowed; "--csv f --width 6" has two without a catalogue and is refused.
        if (values.size() > (values.contains(QStringLiteral("catalogue")) ? 2 : 1))
            return usageError(QStringLiteral(
                "--csv takes the stones from the file; give no other stone options"));
        return runCsv(values.value(QStringLiteral("csv")), command);
    }
    // Checked in command.required order, so the first missing option is the one named.
    for (const QString& required : command.required) {
        if (!values.contains(required))
            return usageError(QStringLiteral("missing --%1").arg(required));
    }
    // Code 2 prints with the usage summary. Code 1 prints only the "TITLE: MESSAGE" line and
    // returns 1.
    const Outcome outcome = (this->*command.compute)(values);
    if (outcome.code == 2)
        return usageError(outcome.error);
    if (outcome.code == 1) {
        m_err << outcome.error << "\n";
        return 1;
    }
    // "weight: …", "price: …" or "sg: …", then the matching stones of an S.G.
    for (qsizetype i = 0; i < outcome.results.size(); ++i)
        m_out << command.resultColumns.at(i) << ": " << outcome.results.at(i) << "\n";
    // Measurements no cut stone gives keep their result, with a word on standard error.
    QStringList warnings = measurementWarnings(values);
    if (command.resultColumns.contains(QStringLiteral("sg")) && !outcome.results.isEmpty())
        warnings << MeasurementWarnings::forSg(outcome.results.first().toDouble());
    // Standard output is flushed first, so on a shared terminal the warnings appear after the
    // result lines they refer to.
    if (!warnings.isEmpty()) {
        m_out.flush();
        for (const QString& warning : std::as_const(warnings))
            m_err << "warning: " << warning << "\n";
        m_err.flush();
    }
    // Only sg has a matches column. Weight stops after its warnings.
    if (command.resultColumns.contains(QStringLiteral("matches"))) {
        for (const Gemstone& stone : outcome.matches)
            m_out << "match: " << stone.StoneName << "\n";
        if (outcome.matches.isEmpty()) {
            m_out.flush();
            m_err << notFoundText() << "\n";
        }
        printClosest(values);
    }
    return 0;
}

// The shape is looked up among the gemstone shapes first and then the weight shapes, because
// weight and sg use different lists. An unknown shape passes nullopt and still gets the dimension
// checks.
QStringList GemcalcTool::measurementWarnings(const Values& values)
{
    const QString shapeName = values.value(QStringLiteral("shape"));
    std::optional<Shape> shape = shapeNamed(catalogue().gemstoneShapes(), shapeName);
    if (!shape)
        shape = shapeNamed(catalogue().weightShapes(), shapeName);
    const auto read = [&values](const char* name) {
        return values.value(QString::fromLatin1(name)).toDouble();
    };
    return MeasurementWarnings::forDimensions(shape ? shapeTypeFromRaw(shape->id) : std::nullopt,
                                              read("length"), read("width"), read("depth"));
}

// Prints nothing when the shape has no ShapeType, so sg output then ends with its matches.
void GemcalcTool::printClosest(const Values& values)
{
    // The screen's Closest stones: every stone judged with the factor of the proportions it is cut
    // to, best first.
    const std::optional<Shape> shape =
        shapeNamed(catalogue().gemstoneShapes(), values.value(QStringLiteral("shape")));
    // The raw shape id is mapped to the ranker's ShapeType; an id with no mapping gives no closest
    // stones.
    const std::optional<ShapeType> type = shape ? shapeTypeFromRaw(shape->id) : std::nullopt;
    if (!type)
        return;
    const auto read = [&values](const char* name) {
        return values.value(QString::fromLatin1(name)).toFloat();
    };
    Identification::Input input;
    // A Round's length is forced to 0 whatever was given, matching lengthEnabled being false in
    // sgFor.
    input.dimensions = Identification::DimensionMeasurement{
        *type, *type == ShapeType::Round ? 0.0f : read("length"), read("width"), read("depth"),
        read("weight")};
    // Species first, as the screen lists them: a species' varieties fold into its line.
    const OpticsTable optics;
    const StoneRanker ranker(catalogue(), optics);
    // Each species group is printed with its score rounded to a whole number, in the order the
    // ranker returns them.
    for (const SpeciesGroup& group : ranker.rankSpecies(input, int(closestCount)))
        m_out << "closest: " << group.name << '\t' << qRound(group.score()) << "\n";
}

// Lists the catalogue, optionally filtered. --filter and --value must come together, the filter
// name is matched without regard to case, and a numeric value is checked before the catalogue is
// filtered.
int GemcalcTool::runDictionary(const QStringList& arguments)
{
    Values values;
    bool help = false;
    QString problem;
    if (!parseOptions(arguments, {"filter", "value", "catalogue"}, values, help, problem))
        return usageError(problem);
    if (help) {
        m_out << helpText();
        return 0;
    }
    if (!useCatalogue(valueOf(values, QStringLiteral("catalogue"))))
        return 1;
    const bool hasFilter = values.contains(QStringLiteral("filter"));
    // Either both options are given or neither is; a lone --filter or a lone --value is a usage
    // error.
    if (hasFilter != values.contains(QStringLiteral("value")))
        return usageError(QStringLiteral("--filter and --value go together"));
    // The filter's name in any case ("name", "s.g."), as the stone and shape names are read.
    QString filterType = values.value(QStringLiteral("filter"));
    // An empty filterType is only possible without --filter, in which case this lookup is skipped.
    if (hasFilter) {
        const QStringList filters{"Name", "S.G.", "R.I.", "Hardness"};
        const auto known = std::find_if(filters.begin(), filters.end(), [&](const QString& name) {
            return name.compare(filterType, Qt::CaseInsensitive) == 0;
        });
        if (known == filters.end())
            return usageError(QStringLiteral("unknown filter '%1'").arg(filterType));
        // Replaced by the canonical spelling, for example "s.g." becomes "S.G.", because
        // DictionaryFilter is given that spelling.
        filterType = *known;
    }
    // Only the numeric filters are checked, and only for a non-empty value. An empty value keeps
    // every stone, as the help says.
    if (const QString value = values.value(QStringLiteral("value"));
        hasFilter && filterType != u"Name" && !value.isEmpty()) {
        if (const QString problem =
                NumberOption::problem(QStringLiteral("--value"), value, NumberOption::Kind::Number);
            !problem.isEmpty()) {
            return usageError(problem);
        }
    }

    const QList<Gemstone>& stones = catalogue().gemstones();
    // Without a filter, every catalogue stone is listed in catalogue order.
    const QList<Gemstone> rows =
        hasFilter
            ? DictionaryFilter::filter(stones, filterType, values.value(QStringLiteral("value")))
            : stones;
    for (qsizetype row = 0; row < rows.size(); ++row) {
        const Gemstone& stone = rows.at(row);
        // The row index is passed with the StoneID so stoneIdText can derive an ID text from the
        // position in the listed rows.
        m_out << CsvLine::join({DictionaryFilter::stoneIdText(stone.StoneID, int(row)),
                                stone.StoneName, stone.SgRange, stone.Ri, stone.Hardness})
              << "\n";
    }
    // Only a search can come back empty-handed; an empty catalogue simply lists nothing.
    if (hasFilter && !values.value(QStringLiteral("value")).isEmpty() && rows.isEmpty())
        m_err << notFoundText() << "\n";
    return 0;
}

// Reads a header naming the input columns and then one stone per line. For each stone it writes a
// CSV line with the inputs, the results and an error column. A bad row does not stop the file; it
// only turns the exit code to 1.
int GemcalcTool::runCsv(const QString& path, const StoneCommand& command)
{
    const QStringList& inputColumns = command.inputs;
    const QStringList& resultColumns = command.resultColumns;
    // Named devices and FIFOs are refused before opening: a FIFO blocks the open itself.
    const QString unreadable = BoundedFile::unreadableReason(path);
    if (!unreadable.isEmpty())
        return usageError(QStringLiteral("cannot read '%1': %2").arg(path, unreadable));
    QFile file;
    // "-" wraps standard input in the QFile. Any other path is set and opened; the comma operator
    // keeps both steps inside one expression.
    const bool opened =
        path == u"-" ? file.open(stdin, QIODevice::ReadOnly | QIODevice::Text)
                     : (file.setFileName(path), file.open(QIODevice::ReadOnly | QIODevice::Text));
    if (!opened)
        return usageError(QStringLiteral("cannot read '%1'").arg(path));
    QTextStream in(&file);
    // The file streams line by line; only a line without end (a device's endless zeros) would
    // grow without bound, so each line is cut at the limit and refused.
    qsizetype lineNumber = 0;
    bool lineTooLong = false;
    const auto readLine = [&] {
        ++lineNumber;
        // Reading one character past the limit is how an overlong line is detected. With the limit
        // of 65536, a line of exactly 65536 characters passes, and a 65537th character sets
        // lineTooLong.
        QString line = in.readLine(maxCsvLineLength + 1);
        // A lambda flag rather than a return value, so both the header loop and the row loop check
        // it right after reading.
        lineTooLong = line.size() > maxCsvLineLength;
        return line;
    };
    const auto tooLong = [&] {
        m_err << "gemcalc: " << path << ": line " << lineNumber << " is longer than "
              << maxCsvLineLength << " characters\n";
        return 1;
    };

    QString headerLine;
    // Blank lines before the header are skipped. A file of only blank lines leaves headerLine
    // empty.
    while (headerLine.trimmed().isEmpty() && !in.atEnd()) {
        headerLine = readLine();
        if (lineTooLong)
            return tooLong();
    }
    QStringList header;
    // Column names are trimmed and lowercased, so "Width " and "width" name the same column.
    for (const QString& name : CsvLine::split(headerLine))
        header << name.trimmed().toLower();
    // Each column must be an input option of this command and may appear once; an unknown name is
    // named together with the file.
    for (const QString& name : header) {
        if (!inputColumns.contains(name))
            return usageError(QStringLiteral("unknown column '%1' in '%2'").arg(name, path));
        if (header.count(name) > 1)
            return usageError(
                QStringLiteral("column '%1' given more than once in '%2'").arg(name, path));
    }
    // Required columns follow the same list as the command-line options, so a file without a width
    // column is refused before any row is read.
    for (const QString& name : command.required) {
        if (!header.contains(name))
            return usageError(QStringLiteral("missing column '%1' in '%2'").arg(name, path));
    }

    // The output header always lists every input column, even those the file lacks, so every
    // parcel's output has the same shape for a command.
    m_out << CsvLine::join(inputColumns + resultColumns + QStringList{QStringLiteral("error")})
          << "\n";
    int code = 0;
    // Blank lines between rows are skipped without an output line. Only non-blank rows produce
    // output.
    while (!in.atEnd()) {
        const QString line = readLine();
        if (lineTooLong) {
            m_out.flush();
            return tooLong();
        }
        if (line.trimmed().isEmpty())
            continue;
        const QStringList cells = CsvLine::split(line);
        Values values;
        // Cells beyond the last one are filled in as empty strings, so the input columns can still
        // be echoed when a row is short.
        for (qsizetype i = 0; i < header.size(); ++i)
            values.insert(header.at(i), i < cells.size() ? cells.at(i) : QString());

        Outcome outcome;
        // A row with the wrong number of fields is not computed. For a three-column header and a
        // two-cell row, the error reads "expected 3 fields, found 2".
        if (cells.size() != header.size()) {
            outcome.code = 1;
            outcome.error =
                QStringLiteral("expected %1 fields, found %2").arg(header.size()).arg(cells.size());
        } else if (const QString problem = numberProblem(values, QString()); !problem.isEmpty()) {
            outcome.code = 1;
            outcome.error = problem;
        } else {
            // The same compute member as on the command line, so a row gets exactly the checks and
            // texts of a single stone.
            outcome = (this->*command.compute)(values);
        }
        QStringList fields;
        for (const QString& name : inputColumns)
            fields << values.value(name);
        // On success the results are followed by the joined matches (sg only) and an empty error
        // cell.
        if (outcome.code == 0) {
            fields << outcome.results;
            if (resultColumns.contains(QStringLiteral("matches")))
                fields << GemstoneMatching::concatenatedStones(outcome.matches, dot);
            fields << QString();
        } else {
            // A failed row keeps every result column empty, so its error text always sits in the
            // last column.
            for (qsizetype i = 0; i < resultColumns.size(); ++i)
                fields << QString();
            fields << outcome.error;
            // One failed row is enough for exit code 1, but the rows after it are still computed
            // and written.
            code = 1;
        }
        m_out << CsvLine::join(fields) << "\n";
    }
    // 0 only when every non-blank row produced a result.
    return code;
}
