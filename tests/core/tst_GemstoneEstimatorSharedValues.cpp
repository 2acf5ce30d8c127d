/*
 * Checks how the shared estimator values take length, width and depth texts. Texts that are empty
 * or made only of digits and points are stored. Other texts are dropped and raise an untitled
 * alert. Every assignment, accepted or not, posts the matching update notification. Observers
 * registered once in initTestCase record each posted name. Each data row then clears the shared
 * values and the record, assigns the same text twice, and compares the posted names, the stored
 * text and the alerts.
 */
#include "AlertRecorder.h"

#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"
#include "core/GemstoneEstimatorSharedValues.h"

#include <QLocale>
#include <QTest>

class tst_GemstoneEstimatorSharedValues : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void assignment_data();
    void assignment();

private:
    QObject m_observer;
    QStringList m_posted;
};

void tst_GemstoneEstimatorSharedValues::initTestCase()
{
    // Fixes the default locale so the rows do not depend on the machine running them.
    QLocale::setDefault(QLocale::c());
    for (const QString& name : {NotificationNames::GemstoneEstimatorLengthUpdated,
                                NotificationNames::GemstoneEstimatorWidthUpdated,
                                NotificationNames::GemstoneEstimatorDepthUpdated})
        NotificationCenter::defaultCenter().addObserver(&m_observer, name, [this, name](const QVariant& object) {
            // The update notifications carry no object, only their name.
            QVERIFY(!object.isValid());
            m_posted << name;
        });
}

void tst_GemstoneEstimatorSharedValues::assignment_data()
{
    // The kept column is the text expected to be stored, and the message column is the expected
    // alert text, or empty when no alert is expected.
    QTest::addColumn<int>("slot"); // 0 length, 1 width, 2 depth
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("message");

    QTest::newRow("length, number") << 0 << "12.34" << "12.34" << "";
    QTest::newRow("width, empty") << 1 << "" << "" << "";
    // Only the characters are checked, not the number's shape, so several points still pass.
    QTest::newRow("depth, several points") << 2 << "1.2.3" << "1.2.3" << "";
    // A comma gets its own message, separate from the one for minus signs and spaces.
    QTest::newRow("length, other separator") << 0 << "12,5" << "" << "Please use '.' as decimals!";
    QTest::newRow("width, minus") << 1 << "-5" << "" << "Please insert number only!";
    QTest::newRow("depth, space") << 2 << "1 000" << "" << "Please insert number only!";
}

void tst_GemstoneEstimatorSharedValues::assignment()
{
    QFETCH(int, slot);
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QFETCH(QString, message);

    GemstoneEstimatorSharedValues& values = GemstoneEstimatorSharedValues::shared();
    // The values object is shared across rows, so each row starts from a cleared state and an
    // empty record.
    values.clear();
    m_posted.clear();
    AlertRecorder alerts;
    const QString names[] = {NotificationNames::GemstoneEstimatorLengthUpdated,
                             NotificationNames::GemstoneEstimatorWidthUpdated,
                             NotificationNames::GemstoneEstimatorDepthUpdated};

    // Posted on every assignment: a changed, an unchanged and an emptied value alike.
    for (int round = 0; round < 2; ++round) {
        switch (slot) {
        case 0: values.setLength(text); break;
        case 1: values.setWidth(text); break;
        default: values.setDepth(text); break;
        }
    }
    // Exactly one post per assignment, and only the name for the slot being set.
    QCOMPARE(m_posted, (QStringList{names[slot], names[slot]}));
    const QString stored[] = {values.length(), values.width(), values.depth()};
    QCOMPARE(stored[slot], kept);
    // A rejected text raises one alert per assignment, so two rounds give two alerts.
    QCOMPARE(alerts.count(), message.isEmpty() ? 0 : 2);
    if (!message.isEmpty()) {
        QCOMPARE(alerts.last().title, QString());
        QCOMPARE(alerts.last().message, message);
    }
}

QTEST_GUILESS_MAIN(tst_GemstoneEstimatorSharedValues)
#include "tst_GemstoneEstimatorSharedValues.moc"
