#include "core/base/Currency.h"

#include "core/base/NumericText.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

// ISO 4217 "Current currency & funds code list" (List One), as published by its maintenance
// agency, SIX Financial Information AG (www.six-group.com/en/products-services/
// financial-information/data-standards.html), as it stood in 2025: every code with its minor
// unit. Precious metals, testing and "no currency" codes (XAU, XTS, XXX …) have none and are
// left out: they are not prices.
constexpr std::pair<const char*, int> list[]{
    {"AED", 2}, {"AFN", 2}, {"ALL", 2}, {"AMD", 2}, {"AOA", 2}, {"ARS", 2}, {"AUD", 2}, {"AWG", 2},
    {"AZN", 2}, {"BAM", 2}, {"BBD", 2}, {"BDT", 2}, {"BGN", 2}, {"BHD", 3}, {"BIF", 0}, {"BMD", 2},
    {"BND", 2}, {"BOB", 2}, {"BOV", 2}, {"BRL", 2}, {"BSD", 2}, {"BTN", 2}, {"BWP", 2}, {"BYN", 2},
    {"BZD", 2}, {"CAD", 2}, {"CDF", 2}, {"CHE", 2}, {"CHF", 2}, {"CHW", 2}, {"CLF", 4}, {"CLP", 0},
    {"CNY", 2}, {"COP", 2}, {"COU", 2}, {"CRC", 2}, {"CUP", 2}, {"CVE", 2}, {"CZK", 2}, {"DJF", 0},
    {"DKK", 2}, {"DOP", 2}, {"DZD", 2}, {"EGP", 2}, {"ERN", 2}, {"ETB", 2}, {"EUR", 2}, {"FJD", 2},
    {"FKP", 2}, {"GBP", 2}, {"GEL", 2}, {"GHS", 2}, {"GIP", 2}, {"GMD", 2}, {"GNF", 0}, {"GTQ", 2},
    {"GYD", 2}, {"HKD", 2}, {"HNL", 2}, {"HTG", 2}, {"HUF", 2}, {"IDR", 2}, {"ILS", 2}, {"INR", 2},
    {"IQD", 3}, {"IRR", 2}, {"ISK", 0}, {"JMD", 2}, {"JOD", 3}, {"JPY", 0}, {"KES", 2}, {"KGS", 2},
    {"KHR", 2}, {"KMF", 0}, {"KPW", 2}, {"KRW", 0}, {"KWD", 3}, {"KYD", 2}, {"KZT", 2}, {"LAK", 2},
    {"LBP", 2}, {"LKR", 2}, {"LRD", 2}, {"LSL", 2}, {"LYD", 3}, {"MAD", 2}, {"MDL", 2}, {"MGA", 2},
    {"MKD", 2}, {"MMK", 2}, {"MNT", 2}, {"MOP", 2}, {"MRU", 2}, {"MUR", 2}, {"MVR", 2}, {"MWK", 2},
    {"MXN", 2}, {"MXV", 2}, {"MYR", 2}, {"MZN", 2}, {"NAD", 2}, {"NGN", 2}, {"NIO", 2}, {"NOK", 2},
    {"NPR", 2}, {"NZD", 2}, {"OMR", 3}, {"PAB", 2}, {"PEN", 2}, {"PGK", 2}, {"PHP", 2}, {"PKR", 2},
    {"PLN", 2}, {"PYG", 0}, {"QAR", 2}, {"RON", 2}, {"RSD", 2}, {"RUB", 2}, {"RWF", 0}, {"SAR", 2},
    {"SBD", 2}, {"SCR", 2}, {"SDG", 2}, {"SEK", 2}, {"SGD", 2}, {"SHP", 2}, {"SLE", 2}, {"SOS", 2},
    {"SRD", 2}, {"SSP", 2}, {"STN", 2}, {"SVC", 2}, {"SYP", 2}, {"SZL", 2}, {"THB", 2}, {"TJS", 2},
    {"TMT", 2}, {"TND", 3}, {"TOP", 2}, {"TRY", 2}, {"TTD", 2}, {"TWD", 2}, {"TZS", 2}, {"UAH", 2},
    {"UGX", 0}, {"USD", 2}, {"USN", 2}, {"UYI", 0}, {"UYU", 2}, {"UYW", 4}, {"UZS", 2}, {"VED", 2},
    {"VES", 2}, {"VND", 0}, {"VUV", 0}, {"WST", 2}, {"XAF", 0}, {"XCD", 2}, {"XCG", 2}, {"XOF", 0},
    {"XPF", 0}, {"YER", 2}, {"ZAR", 2}, {"ZMW", 2}, {"ZWG", 2},
};

const QHash<QString, int>& exponents()
{
    static const QHash<QString, int> table = [] {
        QHash<QString, int> codes;
        for (const auto& [code, digits] : list)
            codes.insert(QString::fromLatin1(code), digits);
        return codes;
    }();
    return table;
}

constexpr int commonExponent = 2;

qint64 tenTo(int digits)
{
    qint64 power = 1;
    for (int i = 0; i < digits; ++i)
        power *= 10;
    return power;
}

} // namespace

namespace Currency {

QStringList codes()
{
    QStringList all = exponents().keys();
    std::sort(all.begin(), all.end());
    return all;
}

std::optional<QString> known(const QString& code)
{
    const QString upper = code.trimmed().toUpper();
    if (!exponents().contains(upper))
        return std::nullopt;
    return upper;
}

int exponent(const QString& code)
{
    return exponents().value(code, commonExponent);
}

QString amountText(qint64 minor, const QString& code)
{
    return NumericText::scaledText(minor, exponent(code));
}

std::optional<qint64> readAmount(const QString& text, const QString& code)
{
    const int digits = exponent(code);
    QString whole = text;
    QString fraction;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point >= 0) {
        whole = text.left(point);
        fraction = text.mid(point + 1);
    }
    const bool negative = whole.startsWith(QLatin1Char('-'));
    if (negative)
        whole.remove(0, 1);
    const auto allDigits = [](const QString& part) {
        return std::all_of(part.cbegin(), part.cend(),
                           [](QChar c) { return c >= u'0' && c <= u'9'; });
    };
    // Fifteen whole digits at most: any price, far from the 64-bit limit in any minor unit.
    if ((whole.isEmpty() && fraction.isEmpty()) || whole.size() > 15 || fraction.size() > digits ||
        (point >= 0 && fraction.isEmpty()) || !allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    const qint64 minor = whole.toLongLong() * tenTo(digits) +
                         fraction.leftJustified(digits, QLatin1Char('0')).toLongLong();
    return negative ? -minor : minor;
}

} // namespace Currency
