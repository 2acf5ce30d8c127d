#pragma once

// Inputs shared by the benchmark programs, so that a product benchmark and its obvious-way
// comparison in bench_obvious always work on the same data.

#include "core/base/Gemstone.h"
#include "core/report/Record.h"

#include <QDir>
#include <QList>
#include <QString>
#include <QStringList>

#include <malloc.h>

namespace BenchFixtures {

// A catalogue file's text of `rows` entries with names in reverse order, so that the load's sort
// has real work to do.
inline QString catalogueText(int rows)
{
    QStringList lines{
        QStringLiteral("StoneID,StoneName,SgAverage,SgMin,SgMax,SgRange,Ri,RiMin,RiMax,"
                       "Hardness,HMin,Hmax,Stonenameusb,SgAverageusb")};
    lines.reserve(rows + 1);
    for (int i = 0; i < rows; ++i) {
        const QString name = QStringLiteral("Stone %1").arg(rows - i, 6, 10, QLatin1Char('0'));
        lines << QStringLiteral(
                     "%1,\"%2\",2.65,2.60,2.70,2.60-2.70,1.544-1.553,1.544,1.553,7,7,7,%2,2.65")
                     .arg(i + 1)
                     .arg(name);
    }
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// 10,000 stones with S.G. ranges spread over 1.00 to 8.00: the dictionary's searches and the
// S.G. matching run over these.
inline QList<Gemstone> spreadCatalogue()
{
    QList<Gemstone> list;
    list.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        const double lo = 1.0 + (i % 700) / 100.0;
        Gemstone stone;
        stone.StoneID = QString::number(i + 1);
        stone.StoneName = QStringLiteral("Stone %1").arg(i, 5, 10, QLatin1Char('0'));
        stone.SgAverage = QString::number(lo + 0.05, 'f', 2);
        stone.SgRange = QStringLiteral("%1 - %2").arg(lo, 0, 'f', 2).arg(lo + 0.1, 0, 'f', 2);
        stone.Ri = QStringLiteral("1.5%1-1.6%1").arg(i % 10);
        stone.Hardness = QString::number(1 + i % 10);
        list.append(stone);
    }
    return list;
}

// One measured stone of a report: odd numbers are ovals, even numbers rounds.
inline RecordPtr reportRecord(int i)
{
    auto record = RecordPtr::create();
    record->setId(QString::number(i + 1));
    record->setStoneName(QStringLiteral("Sapphire"));
    if (i % 2) {
        record->setShape(QStringLiteral("Oval"));
        record->setMaxDia(QStringLiteral("8.12"));
        record->setMinDia(QStringLiteral("6.05"));
    } else {
        record->setShape(QStringLiteral("Round"));
        record->setDiameter(QStringLiteral("6.50"));
    }
    record->setDepth(QStringLiteral("4.21"));
    record->setWeight(QStringLiteral("1.53"));
    return record;
}

inline QList<RecordPtr> reportRecords(int count)
{
    QList<RecordPtr> records;
    records.reserve(count);
    for (int i = 0; i < count; ++i)
        records.append(reportRecord(i));
    return records;
}

// Where a benchmark leaves a file for bench/run to time Python's csv module and cat on: the
// folder bench/run names in GEMGAUGE_BENCH_FILES, else the given scratch folder.
inline QString sharedFilePath(const QString& scratchFolder, const QString& name)
{
    return QDir(qEnvironmentVariable("GEMGAUGE_BENCH_FILES", scratchFolder)).filePath(name);
}

// What the allocator does with a large block the program frees. glibc's default moves between
// the two as the program runs (its mmap threshold adapts), so a loop of loads may or may not pay
// the first touch of every page of its result on each turn: on this kind of virtual machine about
// 5 us a page (perf: most of the time under exc_page_fault). A benchmark that loads a large file
// sets one of them, so that its figure means one thing:
// - Returned: blocks over 128 KiB go back to the system; every turn faults its memory in afresh,
//   as the one load in a freshly started program does.
// - Kept: freed memory stays with the process and the next turn reuses it, as a long-running
//   program, or Python's own allocator in its timing loop, does.
enum class FreedMemory { Returned, Kept };

inline void setFreedMemory(FreedMemory policy)
{
    const bool kept = policy == FreedMemory::Kept;
    mallopt(M_MMAP_THRESHOLD, kept ? 32 << 20 : 128 << 10);
    mallopt(M_TRIM_THRESHOLD, kept ? 1 << 30 : 128 << 10);
}

} // namespace BenchFixtures
