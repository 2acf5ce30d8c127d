#pragma once

#include "core/app/AppEvents.h"
#include "core/app/AppSettings.h"
#include "core/app/DictionarySelection.h"
#include "core/app/DimensionValues.h"
#include "core/app/GaugeReading.h"
#include "core/catalogue/Catalogue.h"
#include "core/catalogue/StoneOptics.h"
#include "core/identify/StoneRanker.h"
#include "core/register/RegisterClient.h"
#include "core/register/RegisterFactory.h"
#include "core/report/RecordBook.h"
#include "core/report/RecordListModel.h"

#include <QCoreApplication>

#include <memory>

class HIDDeviceConnector;

// Everything of one run that is not owned by a screen: the events, the gauge connector, the
// catalogue, the current reading, each tool's dimension values, the dictionary selection and the
// report's records with their record book. The application owns one and hands each screen the parts
// it needs; tests build their own.
class AppContext
{
    Q_DECLARE_TR_FUNCTIONS(AppContext)

public:
    // The settings file to keep the user's choices in.
    struct SettingsFile
    {
        QString path;
    };

    // Settings last for the run only (tests and tools).
    AppContext();
    // The application's: the shipped catalogue, and the user's settings in the given file.
    explicit AppContext(const SettingsFile& settingsFile);
    // A context whose catalogue is read from another file (tests and tools).
    // Its settings last for the run only.
    explicit AppContext(const QString& cataloguePath);
    // Tests of remembered choices: settings kept in the given file.
    AppContext(const QString& cataloguePath, const QString& settingsPath);
    ~AppContext();

    // The user's remembered choices; the application's are in the platform's standard place.
    AppSettings settings;

    AppEvents events;
    Catalogue catalogue;
    GaugeReading reading;
    DimensionValues weightDimensions;
    DimensionValues gemstoneDimensions;
    DictionarySelection dictionarySelection;
    RecordListModel records;
    // Keeps the records on disk between saves once opened (openRecordBook); until then, and when
    // it cannot be used, the report lives in memory only.
    RecordBook recordBook;

    // Opens the book at the path and restores into the records what it holds unsaved.
    bool openRecordBook(const QString& path) { return recordBook.open(path, records); }

    // Every stone measured, with its history and attachments, in a file of its own. Closed until
    // opened; the tools then put each stone they add to the report into it.
    StoneRegister& stones();
    // Opens the register at the location (see RegisterFactory), in place of the one before: call
    // it before the screens that hold stones() are built. Only the register's layout is read,
    // never its stones, so a register of any size opens at once. False when it cannot be used
    // (stones() is then closed and tells why).
    bool openStoneRegister(const QString& location);
    // The same for the application's own register (RegisterFactory::openDefault).
    bool openDefaultStoneRegister(bool simulatedGauge);
    // The same register reached from a worker thread: what may take long (adding from a tool,
    // import, export, the list's pages) goes through it, and its changed() is the register's one
    // change notification. Opened with stones(), on the same location.
    RegisterClient& registerClient() { return *m_client; }
    // The settings' largest attachment, to the register and to its worker.
    void applyAttachmentLimit();

    // Optical data beside the catalogue, and identification over both.
    OpticsTable optics;
    StoneRanker ranker{catalogue, optics};

    // Its connected, disconnected and readingReceived signals arrive as events.gaugeConnected,
    // gaugeDisconnected and gaugeReadingReceived.
    HIDDeviceConnector& connector() { return *m_connector; }

    AppContext(const AppContext&) = delete;
    AppContext& operator=(const AppContext&) = delete;

private:
    void connectGauge();
    // The settings' default currency goes to an older register's priced stones without one.
    RegisterFactory::Options registerOptions() const;
    bool adoptStoneRegister(RegisterFactory::Opened opened, const QString& location);

    std::unique_ptr<StoneRegister> m_stones;
    std::unique_ptr<RegisterClient> m_client = std::make_unique<RegisterClient>();
    // Declared last, so it closes the gauge before the objects it feeds are destroyed.
    std::unique_ptr<HIDDeviceConnector> m_connector;
};
