/*
 * Keeps the highest sequence of each prefix in a map sorted by prefix, saved as a text file with
 * one "prefix<TAB>sequence" line each. load() rebuilds the map from the file. raise() lifts one
 * entry and then rewrites every entry, so after a successful raise the file holds exactly the map.
 * gapText() only formats the message and touches no state.
 */
#include "core/register/IssuedNumbers.h"

#include <QFile>
#include <QSaveFile>

IssuedNumbers::IssuedNumbers(QString path) : m_path(std::move(path)) {}

bool IssuedNumbers::load()
{
    m_highest.clear();
    m_error.clear();
    if (m_path.isEmpty() || !QFile::exists(m_path))
        return true;
    QFile file(m_path);
    // A few lines of prefixes: anything larger is not this file.
    constexpr qint64 largest = 64 * 1024;
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest) {
        m_error = QStringLiteral("%1 cannot be read").arg(m_path);
        return false;
    }
    // Splitting on '\n' gives an empty last element when the file ends with a newline; the check
    // below skips it.
    const QList<QByteArray> lines = file.read(largest).split('\n');
    for (const QByteArray& line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> parts = line.split('\t');
        bool ok = false;
        // A line with no tab, or with more than one, leaves ok false and marks the file damaged.
        // For example, "2026\t000466" parses to 466.
        const qint64 sequence = parts.size() == 2 ? parts.at(1).toLongLong(&ok) : 0;
        if (!ok || sequence < 0 || parts.at(0).isEmpty()) {
            m_error = QStringLiteral("%1 is damaged").arg(m_path);
            // Lines already read are dropped as well, so a damaged file never leaves a partial map
            // behind.
            m_highest.clear();
            return false;
        }
        const QString prefix = QString::fromUtf8(parts.at(0));
        // When a prefix appears on several lines, the larger sequence is kept.
        m_highest[prefix] = std::max(m_highest.value(prefix), sequence);
    }
    return true;
}

std::optional<qint64> IssuedNumbers::highest(const QString& prefix) const
{
    const auto found = m_highest.constFind(prefix);
    if (found == m_highest.constEnd())
        return std::nullopt;
    return *found;
}

bool IssuedNumbers::raise(const QString& prefix, qint64 sequence)
{
    // The default of -1 means a new prefix is written even at sequence 0. With no path, nothing is
    // kept and the call still succeeds.
    if (m_path.isEmpty() || m_highest.value(prefix, -1) >= sequence)
        return true;
    // The map takes the new value before the write, and keeps it even when the write below fails.
    m_highest[prefix] = sequence;
    QByteArray text;
    for (auto it = m_highest.cbegin(); it != m_highest.cend(); ++it)
        text += it.key().toUtf8() + '\t' + QByteArray::number(it.value()) + '\n';
    // Replaced whole, never half written: a crash leaves the old file or the new one.
    QSaveFile file(m_path);
    if (file.open(QIODevice::WriteOnly) &&
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
        file.write(text) == text.size() && file.commit())
        return true;
    m_error = QStringLiteral("%1 could not be written: %2").arg(m_path, file.errorString());
    return false;
}

QString IssuedNumbers::gapText(const QString& prefix, qint64 first, qint64 last, int digits)
{
    // Pads with zeros to the given width: 466 with 6 digits becomes "000466".
    const auto sequence = [digits](qint64 value) {
        return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
    };
    if (first == last)
        return QStringLiteral("stone %1-%2 was issued but is not in the register")
            .arg(prefix, sequence(first));
    return QStringLiteral("stones %1-%2 to %3 were issued but are not in the register")
        .arg(prefix, sequence(first), sequence(last));
}
