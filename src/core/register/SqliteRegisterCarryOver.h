#pragma once

#include <QString>

// Until the register had a file of its own it lived in the record book's file (records.sqlite),
// with its attachments in "<book>-attachments". The first time the register's own file is
// opened, whatever register such a book holds is carried into it: the stones, their history and
// attachment list, the settings (number prefix) and the sequence counters, and the attachment
// files. The book's file is only read: its register tables stay as they were.
class SqliteRegisterCarryOver
{
public:
    // Carries the register in the book into a new file at registerPath, whole or not at all: it
    // is built under a temporary name and renamed into place once complete. Nothing is done when
    // registerPath exists already or the book holds no register. Empty when done (or nothing to
    // do), otherwise the reason; registerPath does not exist then.
    // Stones of an older layout are brought up to date as RegisterSchema::bringUp does, priced
    // ones without a currency given defaultCurrency.
    static QString carry(const QString& bookPath, const QString& registerPath,
                         const QString& defaultCurrency = QStringLiteral("EUR"));
};
