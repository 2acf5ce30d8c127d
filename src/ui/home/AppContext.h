#pragma once

#include "core/AppEvents.h"
#include "core/AppSettings.h"
#include "core/Catalogue.h"
#include "core/DictionarySelection.h"
#include "core/DimensionValues.h"
#include "core/GaugeReading.h"
#include "core/RecordBook.h"
#include "core/RecordListModel.h"
#include "core/StoneOptics.h"
#include "core/StoneRanker.h"

#include <memory>

class HIDDeviceConnector;

// Everything of one run that is not owned by a screen: the events, the gauge connector, the
// catalogue, the current reading, each tool's dimension values, the dictionary selection and the
// report's records with their record book. The application owns one and hands each screen the parts
// it needs; tests build their own.
class AppContext
{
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

    // Declared last, so it closes the gauge before the objects it feeds are destroyed.
    std::unique_ptr<HIDDeviceConnector> m_connector;
};
