/*
 * Runs the gemcalc stones subcommand. split turns the arguments into positional words and an
 * ordered list of --name value pairs, and the first word chooses add, edit, list, search, show,
 * export or import. Each command checks its own options and values before openRegister, so usage
 * errors (exit 2) come before the register is opened or salvaged. A Command object holds the state
 * these steps share: the streams, the register path, whether that path is the application's
 * default, an attachment limit given for this call, and whether opening salvaged the register. run
 * turns a success into 4 after a salvage.
 */
#include "GemcalcStones.h"

#include "CsvLine.h"
#include "NumberOption.h"
#include "core/app/AppSettings.h"
#include "core/base/BoundedFile.h"
#include "core/base/Currency.h"
#include "core/register/RegisterArchive.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneCheck.h"
#include "core/register/StoneEdit.h"
#include "core/register/StoneFields.h"
#include "core/register/StoneNames.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSettings>

namespace {

// "length_mm" → "length-mm": a field's option name.
QString optionName(StoneField field)
{
    // Only underscores change and the key's case is kept; readFields maps an option name back the
    // other way before looking up the field.
    return StoneFields::key(field).replace(QLatin1Char('_'), QLatin1Char('-'));
}

// Fields the register sets itself.
bool settable(StoneField field)
{
    // add's option list leaves these three out and readFields skips them, so --created, --changed
    // and --attachments are unknown options for add.
    return field != StoneField::Created && field != StoneField::Changed &&
           field != StoneField::Attachments;
}

// What split fills in. help is set by -h or --help anywhere in the arguments, even after the
// command word.
struct Arguments
{
    QStringList words;                          // positional arguments, in order
    QList<std::pair<QString, QString>> options; // name (no dashes) → value, in order
    bool help = false;
};

// "--name value", "--name=value" and words. Flags listed in flags take no value.
bool split(const QStringList& given, const QStringList& flags, Arguments& parsed, QString& problem)
{
    // Walks the arguments once. A value taken from the next argument moves i past it, so in
    // "--species -h" the -h is the species and not a help request.
    for (qsizetype i = 0; i < given.size(); ++i) {
        const QString& argument = given.at(i);
        if (argument == u"-h" || argument == u"--help") {
            parsed.help = true;
        } else if (argument.startsWith(QStringLiteral("--"))) {
            QString name = argument.mid(2);
            QString value;
            // Only the first '=' splits, so --comments=a=b gives the name comments and the value
            // a=b.
            const qsizetype equals = name.indexOf(QLatin1Char('='));
            if (equals >= 0) {
                value = name.mid(equals + 1);
                name = name.left(equals);
            } else if (flags.contains(name)) {
                value = QStringLiteral("1");
            } else if (i + 1 < given.size()) {
                // The next argument is taken whatever it looks like, even when it starts with
                // dashes.
                value = given.at(++i);
            } else {
                // Only a --name at the very end with nothing after it fails here; parsing stops at
                // this first problem.
                problem = QStringLiteral("--%1 needs a value").arg(name);
                return false;
            }
            parsed.options.append({name, value});
        } else {
            // A lone "-" or a single-dash word other than -h, such as -x, is kept as a positional
            // word and not as an option.
            parsed.words << argument;
        }
    }
    return true;
}

// `--shape: "ovall" is not one of cushion, cabochon, …`
QString notOneOf(const QString& option, const QString& value, const QStringList& valid)
{
    return QStringLiteral("--%1: \"%2\" is not one of %3")
        .arg(option, value, valid.join(QStringLiteral(", ")));
}

// The list's columns by the names its header gives them, in StoneColumn's order.
QStringList sortColumnNames()
{
    // sortColumn casts an index in this list to StoneColumn, so the order here must match
    // StoneColumn's. The weighed column of the list header has no entry here and cannot be sorted
    // on.
    return {"number",    "created", "species",   "variety",    "shape",
            "weight_ct", "colour",  "treatment", "measured_by"};
}

// A column by its header name in any case, "-" for "_" (and "weight", as the list once took it).
std::optional<StoneColumn> sortColumn(const QString& given)
{
    // Example: " Weight-CT " is trimmed, lowered and becomes weight_ct, index 5. "weight" also
    // becomes weight_ct. A name not in the list gives nullopt, and list reports it with the valid
    // names.
    QString name = given.trimmed().toLower().replace(u'-', u'_');
    if (name == u"weight")
        name = QStringLiteral("weight_ct");
    const qsizetype column = sortColumnNames().indexOf(name);
    return column < 0 ? std::nullopt : std::optional<StoneColumn>(StoneColumn(column));
}

// A value on one line of show's output: a line break or other control character in a value or
// a file name is written as an escape ("\n", "\x1B"), so that it cannot start a line of its own;
// a backslash is doubled so that the escapes read back.
QString escaped(const QString& value)
{
    // A tab is escaped too because show uses tabs to separate the parts of attachment and history
    // lines. arg with base 16 writes lowercase hex in at least two digits, so ESC becomes \x1b and
    // U+2028 becomes \x2028.
    QString text;
    // The usual value needs no escapes and keeps its length; each escape only makes the result
    // longer.
    text.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\')
            text += QStringLiteral("\\\\");
        else if (c == u'\n')
            text += QStringLiteral("\\n");
        else if (c == u'\r')
            text += QStringLiteral("\\r");
        else if (c == u'\t')
            text += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

// What gemcalc takes from the application's settings.
struct SharedSettings
{
    // The default author for add, edit and import when --who is not given.
    QString measuredBy;
    QString currency;
    // In MiB; openRegister shifts it left by 20 to get bytes.
    int attachmentLimitMiB = 0;
};

// One Command serves one invocation: run is called once, and the register that openRegister opens
// stays in m_register until the command ends.
class Command
{
public:
    // Only references to the streams are kept, so the streams must outlive the Command.
    Command(QTextStream& out, QTextStream& err) : m_out(out), m_err(err) {}

    // The command's status; 4 when it was done but the register had to be salvaged first.
    int run(const QStringList& arguments);

private:
    int runCommand(const QStringList& arguments);
    int add(const Arguments& arguments);
    int edit(const Arguments& arguments);
    // The --FIELD VALUE options set on the stone (the fields set listed in order); a usage
    // problem otherwise.
    QString readFields(const Arguments& arguments, Stone& stone, QList<StoneField>& set) const;
    int list(const Arguments& arguments, const QString& text);
    int show(const Arguments& arguments);
    int exportStones(const Arguments& arguments);
    int importStones(const Arguments& arguments);

    // Options of the command other than the ones it takes: a usage problem.
    QString unknownOption(const Arguments& arguments, const QStringList& known) const;
    std::optional<QString> option(const Arguments& arguments, const QString& name) const;
    static std::optional<ExchangeFormat> exchangeFormat(const QString& name);
    static QString formatProblem(const QString& name);
    bool openRegister();
    int refused(const QString& problem);
    // A usage problem: one line, and where the usage is (exit 2).
    int usage(const QString& problem);
    // The application's settings, which gemcalc shares.
    static SharedSettings applicationSettings();
    QString who() const;
    // The application's settings file: gemcalc follows the same choices.
    static QString applicationSettingsPath();
    // A price given without a currency is in the settings' default currency.
    void giveCurrency(Stone& stone, QList<StoneField>& set) const;

    QTextStream& m_out;
    QTextStream& m_err;
    // The --register value, or the default location when there is none; every register message on
    // the error stream names it.
    QString m_path;
    bool m_ownRegister = false; // no --register: the application's, carried over if need be
    bool m_salvaged = false;    // found damaged on opening and salvaged
    std::optional<int> m_attachmentLimitMiB; // --attachment-limit-mib
    // Holds a closed register from RegisterFactory until openRegister replaces it with the one it
    // opened.
    std::unique_ptr<StoneRegister> m_register = RegisterFactory::closed(QString());
};

// The match ignores case, so CSV, Jsonl and ARCHIVE are all accepted. Any other name gives
// nullopt, and formatProblem words the message for it.
std::optional<ExchangeFormat> Command::exchangeFormat(const QString& name)
{
    if (name.compare(u"csv", Qt::CaseInsensitive) == 0)
        return ExchangeFormat::Csv;
    if (name.compare(u"jsonl", Qt::CaseInsensitive) == 0)
        return ExchangeFormat::JsonLines;
    if (name.compare(u"archive", Qt::CaseInsensitive) == 0)
        return ExchangeFormat::Archive;
    return std::nullopt;
}

// Lists the same three names that exchangeFormat accepts.
QString Command::formatProblem(const QString& name)
{
    return QStringLiteral("--format: \"%1\" is not one of csv, jsonl, archive").arg(name);
}

// Exit 1: the command line was understood, but the register, its data or the output refused the
// command.
int Command::refused(const QString& problem)
{
    m_err << "gemcalc: stones: " << problem << "\n";
    return 1;
}

// A user-scope INI QSettings is built with the application's organisation and application names
// only to ask for its file name. gemcalc therefore reads the file the application writes, whatever
// names gemcalc's own QCoreApplication carries.
QString Command::applicationSettingsPath()
{
    const QSettings application(QSettings::IniFormat, QSettings::UserScope,
                                QStringLiteral("GemGauge"), QStringLiteral("GemGauge"));
    return application.fileName();
}

// Exit 2 is kept for problems with the command line itself. It is separate from refused's 1, an
// edit conflict's 3 and a salvage's 4.
int Command::usage(const QString& problem)
{
    m_err << "gemcalc: " << problem << "\nTry 'gemcalc stones --help'\n";
    return 2;
}

// Reads the settings file afresh on every call; openRegister, who and giveCurrency each call it.
SharedSettings Command::applicationSettings()
{
    const AppSettings settings(applicationSettingsPath());
    return {settings.measuredBy(), settings.currency(), settings.attachmentLimitMiB()};
}

// Gives the default for --who in add, edit and import.
QString Command::who() const
{
    // The same name the application writes: the bench name of its settings, else the account's.
    return applicationSettings().measuredBy;
}

// Acts only when the stone has a price and an empty currency. The settings' currency is then
// stored, and Currency is added to set so that edit's update writes that field as well. A stone
// that already has a currency keeps it.
void Command::giveCurrency(Stone& stone, QList<StoneField>& set) const
{
    if (stone.currency.isEmpty() && (stone.pricePerCaratMinor || stone.priceTotalMinor)) {
        stone.currency = applicationSettings().currency;
        set << StoneField::Currency;
    }
}

// The first matching value wins. unknownOption refuses repeats of every option except attach and
// colour-family, and readFields and add read each value of those two.
std::optional<QString> Command::option(const Arguments& arguments, const QString& name) const
{
    for (const auto& [given, value] : arguments.options) {
        if (given == name)
            return value;
    }
    return std::nullopt;
}

// Options are checked in the order given and only the first problem is reported. attach and
// colour-family may repeat because add collects every --attach and readFields joins colour
// families. Example: --shape oval --shape round gives "--shape given more than once".
QString Command::unknownOption(const Arguments& arguments, const QStringList& known) const
{
    QStringList seen;
    for (const auto& [name, value] : arguments.options) {
        if (!known.contains(name))
            return QStringLiteral("unknown option '--%1'").arg(name);
        if (seen.contains(name) && name != u"attach" && name != u"colour-family")
            return QStringLiteral("--%1 given more than once").arg(name);
        seen << name;
    }
    return QString();
}

// The settings' currency goes to the factory as an option. Without --register, openDefault is used
// instead of open(m_path).
bool Command::openRegister()
{
    const SharedSettings shared = applicationSettings();
    RegisterFactory::Options options;
    options.currency = shared.currency;
    RegisterFactory::Opened opened = m_ownRegister ? RegisterFactory::openDefault(false, options)
                                                   : RegisterFactory::open(m_path, options);
    m_register = std::move(opened.stones);
    // The application's limit, unless the command gave its own.
    m_register->setAttachmentLimit(qint64(m_attachmentLimitMiB.value_or(shared.attachmentLimitMiB))
                                   << 20);
    // A notice marks a salvage even when the open then fails; m_salvaged lets run report 4 after a
    // command that succeeded.
    if (!opened.notice.isEmpty()) {
        m_err << "gemcalc: stones: register " << m_path << ": " << opened.notice << "\n";
        m_salvaged = true;
    }
    // The register's notes are written only when it opened; on failure, the factory's message is
    // the single line written instead.
    if (opened.isOpen()) {
        for (const QString& note : m_register->notes())
            m_err << "gemcalc: stones: register " << m_path << ": " << note << "\n";
        return true;
    }
    m_err << "gemcalc: stones: register " << m_path << ": " << opened.message << "\n";
    return false;
}

// Only a success becomes 4; a failing command keeps its own status, so a conflict stays 3 and a
// refusal stays 1.
int Command::run(const QStringList& given)
{
    const int status = runCommand(given);
    // A script must notice a salvage even when its command was done.
    return status == 0 && m_salvaged ? 4 : status;
}

// history and descending are the only flags for all commands, so any other --name takes the next
// argument as its value.
int Command::runCommand(const QStringList& given)
{
    Arguments arguments;
    QString problem;
    if (!split(given.mid(1), {QStringLiteral("history"), QStringLiteral("descending")}, arguments,
               problem))
        return usage(problem);
    // Help wins over everything else, even an unknown command word. It is printed on standard
    // output with status 0, while a missing command word is a usage error.
    if (arguments.help || arguments.words.isEmpty()) {
        if (arguments.help) {
            m_out << GemcalcStones::usageLines() << GemcalcStones::helpParagraph();
            return 0;
        }
        return usage(QStringLiteral("stones needs a command: add, edit, list, search, show, "
                                    "export or import"));
    }
    // --register belongs to every command; without it, the application's own register.
    m_path = option(arguments, QStringLiteral("register")).value_or(QString());
    // An empty --register= counts as no --register. The organisation and application names are set
    // before defaultLocation is asked for, and m_ownRegister makes openRegister use the
    // application's default.
    if (m_path.isEmpty()) {
        QCoreApplication::setOrganizationName(QStringLiteral("GemGauge"));
        QCoreApplication::setApplicationName(QStringLiteral("GemGauge"));
        m_path = RegisterFactory::defaultLocation(false);
        m_ownRegister = true;
    }
    // takeFirst leaves only the command's own words; arguments is this function's local copy.
    const QString command = arguments.words.takeFirst();
    if (command == u"add")
        return add(arguments);
    if (command == u"edit")
        return edit(arguments);
    if (command == u"list") {
        if (!arguments.words.isEmpty())
            return usage(QStringLiteral("unexpected argument '%1'").arg(arguments.words.first()));
        return list(arguments, QString());
    }
    // search is list with its one word as the text to match; list passes an empty text.
    if (command == u"search") {
        if (arguments.words.size() != 1)
            return usage(QStringLiteral("search takes one TEXT"));
        return list(arguments, arguments.words.first());
    }
    if (command == u"show")
        return show(arguments);
    if (command == u"export")
        return exportStones(arguments);
    if (command == u"import")
        return importStones(arguments);
    return usage(QStringLiteral("unknown stones command '%1'").arg(command));
}

// The checks run in this order: options, fields, the default currency, the stone check, the
// attachment files and the limit. The register is opened only after all of them pass.
int Command::add(const Arguments& arguments)
{
    QStringList known{QStringLiteral("register"), QStringLiteral("attach"), QStringLiteral("who"),
                      QStringLiteral("attachment-limit-mib")};
    // add accepts the option name of every settable field, plus its own four options.
    for (StoneField field : StoneFields::all()) {
        if (settable(field))
            known << optionName(field);
    }
    if (const QString problem = unknownOption(arguments, known); !problem.isEmpty())
        return usage(problem);
    if (!arguments.words.isEmpty())
        return usage(QStringLiteral("unexpected argument '%1'").arg(arguments.words.first()));

    Stone stone;
    QList<StoneField> set;
    if (const QString problem = readFields(arguments, stone, set); !problem.isEmpty())
        return usage(problem);
    // Runs before StoneCheck, so a priced stone is checked with its currency already filled in.
    giveCurrency(stone, set);
    QStringList attachments;
    for (const auto& [name, value] : arguments.options) {
        if (name == u"attach")
            attachments << value;
    }
    if (const QString problem = StoneCheck::problem(stone); !problem.isEmpty())
        return refused(problem);
    // A path that is not a regular file is a usage error before any file is copied; keepFile can
    // still fail later, and that is exit 1.
    for (const QString& path : std::as_const(attachments)) {
        if (!QFileInfo(path).isFile())
            return usage(QStringLiteral("cannot read '%1'").arg(path));
    }
    if (const auto limit = option(arguments, QStringLiteral("attachment-limit-mib"))) {
        bool ok = false;
        // toInt fails on anything but a whole number; 0, a negative number and any value above
        // largestAttachmentLimitMiB are refused.
        m_attachmentLimitMiB = limit->toInt(&ok);
        if (!ok || *m_attachmentLimitMiB < 1 ||
            *m_attachmentLimitMiB > AppSettings::largestAttachmentLimitMiB)
            return usage(QStringLiteral("--attachment-limit-mib takes a whole number from 1 to "
                                        "%1")
                             .arg(AppSettings::largestAttachmentLimitMiB));
    }
    if (!openRegister())
        return 1;
    // value_or evaluates who() even when --who is given, so the settings file is read either way.
    const QString by = option(arguments, QStringLiteral("who")).value_or(who());
    // The files first, kept unlisted, then the stone that lists them in one step: a failed copy
    // adds nothing, so a second try never adds the stone twice.
    for (const QString& path : std::as_const(attachments)) {
        const auto kept = m_register->keepFile(path);
        if (!kept)
            return refused(m_register->lastError());
        // If keepFile returns an attachment the stone already lists, it is not listed a second
        // time.
        if (!stone.attachments.contains(*kept))
            stone.attachments << *kept;
    }
    if (!m_register->add(stone, by))
        return refused(m_register->lastError());
    // The number printed is read from stone after add has run.
    m_out << "number: " << stone.number << "\n";
    return 0;
}

// Options that are not fields, such as --register and --who, are skipped, and so are fields that
// settable excludes. Each value is checked by its field's kind, choices and currency codes are
// turned into their keys, and the text is set through StoneFields::setText. set gets each field
// once, in the order it was first given.
QString Command::readFields(const Arguments& arguments, Stone& stone, QList<StoneField>& set) const
{
    for (const auto& [name, value] : arguments.options) {
        const auto field =
            StoneFields::fromKey(QString(name).replace(QLatin1Char('-'), QLatin1Char('_')));
        if (!field || !settable(*field))
            continue;
        const StoneFields::Kind kind = StoneFields::kind(*field);
        QString problem;
        if (kind == StoneFields::Kind::Number || kind == StoneFields::Kind::Carats ||
            kind == StoneFields::Kind::Minor) {
            // The command line's number rule; a score may be 0, nothing may be negative.
            const auto zero = *field == StoneField::IdentifyScore ||
                                      *field == StoneField::Birefringence ||
                                      kind == StoneFields::Kind::Minor
                                  ? NumberOption::Zero::Allowed
                                  : NumberOption::Zero::Refused;
            // The result is used only as a check here; the field's value itself is set below by
            // setText from the text.
            if (!NumberOption::read(name, value, problem, zero))
                return problem;
        }
        // --colour-family may be given again for a second colour: the values add up.
        QString text = value;
        // Only Choice fields that have a key list are mapped, in any case, to their key. An empty
        // value skips the mapping and goes to setText as it is.
        if (kind == StoneFields::Kind::Choice && !value.isEmpty() &&
            !StoneNames::choiceKeys(*field).isEmpty()) {
            const auto key = StoneNames::choiceKey(*field, value);
            if (!key)
                return notOneOf(name, value, StoneNames::choiceKeys(*field));
            text = *key;
        }
        // The code that Currency::known returns is stored, not the text as typed. An empty value
        // is passed to setText as it is.
        if (*field == StoneField::Currency && !value.isEmpty()) {
            const auto code = Currency::known(value);
            if (!code)
                return notOneOf(name, value, Currency::codes());
            text = *code;
        }
        // A later --colour-family value, as typed, is appended after a ';' to the text the field
        // already holds.
        if (*field == StoneField::ColourFamily && set.contains(*field))
            text = StoneFields::text(stone, *field) + u';' + value;
        // setText names the field by its key; the key is replaced with the option name as given
        // and prefixed with --, so the message speaks of --length-mm and not length_mm.
        if (!StoneFields::setText(stone, *field, text, &problem))
            return QStringLiteral("--") + problem.replace(StoneFields::key(*field), name);
        if (!set.contains(*field))
            set << *field;
    }
    return QString();
}

// The steps are: check the options, open the register, read the stored stone, apply the given
// fields to a copy, check that copy, then update with the fields in set and an expected version. A
// conflict exits 3 and any other failure exits 1.
int Command::edit(const Arguments& arguments)
{
    QStringList known{QStringLiteral("register"), QStringLiteral("who"),
                      QStringLiteral("if-version")};
    for (StoneField field : StoneFields::all()) {
        if (StoneEdit::editable(field))
            known << optionName(field);
    }
    if (const QString problem = unknownOption(arguments, known); !problem.isEmpty())
        return usage(problem);
    if (arguments.words.size() != 1)
        return usage(QStringLiteral("edit takes one NUMBER"));
    std::optional<qint64> ifVersion;
    if (const auto given = option(arguments, QStringLiteral("if-version"))) {
        // One to eighteen digits with no leading zero is always a positive number that fits a
        // qint64, so toLongLong cannot overflow; 0 and 007 are refused.
        static const QRegularExpression digits(QStringLiteral("^[1-9][0-9]{0,17}$"));
        if (!digits.match(*given).hasMatch())
            return usage(QStringLiteral("--if-version: \"%1\" is not a version").arg(*given));
        ifVersion = given->toLongLong();
    }
    // Only the fields listed in set are read back from values.
    Stone values;
    QList<StoneField> set;
    if (const QString problem = readFields(arguments, values, set); !problem.isEmpty())
        return usage(problem);
    // Checked before the register opens, so an edit that sets no field never opens or salvages it.
    if (set.isEmpty())
        return usage(QStringLiteral("edit needs at least one --FIELD VALUE"));
    if (!openRegister())
        return 1;
    const QString number = arguments.words.first();
    const auto stored = m_register->get(number);
    if (!stored)
        return refused(QStringLiteral("number %1 is not in the register").arg(number));
    // Checked as it will be: the stone now with these fields.
    Stone edited = *stored;
    // Each field is copied as text through the same setText that readFields already accepted for
    // that text.
    for (StoneField field : std::as_const(set))
        StoneFields::setText(edited, field, StoneFields::text(values, field));
    // Uses edited, so a new price on a stone that already has a currency keeps that currency.
    giveCurrency(edited, set);
    if (const QString problem = StoneCheck::problem(edited); !problem.isEmpty())
        return refused(problem);
    // Without --if-version, from the version just read: a change made meanwhile is still seen.
    Stone written;
    // written receives the stone as it was stored, and its version is the one printed.
    const RegisterResult result =
        m_register->update({edited, set, ifVersion.value_or(stored->version)},
                           option(arguments, QStringLiteral("who")).value_or(who()), &written);
    // Conflict is tested before the general failure so that it gets status 3 while still printing
    // refused's line.
    if (result.problem == RegisterProblem::Conflict) {
        refused(result.message);
        return 3;
    }
    if (!result)
        return refused(result.message);
    m_out << "version: " << written.version << "\n";
    return 0;
}

// Filters, then offset and limit, are parsed into query before the register opens. After that, a
// header and one CSV row per stone found are printed.
int Command::list(const Arguments& arguments, const QString& text)
{
    const QStringList known{
        QStringLiteral("register"),   QStringLiteral("species"),    QStringLiteral("shape"),
        QStringLiteral("treatment"),  QStringLiteral("from"),       QStringLiteral("to"),
        QStringLiteral("min-weight"), QStringLiteral("max-weight"), QStringLiteral("sort"),
        QStringLiteral("descending"), QStringLiteral("offset"),     QStringLiteral("limit")};
    if (const QString problem = unknownOption(arguments, known); !problem.isEmpty())
        return usage(problem);
    StoneQuery query;
    query.text = text;
    QString problem;
    for (const auto& [name, value] : arguments.options) {
        if (name == u"species") {
            query.filter.species = value;
        } else if (name == u"shape" || name == u"treatment") {
            // Shape and treatment values go through the same name-to-key mapping as add's, then
            // become enum values.
            const StoneField field = name == u"shape" ? StoneField::Shape : StoneField::Treatment;
            const auto key = StoneNames::choiceKey(field, value);
            if (!key)
                return usage(notOneOf(name, value, StoneNames::choiceKeys(field)));
            if (field == StoneField::Shape)
                query.filter.shape = StoneFields::enumFromKey<ShapeType>(*key);
            else
                query.filter.treatment = StoneFields::enumFromKey<Treatment>(*key);
        } else if (name == u"from" || name == u"to") {
            // Only the ISO YYYY-MM-DD form is read, and an impossible day fails isValid.
            const QDate date = QDate::fromString(value, Qt::ISODate);
            if (!date.isValid())
                return usage(
                    QStringLiteral("--%1: \"%2\" is not a date (YYYY-MM-DD)").arg(name, value));
            (name == u"from" ? query.filter.createdFrom : query.filter.createdTo) = date;
        } else if (name == u"min-weight" || name == u"max-weight") {
            // The number rule is checked first. setText on a throwaway stone then gives the same
            // conversion the scale weight field uses, and more than 3 decimals fails there.
            const auto carats =
                NumberOption::read(name, value, problem, NumberOption::Zero::Allowed);
            if (!carats)
                return usage(problem);
            Stone probe;
            if (!StoneFields::setText(probe, StoneField::ScaleWeightCt, value, &problem))
                return usage(
                    QStringLiteral("--%1: \"%2\" has more than 3 decimals").arg(name, value));
            (name == u"min-weight" ? query.filter.minWeightMct : query.filter.maxWeightMct) =
                probe.scaleWeightMct;
        } else if (name == u"sort") {
            const auto column = sortColumn(value);
            if (!column)
                return usage(notOneOf(name, value, sortColumnNames()));
            query.sortBy = *column;
        } else if (name == u"descending") {
            query.descending = true;
        }
    }
    // By default the list starts at the first row and holds at most 100 rows.
    int offset = 0;
    int limit = 100;
    for (const char* name : {"offset", "limit"}) {
        const auto value = option(arguments, QLatin1String(name));
        if (!value)
            continue;
        // At most nine digits, so toInt cannot overflow an int: 999999999 is the largest value. A
        // limit of 0 is accepted as it is.
        static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
        if (!digits.match(*value).hasMatch())
            return usage(QStringLiteral("--%1: \"%2\" is not a whole number")
                             .arg(QLatin1String(name), *value));
        (qstrcmp(name, "offset") == 0 ? offset : limit) = value->toInt();
    }
    if (!openRegister())
        return 1;
    // Read whole before a line is written: a register that cannot be read gives no list.
    const QList<StoneRow> rows = m_register->search(query, offset, limit);
    // search reports failure through lastError and not through its result, so lastError is checked
    // before the header is written.
    if (!m_register->lastError().isEmpty())
        return refused(m_register->lastError());
    // Ten columns, one more than the sort names. weighed tells whether weight_ct came from the
    // scale or from an estimate, and it is empty when the weight is.
    m_out << "number,created,species,variety,shape,weight_ct,weighed,colour,treatment,"
             "measured_by\n";
    for (const StoneRow& row : rows) {
        m_out << CsvLine::join(
                     {row.number, row.created.toString(Qt::ISODateWithMs), row.species, row.variety,
                      row.shape ? StoneFields::key(*row.shape) : QString(),
                      row.weightMct ? StoneFields::caratText(*row.weightMct) : QString(),
                      row.weightMct
                          ? (row.weighed ? QStringLiteral("scale") : QStringLiteral("estimated"))
                          : QString(),
                      row.colour, row.treatment ? StoneFields::key(*row.treatment) : QString(),
                      row.measuredBy})
              << '\n';
    }
    return 0;
}

// Prints one escaped "key: value" line per field except Attachments, then the version, then the
// attachments and, with --history, the changes, each with tab-separated parts.
int Command::show(const Arguments& arguments)
{
    if (const QString problem =
            unknownOption(arguments, {QStringLiteral("register"), QStringLiteral("history")});
        !problem.isEmpty())
        return usage(problem);
    if (arguments.words.size() != 1)
        return usage(QStringLiteral("show takes one NUMBER"));
    if (!openRegister())
        return 1;
    const QString number = arguments.words.first();
    const auto stone = m_register->get(number);
    if (!stone)
        return refused(QStringLiteral("number %1 is not in the register").arg(number));
    for (StoneField field : StoneFields::all()) {
        if (field != StoneField::Attachments)
            m_out << StoneFields::key(field) << ": " << escaped(StoneFields::text(*stone, field))
                  << "\n";
    }
    m_out << "version: " << stone->version << "\n";
    // The original and stored names are separated by a tab; "missing" is a third part only when
    // the register reports the file as unavailable.
    for (const StoneAttachment& attachment : stone->attachments) {
        m_out << "attachment: " << escaped(attachment.originalName) << "\t"
              << escaped(attachment.storedName)
              << (m_register->attachmentAvailable(attachment) ? "" : "\tmissing") << "\n";
    }
    if (option(arguments, QStringLiteral("history"))) {
        for (const StoneChange& change : m_register->history(number)) {
            // change.field is written as it is; the other parts are escaped, so tabs inside them
            // cannot be mistaken for separators.
            m_out << "history: " << change.when.toString(Qt::ISODateWithMs) << "\t"
                  << escaped(change.who) << "\t" << change.field << "\t" << escaped(change.oldValue)
                  << "\t" << escaped(change.newValue) << "\n";
        }
    }
    return 0;
}

// The format is checked, the register opened, and every number given is confirmed before anything
// is written. Output then goes to a QSaveFile or to standard output.
int Command::exportStones(const Arguments& arguments)
{
    if (const QString problem =
            unknownOption(arguments, {QStringLiteral("register"), QStringLiteral("format"),
                                      QStringLiteral("output")});
        !problem.isEmpty())
        return usage(problem);
    const auto format = option(arguments, QStringLiteral("format"));
    if (!format)
        return usage(QStringLiteral("missing --format"));
    const auto exchange = exchangeFormat(*format);
    if (!exchange)
        return usage(formatProblem(*format));
    if (!openRegister())
        return 1;
    // With no numbers, exportTo gets an empty list, which the help describes as every stone.
    for (const QString& number : arguments.words) {
        if (!m_register->contains(number))
            return refused(QStringLiteral("number %1 is not in the register").arg(number));
    }
    const auto output = option(arguments, QStringLiteral("output"));
    // The register names clients and prices: a file written from it is the user's alone, made so
    // from the start; it is written under a temporary name and takes its own only when whole.
    const bool toFile = output && *output != u"-";
    // QSaveFile writes to a temporary file and replaces the target only on commit; for standard
    // output it has an empty name and is never opened.
    QSaveFile saved(toFile ? *output : QString());
    QFile console;
    // Permissions are set right after opening, before exportTo writes any data.
    const bool opened =
        toFile ? saved.open(QIODevice::WriteOnly) &&
                     saved.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
               : console.open(stdout, QIODevice::WriteOnly);
    if (!opened)
        return refused(
            QStringLiteral("cannot write '%1'").arg(output.value_or(QStringLiteral("-"))));
    // m_out's buffered text is flushed first, so it comes before the export when both go to
    // standard output.
    m_out.flush();
    QFileDevice& file = toFile ? static_cast<QFileDevice&>(saved) : console;
    // Commit happens only after a successful export; on failure, cancelWriting drops the temporary
    // file and leaves any existing target as it was.
    const bool written =
        m_register->exportTo(file, *exchange, arguments.words) && (!toFile || saved.commit());
    if (!written && toFile)
        saved.cancelWriting();
    // Closing a QFile opened on stdout flushes it; the process's stdout stays open.
    console.close();
    // The register's own error is preferred; when there is none, the device's error string
    // explains the failure.
    return written ? 0
                   : refused(m_register->lastError().isEmpty()
                                 ? QStringLiteral("export failed: %1").arg(file.errorString())
                                 : m_register->lastError());
}

// The file is opened before the register, so an unreadable file is a usage error (exit 2) that
// never opens the register.
int Command::importStones(const Arguments& arguments)
{
    if (const QString problem =
            unknownOption(arguments, {QStringLiteral("register"), QStringLiteral("format"),
                                      QStringLiteral("who")});
        !problem.isEmpty())
        return usage(problem);
    if (arguments.words.size() != 1)
        return usage(QStringLiteral("import takes one FILE"));
    const QString path = arguments.words.first();
    const auto given = option(arguments, QStringLiteral("format"));
    const auto chosen = given ? exchangeFormat(*given) : std::nullopt;
    if (given && !chosen)
        return usage(formatProblem(*given));
    // Standard input is read as it streams; a named file must be a regular one.
    const BoundedFile::Stream file = BoundedFile::openOnce(path);
    if (!file.ok())
        return usage(QStringLiteral("cannot read '%1': %2").arg(path, file.error));
    // An archive is known by its first line, the others by the file's name.
    ExchangeFormat format = ExchangeFormat::Csv;
    // peek leaves the bytes in the stream, so importFrom still reads the magic line. Without a
    // magic line or --format, data.JSONL and data.json choose JSON Lines and data.txt falls back
    // to CSV.
    if (chosen)
        format = *chosen;
    else if (file.device->peek(qstrlen(RegisterArchive::magic)) == RegisterArchive::magic)
        format = ExchangeFormat::Archive;
    else if (path.endsWith(QStringLiteral(".jsonl"), Qt::CaseInsensitive) ||
             path.endsWith(QStringLiteral(".json"), Qt::CaseInsensitive))
        format = ExchangeFormat::JsonLines;
    if (!openRegister())
        return 1;
    const ImportResult result = m_register->importFrom(
        *file.device, format, option(arguments, QStringLiteral("who")).value_or(who()));
    // The count is printed and flushed before the unreadable lines go to the error stream, even
    // when the import failed as a whole.
    m_out << "imported: " << result.imported << "\n";
    m_out.flush();
    for (const QString& line : result.unreadable)
        m_err << line << "\n";
    // A failure of the whole import exits 1 after the count; otherwise, any unreadable line alone
    // makes the exit 1.
    if (!result.error.isEmpty())
        return refused(QStringLiteral("%1: %2").arg(path, result.error));
    return result.unreadable.isEmpty() ? 0 : 1;
}

} // namespace

namespace GemcalcStones {

// A fresh Command for each call, so state such as the salvage flag does not carry over from one
// call to the next.
int run(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    Command command(out, err);
    return command.run(arguments);
}

// Each line is indented to follow a usage heading; the --help output prints these lines before
// helpParagraph.
QString usageLines()
{
    return QStringLiteral(
        "       gemcalc stones add [--FIELD VALUE]... [--attach FILE]... [--attachment-limit-mib "
        "N]\n"
        "                          [--register FILE]\n"
        "       gemcalc stones edit NUMBER --FIELD VALUE... [--if-version N] [--register FILE]\n"
        "       gemcalc stones list|search TEXT [filters] [--register FILE]\n"
        "       gemcalc stones show NUMBER [--history] [--register FILE]\n"
        "       gemcalc stones export --format csv|jsonl|archive [--output FILE] [NUMBER]...\n"
        "       gemcalc stones import FILE [--format csv|jsonl|archive] [--register FILE]\n");
}

// A raw string literal, so its quotes and backslash-free text are printed exactly as written.
QString helpParagraph()
{
    return QStringLiteral(
        R"(  stones      The stone register (the application's own register.sqlite, or --register
              FILE). add takes the fields of the exchange files as options, "_" written "-"
              (--species Ruby --length-mm 7.1 --scale-weight-ct 1.234 --treatment heated);
              numbers follow the number rule; a choice is given by its key or by the name
              the screens show, in any case (--shape Oval, --treatment "not determined");
              --currency CODE is an ISO 4217 code (any case), and a price given without one
              is in the default currency of the application's settings; --colour-family NAME
              (again, or NAME;NAME, for a second colour; any case) is one of colourless,
              white, grey, black, brown, red, orange, yellow, green, blue, violet, purple,
              pink, multicoloured; prints "number: N". --attach FILE copies a photo or
              certificate in with the stone, up to the application's attachment limit
              (100 MiB unless set) or --attachment-limit-mib N. edit NUMBER sets the fields given
              the same way and prints "version: N", the stone's new version; with
              --if-version N the edit is from that version: fields others changed since are
              kept, and if one of them is also one of this edit's, nothing is written and
              the command exits 3 naming the fields. list and search print a CSV header and
              one line per stone (number,created,species,variety,
              shape,weight_ct,weighed,colour,treatment,measured_by); search matches the
              beginnings of words in the number, species, variety, colour, comments and the
              stone's other text. Filters: --species NAME, --shape NAME, --treatment KEY,
              --from/--to YYYY-MM-DD, --min-weight/--max-weight CT, --sort COLUMN (a column
              of the header, such as weight_ct) [--descending], --offset N, --limit N
              (default 100). show prints "field: value" lines, the stone's "version: N",
              each attachment (marked "missing" when its file is gone) and with --history
              every change. export writes every stone (or the numbers given) as CSV or JSON
              Lines to standard output or --output FILE; import reads either back, names
              each line it could not read on standard error ("line N: REASON") and exits 1
              when there were any. CSV and JSON Lines carry the fields only; --format
              archive writes the register whole (stones with their versions, history, change
              sets, attached files, number counters), and import restores such an archive
              (known by its first line) into an empty register only, all of it or nothing. A
              register found damaged on opening is salvaged first: what can be read goes
              into a new file, the damaged one is moved aside, a line on standard error says
              so, and a command that was done exits 4.
)");
}

} // namespace GemcalcStones
