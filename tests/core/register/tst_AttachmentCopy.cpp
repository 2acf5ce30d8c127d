// Copies of attached files: written whole or not at all (a full disk, made here with a file size
// limit), a damaged copy replaced, never a copy that does not hold what its name says.
#include "FileSizeCap.h"
#include "core/register/AttachmentCopy.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>


namespace {

QString sha256(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray photo()
{
    QByteArray bytes;
    for (int i = 0; i < 600000; ++i)
        bytes += char(i * 7 % 251);
    return bytes;
}

} // namespace

class tst_AttachmentCopy : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void copiesWhole();
    void fullDiskLeavesNoCopy();
    void damagedCopyIsReplaced();
    void wrongHashIsRefused();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_source;
    QString m_target;
};

void tst_AttachmentCopy::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_source = m_dir->filePath(QStringLiteral("front.jpg"));
    write(m_source, photo());
    m_target = m_dir->filePath(sha256(photo()) + QStringLiteral(".jpg"));
}

void tst_AttachmentCopy::copiesWhole()
{
    QCOMPARE(AttachmentCopy::store(m_source, m_target, sha256(photo())), QString());
    QVERIFY(AttachmentCopy::isIntact(m_target, sha256(photo())));
    QCOMPARE(QFile::permissions(m_target) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
             QFileDevice::Permissions());
}

void tst_AttachmentCopy::fullDiskLeavesNoCopy()
{
    {
        const FileSizeCap limit(100000);
        const QString problem = AttachmentCopy::store(m_source, m_target, sha256(photo()));
        QVERIFY2(problem.startsWith(QStringLiteral("front.jpg could not be copied")),
                 qPrintable(problem));
    }
    // Nothing under the name, nor a temporary left beside it.
    QVERIFY(!QFile::exists(m_target));
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{"front.jpg"});
    // With room again, the same photo is copied whole.
    QCOMPARE(AttachmentCopy::store(m_source, m_target, sha256(photo())), QString());
    QVERIFY(AttachmentCopy::isIntact(m_target, sha256(photo())));
}

void tst_AttachmentCopy::damagedCopyIsReplaced()
{
    // A copy cut short before copies were checked: 565,248 of the 600,000 bytes.
    write(m_target, photo().left(565248));
    QVERIFY(!AttachmentCopy::isIntact(m_target, sha256(photo())));
    QCOMPARE(AttachmentCopy::store(m_source, m_target, sha256(photo())), QString());
    QVERIFY(AttachmentCopy::isIntact(m_target, sha256(photo())));
}

void tst_AttachmentCopy::wrongHashIsRefused()
{
    // The file changed between hashing and copying: nothing is stored under the old hash.
    const QString stale = sha256("the photo as it was");
    const QString target = m_dir->filePath(stale + QStringLiteral(".jpg"));
    QCOMPARE(AttachmentCopy::store(m_source, target, stale),
             QStringLiteral("front.jpg changed while it was copied"));
    QVERIFY(!QFile::exists(target));
}

QTEST_GUILESS_MAIN(tst_AttachmentCopy)
#include "tst_AttachmentCopy.moc"
