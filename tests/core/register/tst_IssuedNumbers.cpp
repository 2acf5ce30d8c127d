// The highest numbers issued, kept beside the register: raised only, read back, and the gap
// they show told in the register's words.
#include "core/register/IssuedNumbers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Tests IssuedNumbers against a temporary file: raising and reloading, refusing a damaged file,
// and wording the gap text.
class tst_IssuedNumbers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void raisedOnlyAndReadBack();
    void damagedFileIsAnError();
    void gapText_data();
    void gapText();
};

void tst_IssuedNumbers::raisedOnlyAndReadBack()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("register.sqlite-issued"));
    IssuedNumbers issued(path);
    // A missing file loads as success with nothing issued.
    QVERIFY(issued.load()); // no file yet: nothing issued
    QVERIFY(!issued.highest(QStringLiteral("2026")));
    QVERIFY(issued.raise(QStringLiteral("2026"), 507));
    // A lower number still returns true, but 507 is kept, as the reload shows.
    QVERIFY(issued.raise(QStringLiteral("2026"), 466)); // never lowered
    // Series keys may contain a slash and are kept apart from one another.
    QVERIFY(issued.raise(QStringLiteral("LOT/7"), 3));
    // A fresh instance on the same path sees both series, so each raise reaches the file without a
    // separate save.
    IssuedNumbers again(path);
    QVERIFY(again.load());
    QCOMPARE(again.highest(QStringLiteral("2026")), std::optional<qint64>(507));
    QCOMPARE(again.highest(QStringLiteral("LOT/7")), std::optional<qint64>(3));
    // The file must be unreadable to group and others.
    QCOMPARE(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void tst_IssuedNumbers::damagedFileIsAnError()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("register.sqlite-issued"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A series and a non-number separated by a tab: load fails and error() names the path.
    file.write("2026\tmany\n");
    file.close();
    IssuedNumbers issued(path);
    QVERIFY(!issued.load());
    QCOMPARE(issued.error(), path + QStringLiteral(" is damaged"));
}

void tst_IssuedNumbers::gapText_data()
{
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("last");
    QTest::addColumn<QString>("text");
    QTest::newRow("several") << qint64(466) << qint64(507)
                             << "stones 2026-000466 to 000507 were issued but are not in the "
                                "register";
    QTest::newRow("one") << qint64(466) << qint64(466)
                         << "stone 2026-000466 was issued but is not in the register";
    // Six-digit padding sets a minimum width, not a limit: 1000001 prints in full, and the last
    // number drops the series prefix.
    QTest::newRow("past six digits") << qint64(999999) << qint64(1000001)
                                     << "stones 2026-999999 to 1000001 were issued but are not "
                                        "in the register";
}

void tst_IssuedNumbers::gapText()
{
    QFETCH(qint64, first);
    QFETCH(qint64, last);
    QFETCH(QString, text);
    // The arguments are the series, the first and last missing numbers, and the digit width.
    QCOMPARE(IssuedNumbers::gapText(QStringLiteral("2026"), first, last, 6), text);
}

QTEST_GUILESS_MAIN(tst_IssuedNumbers)
#include "tst_IssuedNumbers.moc"
