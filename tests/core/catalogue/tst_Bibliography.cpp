#include "core/catalogue/Bibliography.h"
#include "core/catalogue/StoneOptics.h"

#include <QTest>

class tst_Bibliography : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheReferencesTable();
    void everyCitedKeyHasItsWork();
};

void tst_Bibliography::readsTheReferencesTable()
{
    const Bibliography bibliography(QStringLiteral("# Sources\n\n## References\n\n"
                                                   "| Key | Work |\n|---|---|\n"
                                                   "| GIA | GIA, *Gem Reference Guide*, 1988 |\n"
                                                   "| Read | P. G. Read, *Gemmology* |\n\n"
                                                   "## optics.csv\n\n| Column | Meaning |\n"
                                                   "| Trade | rank |\n"));
    QCOMPARE(bibliography.work(QStringLiteral("GIA")),
             QStringLiteral("GIA, Gem Reference Guide, 1988"));
    QCOMPARE(bibliography.works(QStringLiteral("GIA; Read;")),
             (QStringList{QStringLiteral("GIA, Gem Reference Guide, 1988"),
                          QStringLiteral("P. G. Read, Gemmology")}));
    // Tables of other sections are not references; an unknown key reads as itself.
    QCOMPARE(bibliography.work(QStringLiteral("Trade")), QStringLiteral("Trade"));
    QCOMPARE(bibliography.work(QStringLiteral("Key")), QStringLiteral("Key"));
}

// Every source the shipped optical data cites is in the shipped bibliography, so the application
// never shows a bare key in place of a work.
void tst_Bibliography::everyCitedKeyHasItsWork()
{
    const Bibliography bibliography = Bibliography::shipped();
    QVERIFY(bibliography.text().contains(QStringLiteral("## References")));
    const QHash<QString, StoneOptics> rows =
        OpticsTable::loadFromFile(QString::fromLatin1(OpticsTable::shippedPath));
    QVERIFY(!rows.isEmpty());
    for (const StoneOptics& row : rows) {
        for (const QString& key : row.sources.split(u';', Qt::SkipEmptyParts))
            QVERIFY2(bibliography.work(key.trimmed()) != key.trimmed(), qPrintable(key));
    }
}

QTEST_APPLESS_MAIN(tst_Bibliography)
#include "tst_Bibliography.moc"
