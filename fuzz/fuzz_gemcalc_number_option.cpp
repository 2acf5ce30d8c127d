// gemcalc's number options. Besides not crashing: a text that passes is a plain positive "."
// number that the core reads whole to the same value, and never holds a ",".
#include "../src/tools/gemcalc/NumberOption.h"

#include "core/base/NumericText.h"

#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString positive = NumberOption::problem(QStringLiteral("--width"), text);
    const QString number =
        NumberOption::problem(QStringLiteral("--value"), text, NumberOption::Kind::Number);
    // Whatever passes as positive passes as a number.
    if (positive.isEmpty() && !number.isEmpty())
        std::abort();
    if (!number.isEmpty()) {
        if (!number.startsWith(QStringLiteral("--value: \"")))
            std::abort();
        return 0;
    }
    const std::optional<double> value = NumericText::wholeNumber(text);
    if (!value || !std::isfinite(*value) || text.contains(u','))
        std::abort();
    if (positive.isEmpty() != (*value > 0))
        std::abort();
    return 0;
}
