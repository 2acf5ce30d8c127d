// A damaged register salvaged: what can be read is carried into a new file with its numbers,
// versions, history and attachments, the counters go past every number issued, the damaged file
// is kept aside, and a register that held stones is never replaced by an empty one.
#include "RegisterDamage.h"
#include "core/register/RegisterFactory.h"
#include "core/register/StoneEdit.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_RegisterSalvage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void whatCanBeReadIsCarried_data();
    void whatCanBeReadIsCarried();
    void nothingReadableStaysClosed_data();
    void nothingReadableStaysClosed();
    void readOnlyIsNotSalvaged();

private:
    QString registerPath() const { return m_dir->filePath(QStringLiteral("register.sqlite")); }
    // 3000 stones T-000001…; the first has an attachment and was edited once.
    void fill();
    QStringList asideFiles() const
    {
        return QDir(m_dir->path())
            .entryList({QStringLiteral("register.sqlite.damaged-*")}, QDir::Files);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    const QByteArray m_created = "2001-02-03T04:05:06.789Z";
    // Every stone's comments, which only the stones' own table holds: its pages are told by them.
    const QByteArray m_comments = QByteArray(200, 'c');
    static constexpr int stoneCount = 3000;
};

void tst_RegisterSalvage::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void tst_RegisterSalvage::fill()
{
    auto stones = RegisterFactory::open(registerPath()).stones;
    QVERIFY(stones->setNumberPrefix(QStringLiteral("T")));
    QList<Stone> many(stoneCount);
    for (Stone& stone : many) {
        stone.species = QStringLiteral("Ruby");
        stone.created = QDateTime::fromString(QString::fromLatin1(m_created), Qt::ISODateWithMs);
        stone.comments = QString::fromLatin1(m_comments);
    }
    QVERIFY(stones->addAll(many, QStringLiteral("ana")));
    const QString photo = m_dir->filePath(QStringLiteral("front.jpg"));
    QFile file(photo);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("not really a photo") > 0);
    file.close();
    QVERIFY(stones->attach(QStringLiteral("T-000001"), photo, QStringLiteral("ana")));
    Stone edited = *stones->get(QStringLiteral("T-000001"));
    edited.variety = QStringLiteral("pigeon's blood");
    QVERIFY(stones->update(StoneEdit::between(*stones->get(QStringLiteral("T-000001")), edited),
                           QStringLiteral("bo")));
}

void tst_RegisterSalvage::whatCanBeReadIsCarried_data()
{
    QTest::addColumn<QString>("rootOf");     // a table's root page; empty: a leaf of stones
    QTest::addColumn<bool>("lastLeaf");      // the stones' last leaf rather than a middle one
    QTest::addColumn<bool>("header");        // the file's header instead
    QTest::addColumn<bool>("seenOnOpening"); // else only when a read meets it
    QTest::addColumn<bool>("allStones");
    QTest::newRow("a page of the stones") << QString() << false << false << false << false;
    // The highest numbers go with it; the counters and the numbers issued remember them.
    QTest::newRow("the stones' last page") << QString() << true << false << false << false;
    QTest::newRow("the history") << "stone_history" << false << false << false << true;
    QTest::newRow("the counters") << "register_sequences" << false << false << true << true;
    QTest::newRow("the search index") << "stones_text_data" << false << false << true << true;
    QTest::newRow("the header") << QString() << false << true << true << true;
}

