/*
 * Walks the short items of a HID report descriptor, tracking only the globals that size reports
 * (Report Size, Report Count and Report ID) through push and pop. It sums the input bits per
 * report id. The largest sum is rounded up to bytes, and one byte is added for the id when any
 * Report ID item appeared. A truncated item ends the walk with what was counted so far.
 */
#include "device/monitors/HIDReportDescriptor.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <limits>
#include <map>
#include <vector>

namespace {

struct GlobalState
{
    quint32 reportSize = 0;
    quint32 reportCount = 0;
    quint32 reportId = 0;
};

enum ItemType : int { Main = 0, Global = 1 };
enum MainTag : int { Input = 0x8 };
enum GlobalTag : int { ReportSize = 0x7, ReportId = 0x8, ReportCount = 0x9, Push = 0xA, Pop = 0xB };

} // namespace

namespace HIDReportDescriptor {

int maxInputReportSize(const QByteArray& descriptor)
{
    GlobalState state;
    std::vector<GlobalState> stack;
    std::map<quint32, quint64> inputBits;
    bool numbered = false;

    const auto* bytes = reinterpret_cast<const uchar*>(descriptor.constData());
    const qsizetype length = descriptor.size();
    qsizetype pos = 0;
    while (pos < length) {
        const uchar prefix = bytes[pos];
        // A long item is skipped whole: one prefix byte, one size byte, one tag byte, then its
        // data.
        if (prefix == 0xFE) { // long item: prefix, data size, tag, data
            if (pos + 1 >= length)
                break;
            pos += 3 + bytes[pos + 1];
            continue;
        }
        // Size code 3 means 4 bytes. For example, prefix 0x75 gives size 1, type (0x75>>2)&3 = 1
        // (Global) and tag 7 (Report Size).
        const int dataSize = (prefix & 0x3) == 3 ? 4 : (prefix & 0x3);
        if (pos + 1 + dataSize > length)
            break;
        quint32 value = 0;
        for (int i = 0; i < dataSize; ++i)
            value |= quint32(bytes[pos + 1 + i]) << (8 * i);
        const int type = (prefix >> 2) & 0x3;
        const int tag = (prefix >> 4) & 0xF;
        pos += 1 + dataSize;

        if (type == Main && tag == Input) {
            // For example, Report Size 8 with Report Count 3 adds 24 bits to the current id.
            // Inputs declared before any Report ID count under id 0.
            inputBits[state.reportId] += quint64(state.reportSize) * state.reportCount;
        } else if (type == Global) {
            switch (tag) {
            case ReportSize:
                state.reportSize = value;
                break;
            case ReportCount:
                state.reportCount = value;
                break;
            case ReportId:
                state.reportId = value;
                numbered = true;
                break;
            case Push:
                stack.push_back(state);
                break;
            case Pop:
                if (!stack.empty()) {
                    state = stack.back();
                    stack.pop_back();
                }
                break;
            default:
                break;
            }
        }
    }

    quint64 largestBits = 0;
    for (const auto& [id, bits] : inputBits)
        largestBits = std::max(largestBits, bits);
    if (largestBits == 0)
        return 0;
    // For example, 24 bits with numbered reports gives 3 + 1 = 4 bytes, and 20 bits unnumbered
    // gives (20 + 7) / 8 = 3.
    const quint64 bytesNeeded = (largestBits + 7) / 8 + (numbered ? 1 : 0);
    // A size that does not fit an int is reported as 0.
    return bytesNeeded > quint64(std::numeric_limits<int>::max()) ? 0 : int(bytesNeeded);
}

int maxInputReportSizeOfNode(const QString& devicePath, const QString& sysfsRoot)
{
    // Only the file name is used, so "/dev/hidraw0" reads
    // sysfsRoot/class/hidraw/hidraw0/device/report_descriptor.
    const QString node = QFileInfo(devicePath).fileName();
    if (node.isEmpty())
        return 0;
    QFile file(sysfsRoot + QStringLiteral("/class/hidraw/") + node +
               QStringLiteral("/device/report_descriptor"));
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    // At most 4096 bytes of the descriptor are read.
    return maxInputReportSize(file.read(4096));
}

} // namespace HIDReportDescriptor
