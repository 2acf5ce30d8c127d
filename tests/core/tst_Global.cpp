#include "core/Global.h"
#include "core/NotificationCenter.h"
#include "core/NotificationNames.h"

#include <QObject>
#include <QTest>

class tst_Global : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void startsAtZeroAndPostsOnEveryAssignment();
};

void tst_Global::startsAtZeroAndPostsOnEveryAssignment()
{
    QCOMPARE(Global::shared().usb_device_reading(), QStringLiteral("0.00"));
    QObject observer;
    QStringList seen;
    NotificationCenter::defaultCenter().addObserver(&observer, NotificationNames::USBDeviceReadingUpdated,
                                                    [&](const QVariant& object) {
                                                        QVERIFY(!object.isValid());
                                                        seen << Global::shared().usb_device_reading();
                                                    });
    Global::shared().set_usb_device_reading("12.34");
    Global::shared().set_usb_device_reading("12.34");
    QCOMPARE(seen, (QStringList{"12.34", "12.34"}));
}

QTEST_GUILESS_MAIN(tst_Global)
#include "tst_Global.moc"
