#pragma once

#include "core/register/RegisterWatch.h"

#include <QString>

#include <optional>

// Watches an SQLite register through a connection of its own that never writes: SQLite's
// "PRAGMA data_version" on it changes whenever any other connection, in this process or another,
// commits to the file.
class SqliteRegisterWatch final : public RegisterWatch
{
public:
    explicit SqliteRegisterWatch(const QString& path);
    ~SqliteRegisterWatch() override;

    bool isOpen() const { return m_last.has_value(); }
    bool changedSinceLastAsked() override;

    SqliteRegisterWatch(const SqliteRegisterWatch&) = delete;
    SqliteRegisterWatch& operator=(const SqliteRegisterWatch&) = delete;

private:
    std::optional<qint64> readVersion();

    QString m_connection;
    std::optional<qint64> m_last;
};
