#include "core/catalogue/Bibliography.h"

#include <QFile>

Bibliography::Bibliography(const QString& markdown) : m_text(markdown)
{
    // Rows of the first table under "## References": | Key | Work |
    bool inReferences = false;
    for (const QString& raw : markdown.split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("## "))) {
            if (inReferences)
                break;
            inReferences = line == u"## References";
            continue;
        }
        if (!inReferences || !line.startsWith(u'|'))
            continue;
        const QStringList cells = line.split(u'|');
        // "| a | b |" splits into "", " a ", " b ", "".
        if (cells.size() < 4)
            continue;
        const QString key = cells.at(1).trimmed();
        if (key.isEmpty() || key == u"Key" || key.startsWith(u'-'))
            continue;
        m_works.insert(key, cells.at(2).trimmed().remove(u'*'));
    }
}

Bibliography Bibliography::shipped()
{
    QFile file(QString::fromLatin1(shippedPath));
    if (!file.open(QIODevice::ReadOnly))
        return Bibliography(QString());
    return Bibliography(QString::fromUtf8(file.readAll()));
}

QString Bibliography::work(const QString& key) const
{
    return m_works.value(key, key);
}

QStringList Bibliography::works(const QString& keys) const
{
    QStringList result;
    for (const QString& key : keys.split(u';', Qt::SkipEmptyParts))
        result << work(key.trimmed());
    return result;
}
