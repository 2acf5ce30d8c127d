#include "core/app/LaunchOptions.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

namespace {

struct Parser
{
    QCommandLineParser parser;
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this text and exit.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the version and exit.")};
    QCommandLineOption listDevices{
        QStringLiteral("list-devices"),
        QStringLiteral("Print the HID, USB and serial devices present and exit.")};
    QCommandLineOption watch{
        QStringLiteral("watch"),
        QStringLiteral("With --list-devices: then print each gauge or serial port plugged in or "
                       "out, until interrupted.")};
    QCommandLineOption simulatedGauge{
        QStringLiteral("simulated-gauge"),
        QStringLiteral("Use a software gauge with its own control window.")};
    QCommandLineOption noRecordBook{
        QStringLiteral("no-record-book"),
        QStringLiteral("Keep the report in memory only, as before the record book (also the "
                       "setting RecordBook/enabled=false).")};

    Parser()
    {
        // Qt's options are written with one dash ("-platform offscreen").
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.setApplicationDescription(
            QStringLiteral("GemGauge: weight estimates, identification and reports of gemstones "
                           "measured with the gauge."));
        for (const QCommandLineOption* option :
             {&help, &version, &listDevices, &watch, &simulatedGauge, &noRecordBook})
            parser.addOption(*option);
        // Qt's own options (QGuiApplication and QApplication), taken by the toolkit itself.
        for (const char* name : {"platform", "platformpluginpath", "platformtheme", "plugin",
                                 "qmljsdebugger", "qwindowgeometry", "qwindowicon", "qwindowtitle",
                                 "session", "display", "geometry", "style", "stylesheet"}) {
            QCommandLineOption qtOption(QString::fromLatin1(name), QString(),
                                        QStringLiteral("value"));
            qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(qtOption);
        }
        for (const char* name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
            QCommandLineOption qtOption(QString::fromLatin1(name));
            qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(qtOption);
        }
    }
};

} // namespace

LaunchOptions LaunchOptions::parse(const QStringList& arguments)
{
    Parser p;
    LaunchOptions options;
    // The parser reads every argument before it reports the first unknown one, so the options
    // it knows are set either way.
    if (!p.parser.parse(arguments))
        options.error = p.parser.errorText();
    else if (!p.parser.positionalArguments().isEmpty())
        options.error = QStringLiteral("Unexpected argument '%1'.")
                            .arg(p.parser.positionalArguments().constFirst());
    options.help = p.parser.isSet(p.help);
    options.version = p.parser.isSet(p.version);
    options.platform = p.parser.value(QStringLiteral("platform"));
    options.listDevices = p.parser.isSet(p.listDevices);
    options.watch = p.parser.isSet(p.watch);
    options.simulatedGauge = p.parser.isSet(p.simulatedGauge);
    options.noRecordBook = p.parser.isSet(p.noRecordBook);
    return options;
}

QString LaunchOptions::helpText()
{
    Parser p;
    // Written without an application object, which is not made before the options are read.
    return p.parser.helpText().replace(QStringLiteral("<executable_name>"),
                                       QStringLiteral("gemgauge"));
}

QString LaunchOptions::versionText()
{
    return QString::fromLatin1("gemgauge " GEMGAUGE_VERSION "\n");
}

QString LaunchOptions::noDisplayLine(const QString& platformVariable, const QString& display,
                                     const QString& waylandDisplay) const
{
    // The platform's name may carry options after a colon ("xcb:nograb").
    const QString chosen = (platform.isEmpty() ? platformVariable : platform).section(u':', 0, 0);
    const bool needsServer =
        chosen.isEmpty() || chosen == u"xcb" || chosen == u"wayland" || chosen == u"wayland-egl";
    if (!needsServer || !display.isEmpty() || !waylandDisplay.isEmpty())
        return {};
    return QStringLiteral("gemgauge: no display to open the window on (DISPLAY is not set); run "
                          "it in a desktop session, or with QT_QPA_PLATFORM=offscreen for tests");
}
