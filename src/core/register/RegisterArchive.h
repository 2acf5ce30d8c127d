#pragma once

#include "core/register/StoneRegister.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <functional>

class QIODevice;

// The register archive: one file holding a register whole, its stones with every field and
// version, each stone's history as it was written, its number counters and the attached files,
// to move or back up a register. It names no engine: what one engine writes another restores.
//
// The file is bytes, read front to back in one pass:
//
//   GemGauge register archive 1\n
//   then records, each a head line and a body:
//     KIND LENGTH SHA256[ NAME]\n      ASCII, one space between, at most 200 bytes
//     LENGTH bytes                     the body; SHA-256 of these bytes is SHA256 (lowercase hex)
//     \n                               so that the records stay lines to a person reading them
//
// Kinds, in this order:
//   register  once, first: a JSON object {"prefix": "2026", "sequences": {"2026": 123, …}}, the
//             number prefix and the highest sequence issued under each prefix
//   changeset a JSON object {"id", "when", "who", "action", "undoes"} (undoes null or the id
//             of an earlier set): one action on the register, oldest first, before any stone;
//             the ids are the archived register's, given anew where it is restored
//   file      an attached file's content; NAME is its stored name ("<SHA256>" or
//             "<SHA256>.<suffix>", suffix 1 to 10 of a-z 0-9), so the name is the hash
//   stone     a JSON object of every field by its exchange key (StoneFields, as in JSON Lines)
//             and "version"; the files it lists come before it in the archive (or not at all:
//             a file already missing where the archive was made)
//   change    a JSON object {"number", "when", "who", "field", "old", "new", "version", "set"}:
//             one history row of the stone just before it, oldest first; "set" is the id of
//             its change set (0 for none; an archive written before change sets has no "set")
//   end       once, last: a JSON object {"stones": N, "changes": N, "changesets": N,
//             "files": N} ("changesets" absent when there are none); nothing follows it
//
// Reading trusts nothing in the file: every length is bounded (a JSON body by maxJsonBytes, a
// file by the largest attachment a stone keeps) before anything is read or held, every body's
// hash is checked before it is used, names are checked against their form, and a file that
// stops before its end record, or holds anything after it, is refused.
namespace RegisterArchive {

inline constexpr char magic[] = "GemGauge register archive 1\n";
inline constexpr qsizetype maxHeadBytes = 200;
// A stone's JSON (every text within StoneCheck's bound, escaped) and a history row fit well.
inline constexpr qint64 maxJsonBytes = qint64(8) << 20;

// The register's own record.
struct Register
{
    QString prefix;
    QMap<QString, qint64> sequences;
};

// Writes an archive record by record; each call writes whole records or fails with error() set.
class Writer
{
public:
    explicit Writer(QIODevice& device) : m_device(device) {}

    bool begin(const Register& register_);
    // Every set before the first stone, in the order they were made.
    bool changeSet(const ChangeSet& set);
    // The attached file at path, whose content must hash to its stored name; false when it
    // cannot be read whole or does not match its name.
    bool file(const QString& storedName, const QString& path);
    // The stone and its history rows, oldest first, in one write.
    bool stone(const Stone& stone, const QList<StoneChange>& history);
    bool end();

    const QString& error() const { return m_error; }

private:
    bool write(const QByteArray& bytes);

    QIODevice& m_device;
    QString m_error;
    qint64 m_stones = 0;
    qint64 m_changes = 0;
    qint64 m_changeSets = 0;
    qint64 m_files = 0;
};

// What a reader does with the records as they are read and checked; each returns why it cannot
// take the record (reading stops there), empty when it took it.
struct Reading
{
    std::function<QString(const Register&)> begin;
    std::function<QString(const ChangeSet&)> changeSet;
    // Where the file of this stored name is to be kept: the body is written there (under a
    // temporary name first, given the name once whole and checked), or skipped when an intact
    // copy is there already. kept hears every file written anew.
    std::function<QString(const QString& storedName)> fileTarget;
    std::function<void(const QString& path)> kept;
    std::function<QString(const Stone&)> stone;
    // A history row of the stone handed last.
    std::function<QString(const StoneChange&)> change;
};

// Reads the archive from the device's position to its end. Empty when it was read whole;
// otherwise why not, at the first record that failed.
QString read(QIODevice& device, const Reading& reading);

// The stone's and the history row's JSON, and back (for tests and the fuzz target).
QByteArray stoneJson(const Stone& stone);
QByteArray changeJson(const StoneChange& change);
QByteArray changeSetJson(const ChangeSet& set);

} // namespace RegisterArchive
