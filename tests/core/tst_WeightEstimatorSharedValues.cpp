#include "AlertRecorder.h"

#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/WeightEstimatorSharedValues.h"

#include <QLocale>
#include <QObject>
#include <QTest>

namespace {

using Setter = void (WeightEstimatorSharedValues::*)(const QString&);
using Getter = const QString& (WeightEstimatorSharedValues::*)() const;

struct Slot
{
    const char* name;
    Setter set;
    Getter get;
    QString notification;
};

const Slot slotsOfValues[] = {
    {"length", &WeightEstimatorSharedValues::setLength, &WeightEstimatorSharedValues::length,
     NotificationNames::WeightEstimatorLengthUpdated},
    {"width", &WeightEstimatorSharedValues::setWidth, &WeightEstimatorSharedValues::width,
     NotificationNames::WeightEstimatorWidthUpdated},
    {"depth", &WeightEstimatorSharedValues::setDepth, &WeightEstimatorSharedValues::depth,
     NotificationNames::WeightEstimatorDepthUpdated},
};

} // namespace

class tst_WeightEstimatorSharedValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void assignment_data();
    void assignment();
    void commaLocale_data();
    void commaLocale();

private:
    void checkAssignments(const QString& text, const QString& stored, const QString& alert);
    // What every observer saw: notification name and the stored value at the time of the post.
    QStringList m_posts;
    QObject m_observer;
};

void tst_WeightEstimatorSharedValues::init()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    for (const Slot& slot : slotsOfValues) {
        NotificationCenter::defaultCenter().addObserver(&m_observer, slot.notification, [this, &slot](const QVariant& object) {
            QVERIFY(!object.isValid());
            m_posts << slot.notification + ":" + (WeightEstimatorSharedValues::shared().*slot.get)();
        });
    }
}

void tst_WeightEstimatorSharedValues::cleanup()
{
    NotificationCenter::defaultCenter().removeObserver(&m_observer);
    m_posts.clear();
    QLocale::setDefault(QLocale::c());
}

// Each text goes into each of the three values; the stored text, the alert and the notification
// (posted once, after the check, even when emptied or unchanged) must agree.
void tst_WeightEstimatorSharedValues::checkAssignments(const QString& text, const QString& stored, const QString& alert)
{
    WeightEstimatorSharedValues& values = WeightEstimatorSharedValues::shared();
    for (const Slot& slot : slotsOfValues) {
        for (int repeat = 0; repeat < 2; ++repeat) {
            AlertRecorder alerts;
            m_posts.clear();
            (values.*slot.set)(text);
            QCOMPARE((values.*slot.get)(), stored);
            QCOMPARE(m_posts, QStringList{slot.notification + ":" + stored});
            if (alert.isEmpty()) {
                QCOMPARE(alerts.count(), 0);
            } else {
                QCOMPARE(alerts.count(), 1);
                QCOMPARE(alerts.last().title, QString());
                QCOMPARE(alerts.last().message, alert);
                QCOMPARE(alerts.last().style, AlertStyle::Warning);
            }
        }
    }
}

void tst_WeightEstimatorSharedValues::assignment_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("alert");

    const QString numbersOnly = "Please insert number only!";
    const QString useDot = "Please use '" + WeightEstimatorSharedValues::shared().decimalSeparator() + "' as decimals!";
    QTest::newRow("whole") << "7" << "7" << "";
    QTest::newRow("decimal") << "6.50" << "6.50" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("several points pass") << "1.2.3" << "1.2.3" << "";
    QTest::newRow("comma") << "12,5" << "" << useDot;
    QTest::newRow("minus") << "-5" << "" << numbersOnly;
    QTest::newRow("space") << "1 000" << "" << numbersOnly;
    QTest::newRow("exponent") << "1e3" << "" << numbersOnly;
    QTest::newRow("one wrong character loses the entry") << "12.3x" << "" << numbersOnly;
}

void tst_WeightEstimatorSharedValues::assignment()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(QString, alert);
    checkAssignments(text, stored, alert);
}

void tst_WeightEstimatorSharedValues::commaLocale_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("separatorAlert");

    QTest::newRow("comma decimals") << "6,50" << "6,50" << false;
    QTest::newRow("point decimals") << "6.50" << "" << true;
    QTest::newRow("gauge reading shown with the locale's separator") << "12,34" << "12,34" << false;
}

void tst_WeightEstimatorSharedValues::commaLocale()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(bool, separatorAlert);
    // The checks follow the locale at the time of the assignment.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString alert = separatorAlert ? "Please use '" + WeightEstimatorSharedValues::shared().decimalSeparator()
                                               + "' as decimals!"
                                         : QString();
    checkAssignments(text, stored, alert);
}

QTEST_GUILESS_MAIN(tst_WeightEstimatorSharedValues)
#include "tst_WeightEstimatorSharedValues.moc"
