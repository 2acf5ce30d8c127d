#include "core/NotificationCenter.h"

#include <QObject>
#include <QTest>
#include <QVariantMap>

class tst_NotificationCenter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deliversInSubscriptionOrderWithPayload();
    void namesMatchExactly();
    void destroyedObserverIsNeverCalled();
    void handlerMayPostAndSubscribe();
};

void tst_NotificationCenter::deliversInSubscriptionOrderWithPayload()
{
    auto& center = NotificationCenter::defaultCenter();
    QObject a, b;
    QStringList calls;
    QVariant seen;
    center.addObserver(&b, "order.test", [&](const QVariant&) { calls << "b"; });
    center.addObserver(&a, "order.test", [&](const QVariant& o) { calls << "a"; seen = o; });
    center.addObserver(&b, "order.test", [&](const QVariant&) { calls << "b2"; });
    center.post("order.test", QVariantMap{{"data", "12.34"}});
    QCOMPARE(calls, (QStringList{"b", "a", "b2"}));
    QCOMPARE(seen.toMap().value("data").toString(), QStringLiteral("12.34"));
}

void tst_NotificationCenter::namesMatchExactly()
{
    auto& center = NotificationCenter::defaultCenter();
    QObject o;
    int count = 0;
    center.addObserver(&o, "ADDREPORT", [&](const QVariant&) { ++count; });
    center.post("AddReport");
    center.post("ADDREPORT2");
    QCOMPARE(count, 0);
    center.post("ADDREPORT");
    QCOMPARE(count, 1);
}

void tst_NotificationCenter::destroyedObserverIsNeverCalled()
{
    auto& center = NotificationCenter::defaultCenter();
    int count = 0;
    {
        QObject gone;
        center.addObserver(&gone, "gone.test", [&](const QVariant&) { ++count; });
        center.post("gone.test");
    }
    center.post("gone.test");
    QCOMPARE(count, 1);

    // An observer destroyed by an earlier handler of the same post is skipped too.
    auto* victim = new QObject;
    QObject killer;
    center.addObserver(&killer, "kill.test", [&](const QVariant&) { delete victim; });
    center.addObserver(victim, "kill.test", [&](const QVariant&) { ++count; });
    center.post("kill.test");
    QCOMPARE(count, 1);
}

void tst_NotificationCenter::handlerMayPostAndSubscribe()
{
    auto& center = NotificationCenter::defaultCenter();
    QObject o;
    QStringList calls;
    center.addObserver(&o, "outer", [&](const QVariant&) {
        calls << "outer";
        center.addObserver(&o, "inner", [&](const QVariant&) { calls << "inner"; });
        center.post("inner");
    });
    center.post("outer");
    QCOMPARE(calls, (QStringList{"outer", "inner"}));
}

QTEST_GUILESS_MAIN(tst_NotificationCenter)
#include "tst_NotificationCenter.moc"
