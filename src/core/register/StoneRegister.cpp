#include "core/register/StoneRegister.h"

#include "core/register/StoneExchange.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSet>

bool StoneRegister::update(Stone& stone, const QString& who)
{
    Stone written;
    if (!update(StoneEdit::whole(stone), who, &written))
        return false;
    stone = written;
    return true;
}

bool StoneRegister::attachmentAvailable(const StoneAttachment& attachment) const
{
    const QString path = attachmentPath(attachment);
    if (path.isEmpty())
        return false;
    const QFileInfo file(path);
    return file.isFile() && file.isReadable();
}

bool StoneRegister::exportTo(QIODevice& device, ExchangeFormat format, const QStringList& numbers)
{
    const bool csv = format == ExchangeFormat::Csv;
    if (csv && device.write(StoneExchange::csvHeader()) < 0)
        return false;
    bool written = true;
    const bool read = forEach(numbers, [&](const Stone& stone) {
        const QByteArray line =
            csv ? StoneExchange::csvLine(stone) : StoneExchange::jsonLine(stone);
        written = device.write(line) == line.size();
        return written;
    });
    return read && written;
}

ImportResult StoneRegister::importFrom(QIODevice& device, ExchangeFormat format, const QString& who)
{
    ImportResult result;
    // Added in batches: one transaction each, so a large file does not wait on a disk sync
    // per stone.
    constexpr int batchSize = 1000;
    QList<Stone> batch;
    QSet<QString> seen;
    const auto flush = [&] {
        if (batch.isEmpty() || !result.error.isEmpty())
            return;
        if (addAll(batch, who))
            result.imported += int(batch.size());
        else
            result.error = lastError();
        batch.clear();
    };
    const auto take = [&](const StoneExchange::ReadLine& read) {
        QString problem = read.problem;
        const QString& number = read.stone.number;
        if (problem.isEmpty() && !number.isEmpty() && (seen.contains(number) || contains(number)))
            problem = QStringLiteral("number %1 is already in the register").arg(number);
        if (!problem.isEmpty()) {
            result.unreadable << QStringLiteral("line %1: %2").arg(read.line).arg(problem);
            return;
        }
        if (!number.isEmpty())
            seen.insert(number);
        batch.append(read.stone);
        if (batch.size() >= batchSize)
            flush();
    };
    const QString problem = format == ExchangeFormat::Csv
                                ? StoneExchange::readCsv(device, take)
                                : StoneExchange::readJsonLines(device, take);
    if (!problem.isEmpty())
        result.error = problem;
    flush();
    return result;
}
