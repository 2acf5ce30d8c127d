#include "core/register/StoneRegister.h"

#include "core/register/StoneExchange.h"

#include <QFileInfo>
#include <QIODevice>
#include <QSet>
#include <QTemporaryFile>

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
    if (format == ExchangeFormat::Archive)
        return writeArchive(device, numbers);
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
    if (format == ExchangeFormat::Archive)
        return restoreArchive(device);
    ImportResult result;
    // Standard input or a pipe cannot be read twice: it is kept aside as it streams.
    QTemporaryFile spool;
    QIODevice* input = &device;
    if (device.isSequential()) {
        if (!spool.open()) {
            result.error =
                QStringLiteral("no temporary file for the import: %1").arg(spool.errorString());
            return result;
        }
        for (;;) {
            const QByteArray piece = device.read(1 << 20);
            if (piece.isEmpty())
                break;
            if (spool.write(piece) != piece.size()) {
                result.error =
                    QStringLiteral("no room for the import: %1").arg(spool.errorString());
                return result;
            }
        }
        input = &spool;
    }
    const qint64 start = device.isSequential() ? 0 : input->pos();
    const auto read = [&](const std::function<void(const StoneExchange::ReadLine&)>& take) {
        if (!input->seek(start))
            return input->errorString();
        return format == ExchangeFormat::Csv ? StoneExchange::readCsv(*input, take)
                                             : StoneExchange::readJsonLines(*input, take);
    };

    int added = 0;
    QSet<QString> seen;
    bool unnumbered = false;
    const bool whole = addEach(
        [&](const AddStone& add) {
            bool failed = false;
            const auto addOne = [&](const Stone& read) {
                Stone stone = read;
                failed = !add(stone);
                added += failed ? 0 : 1;
            };
            // First reading: every line's problem, and the numbered stones.
            result.error = read([&](const StoneExchange::ReadLine& line) {
                if (failed)
                    return;
                QString problem = line.problem;
                const QString& number = line.stone.number;
                if (problem.isEmpty() && !number.isEmpty() &&
                    (seen.contains(number) || contains(number)))
                    problem = QStringLiteral("number %1 is already in the register").arg(number);
                if (!problem.isEmpty()) {
                    result.unreadable << QStringLiteral("line %1: %2").arg(line.line).arg(problem);
                } else if (!number.isEmpty()) {
                    seen.insert(number);
                    addOne(line.stone);
                } else {
                    unnumbered = true;
                }
            });
            if (!result.error.isEmpty() || failed)
                return false;
            // A file of numbered stones (an export) is read once.
            if (!unnumbered)
                return true;
            // Second reading: the unnumbered ones, given the numbers that are left.
            result.error = read([&](const StoneExchange::ReadLine& line) {
                if (!failed && line.problem.isEmpty() && line.stone.number.isEmpty())
                    addOne(line.stone);
            });
            return result.error.isEmpty() && !failed;
        },
        who);
    if (whole) {
        result.imported = added;
    } else {
        if (result.error.isEmpty())
            result.error = lastError();
        result.unreadable.clear();
    }
    return result;
}
