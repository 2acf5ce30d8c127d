#pragma once

#include <QMap>
#include <QString>

#include <optional>

// The highest sequence ever issued under each number prefix, kept in a small file beside the
// register's own ("register.sqlite-issued"), as the record book keeps its unsaved count: a
// register whose journal was lost (a deleted "-wal", a backup tool's clean-up) goes back to an
// older state, this file does not, so the numbers issued since are known, reported as a gap and
// never issued again.
//
// The file is raised only after the register's commit: a crash in between leaves it short of
// the register, never above it, so it never reports a gap wrongly.
class IssuedNumbers
{
public:
    // An empty path keeps nothing (an engine whose journal cannot be lost apart from it).
    explicit IssuedNumbers(QString path = QString());

    // Reads the file; a missing file is an empty one. False with error() when it cannot be read.
    bool load();
    std::optional<qint64> highest(const QString& prefix) const;
    const QMap<QString, qint64>& all() const { return m_highest; }
    // Raises the prefix's highest to sequence (never lowers it) and writes the file whole;
    // false with error() when it could not be written.
    bool raise(const QString& prefix, qint64 sequence);
    QString error() const { return m_error; }

    // "stones 2026-000466 to 000507 were issued but are not in the register" (one stone: "stone
    // 2026-000466 was issued but is not in the register").
    static QString gapText(const QString& prefix, qint64 first, qint64 last, int digits);

private:
    QString m_path;
    QMap<QString, qint64> m_highest;
    QString m_error;
};
