// Number texts from the user and the gauge. Besides not crashing, the readers must agree with
// each other and, on plain ASCII, with the C library's strtod.
#include "core/base/NumericText.h"

#include <QString>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

bool same(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // Values below the normal range may come back as zero; nothing we read is that small.
    if (std::fabs(a) < DBL_MIN && std::fabs(b) < DBL_MIN)
        return true;
    return a == b;
}

// strtod also reads hexadecimal numbers, "inf" and "nan", which ours refuse; leave those out.
bool comparableWithStrtod(const uint8_t* data, size_t size)
{
    for (size_t i = 0; i < size; ++i) {
        const uint8_t c = data[i];
        if (c == 0 || c >= 0x80)
            return false;
        switch (c) {
        case 'x':
        case 'X':
        case 'i':
        case 'I':
        case 'n':
        case 'N':
        case 'p':
        case 'P':
            return false;
        default:
            break;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::setlocale(LC_ALL, "C");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

    const double leading = NumericText::leadingDouble(text);
    const float leadingFloat = NumericText::leadingFloat(text);
    const std::optional<double> whole = NumericText::wholeNumber(text);
    (void)NumericText::isNumericText(text);
    (void)NumericText::usesLocaleDecimalSeparator(text);

    if (std::isnan(leading) || std::isnan(leadingFloat))
        std::abort(); // "nan" is not a number here
    if (whole && !same(*whole, leading))
        std::abort(); // a whole number is also its own leading number

    // The callers' conversion never leaves the other separator behind.
    const QString dotted = NumericText::withDotDecimal(text, QStringLiteral(","));
    if (dotted.contains(u','))
        std::abort();

    if (comparableWithStrtod(data, size)) {
        const std::string ascii(reinterpret_cast<const char*>(data), size);
        const double expected = std::strtod(ascii.c_str(), nullptr);
        if (!same(leading, expected))
            std::abort();
    }
    return 0;
}
