#include "core/base/OwnerOnly.h"

#include "ScopedUmask.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_OwnerOnly : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newFoldersAreOwnerOnlyWhateverTheUmask();
    void filesBecomeOwnerOnly();
};

namespace {
const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                    QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
}

void tst_OwnerOnly::newFoldersAreOwnerOnlyWhateverTheUmask()
{
    const ScopedUmask open(0);
    QTemporaryDir dir;
    const QString shared = dir.filePath(QStringLiteral("shared"));
    QVERIFY(QDir().mkdir(shared));
    QVERIFY(QFile::setPermissions(shared, QFile::permissions(shared) | QFileDevice::ReadOther |
                                              QFileDevice::ExeOther));
    const QString deep = shared + QStringLiteral("/GemGauge/GemGauge");
    QVERIFY(OwnerOnly::makePath(deep));
    for (const QString& made : {deep, shared + QStringLiteral("/GemGauge")}) {
        QCOMPARE(QFile::permissions(made) & others, QFileDevice::Permissions());
        QVERIFY(QFile::permissions(made) & QFileDevice::WriteOwner);
    }
    // A folder that was there is the user's choice.
    QVERIFY(QFile::permissions(shared) & QFileDevice::ReadOther);
    QVERIFY(OwnerOnly::makePath(deep));
    // A file in the way is no folder.
    QFile file(dir.filePath(QStringLiteral("file")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(!OwnerOnly::makePath(file.fileName() + QStringLiteral("/below")));
}

void tst_OwnerOnly::filesBecomeOwnerOnly()
{
    const ScopedUmask open(0);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("book")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QVERIFY(QFile::permissions(file.fileName()) & QFileDevice::WriteOther);
    QVERIFY(OwnerOnly::restrictFile(file.fileName()));
    QCOMPARE(QFile::permissions(file.fileName()) & others, QFileDevice::Permissions());
    QVERIFY(!OwnerOnly::restrictFile(dir.filePath(QStringLiteral("absent"))));
}

QTEST_GUILESS_MAIN(tst_OwnerOnly)
#include "tst_OwnerOnly.moc"
