#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The works the catalogue's figures come from: the bibliography shipped beside the catalogue
// (a Markdown text whose "References" table maps each key the data cites to its full title).
class Bibliography
{
public:
    static constexpr auto shippedPath = ":/catalogue/SOURCES.md";

    explicit Bibliography(const QString& markdown);
    // The shipped bibliography; empty when the resource cannot be read.
    static Bibliography shipped();

    // The whole text, to be read in full.
    const QString& text() const { return m_text; }
    // The full title of a cited work, without Markdown marks; the key itself when it is not in
    // the table.
    QString work(const QString& key) const;
    // The works of a list of keys as the data writes them ("GIA;Webster"), one per key.
    QStringList works(const QString& keys) const;

private:
    QString m_text;
    QHash<QString, QString> m_works;
};
