#pragma once

#include "core/app/GaugeDescription.h"
#include "core/base/Gemstone.h"
#include "core/report/Record.h"

#include <QList>
#include <QObject>
#include <QString>

// The application's events, one typed signal each. Connections are direct: every receiver runs
// on the emitting thread, in connection order, before emit returns; a destroyed receiver is
// disconnected by Qt. Only the application's context owns one.
class AppEvents : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The gauge link is open.
    void gaugeConnected();
    // The gauge link was closed, by Disconnect or by unplugging; carries the device last open.
    void gaugeDisconnected(const GaugeDescription& device);
    // A decoded gauge reading, as the text of its value ("12.34").
    void gaugeReadingReceived(const QString& reading);

    // The status panel's Clear All: every tool empties its inputs.
    void clearAllRequested();
    // The status panel's Report (weight estimator) and Record (gemstone estimator) buttons.
    void weightRecordRequested();
    void gemstoneRecordRequested();
    // The status panel's Record while the Identify tool is shown.
    void identifyRecordRequested();
    // An estimator made a record for the report.
    void recordAdded(const RecordPtr& record);

    // The dictionary table applied a filter; carries the stones it kept, in table order.
    void dictionaryItemsFiltered(const QList<Gemstone>& gemstones);
};