void tst_RegisterSalvage::whatCanBeReadIsCarried()
{
    QFETCH(QString, rootOf);
    QFETCH(bool, lastLeaf);
    QFETCH(bool, header);
    QFETCH(bool, seenOnOpening);
    QFETCH(bool, allStones);
    fill();
    if (QTest::currentTestFailed())
        return;
    if (header)
        QVERIFY(RegisterDamage::overwrite(registerPath(), 0, QByteArray(16, 'x')));
    else
        QVERIFY(RegisterDamage::damagePage(registerPath(), m_comments, rootOf,
                                           lastLeaf ? RegisterDamage::Leaf::Last
                                                    : RegisterDamage::Leaf::Middle));
    QString salvagedNotice;
    if (!seenOnOpening) {
        // Opening reads too little to see it: the first read that meets it fails, says so and
        // leaves its mark for the next opening.
        RegisterFactory::Opened first = RegisterFactory::open(registerPath());
        QVERIFY(first.isOpen());
        // The last page may hold the last stone, which opening reads: then it is salvaged there.
        if (lastLeaf && !first.notice.isEmpty()) {
            salvagedNotice = first.notice;
        } else {
            QVERIFY2(first.notice.isEmpty(), qPrintable(first.notice));
            if (rootOf.isEmpty())
                QVERIFY2(!first.stones->forEach({}, [](const Stone&) { return true; }) &&
                             first.stones->lastError().contains(QStringLiteral("salvaged")),
                         qPrintable(first.stones->lastError()));
            else
                QVERIFY(first.stones->history(QStringLiteral("T-000001")).isEmpty());
        }
    }

    RegisterFactory::Opened opened = RegisterFactory::open(registerPath());
    QVERIFY2(opened.isOpen(), qPrintable(opened.message));
    if (salvagedNotice.isEmpty())
        salvagedNotice = opened.notice;
    else
        QVERIFY2(opened.notice.isEmpty(), qPrintable(opened.notice));
    QVERIFY2(salvagedNotice.startsWith(QStringLiteral("the register was damaged (")),
             qPrintable(salvagedNotice));
    StoneRegister& stones = *opened.stones;
    const int carried = stones.count({});
    QVERIFY(stones.lastError().isEmpty());
    if (allStones)
        QCOMPARE(carried, stoneCount);
    else
        QVERIFY(carried > stoneCount / 2 && carried < stoneCount);
    QVERIFY(salvagedNotice.contains(QStringLiteral("%1 stones with").arg(carried)));
    QCOMPARE(asideFiles().size(), 1);
    QVERIFY(
        salvagedNotice.contains(QDir::toNativeSeparators(m_dir->filePath(asideFiles().first()))));

    // The first stone with its version, edit, history and attachment (its file where it was).
    const auto first = stones.get(QStringLiteral("T-000001"));
    QVERIFY(first);
    QCOMPARE(first->variety, QStringLiteral("pigeon's blood"));
    QCOMPARE(first->version, 3);
    QCOMPARE(first->attachments.size(), 1);
    QVERIFY(QFile::exists(stones.attachmentPath(first->attachments.first())));
    if (rootOf != u"stone_history") {
        const QList<StoneChange> rows = stones.history(QStringLiteral("T-000001"));
        QCOMPARE(rows.size(), 3);
        // Each row still names its change set, carried under the new file's id.
        for (const StoneChange& row : rows) {
            const auto set = stones.changeSet(row.changeSet);
            QVERIFY2(set, qPrintable(row.field));
            QCOMPARE(set->who, row.who);
        }
    }

    // Searching works on the index built again; the numbers go on past every one issued.
    StoneQuery ruby;
    ruby.text = QStringLiteral("ruby");
    QCOMPARE(stones.count(ruby), carried);
    Stone next;
    QVERIFY2(stones.add(next, QStringLiteral("ana")), qPrintable(stones.lastError()));
    QCOMPARE(next.number, QStringLiteral("T-003001"));
    // Said once: the new file is sound.
    opened = RegisterFactory::open(registerPath());
    QVERIFY(opened.notice.isEmpty());
    QCOMPARE(asideFiles().size(), 1);
}

void tst_RegisterSalvage::nothingReadableStaysClosed_data()
{
    QTest::addColumn<QString>("rootOf");
    QTest::addColumn<qint64>("offset"); // into the file, when no root is named
    // The first page's own part (past the header): the list of tables.
    QTest::newRow("the list of tables") << QString() << qint64(100);
    QTest::newRow("the stones' root") << "stones" << qint64(-1);
}

void tst_RegisterSalvage::nothingReadableStaysClosed()
{
    QFETCH(QString, rootOf);
    QFETCH(qint64, offset);
    fill();
    if (QTest::currentTestFailed())
        return;
    const QByteArray before = [this] {
        QFile file(registerPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    if (rootOf.isEmpty())
        QVERIFY(RegisterDamage::overwrite(registerPath(), offset, QByteArray(1, char(0xFF))));
    else
        QVERIFY(RegisterDamage::damagePage(registerPath(), m_comments, rootOf));
    for (int attempt = 0; attempt < 2; ++attempt) {
        RegisterFactory::Opened opened = RegisterFactory::open(registerPath());
        QVERIFY(!opened.isOpen());
        QCOMPARE(opened.problem, RegisterFactory::Problem::Damaged);
        QVERIFY2(opened.message.contains(QStringLiteral("no stone could be read")),
                 qPrintable(opened.message));
        QVERIFY(!opened.stones->isOpen());
        // Left where it was, never an empty register in its place.
        QVERIFY(asideFiles().isEmpty());
        QVERIFY(QFile::exists(registerPath()));
        QVERIFY(!QFile::exists(registerPath() + QStringLiteral(".salvaging")));
    }
    QFile file(registerPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.size(), before.size());
}

void tst_RegisterSalvage::readOnlyIsNotSalvaged()
{
    fill();
    QVERIFY(
        RegisterDamage::damagePage(registerPath(), m_comments, QStringLiteral("stones_text_data")));
    RegisterFactory::Options readOnly;
    readOnly.readOnly = true;
    {
        // Read as it is, and told; nothing moved.
        const RegisterFactory::Opened opened = RegisterFactory::open(registerPath(), readOnly);
        QVERIFY(opened.isOpen());
        QVERIFY2(opened.notice.contains(QStringLiteral("it is read as it is")),
                 qPrintable(opened.notice));
        QCOMPARE(opened.stones->count({}), stoneCount);
        QVERIFY(asideFiles().isEmpty());
    }
    // Opened to be written, it is.
    QVERIFY(RegisterFactory::open(registerPath()).isOpen());
    QCOMPARE(asideFiles().size(), 1);
}

QTEST_GUILESS_MAIN(tst_RegisterSalvage)
#include "tst_RegisterSalvage.moc"
