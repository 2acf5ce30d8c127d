#include "core/base/NumericText.h"

#include "core/base/Alert.h"

#include <QLocale>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

// Reading numbers: only plain decimal numbers are recognised ([sign] digits [. digits]
// [e|E [sign] digits], at least one digit before the exponent). Hexadecimal forms, "inf",
// "infinity" and "nan" are not numbers here: the leading reader stops in front of them ("0x1A"
// reads as 0, "inf" as 0) and the whole reader refuses them. A value too large for the type reads
// as the signed infinity, one too small as zero of the same sign.
namespace {

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Same set as the C locale's isspace.
bool isAsciiSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// The longest plain decimal number starting at `from`, as ASCII without a leading "+".
// Returns the index just past it; `from` when there is none.
qsizetype scanNumber(QStringView text, qsizetype from, std::string& out)
{
    out.clear();
    qsizetype i = from;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    std::string mantissa;
    qsizetype digits = 0;
    while (i < n && isAsciiDigit(text[i])) {
        mantissa += char(text[i].unicode());
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        qsizetype j = i + 1;
        std::string fraction;
        while (j < n && isAsciiDigit(text[j])) {
            fraction += char(text[j].unicode());
            ++j;
        }
        if (digits > 0 || !fraction.empty()) {
            mantissa += '.';
            mantissa += fraction;
            digits += qsizetype(fraction.size());
            i = j;
        }
    }
    if (digits == 0)
        return from;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < n && (text[j] == u'+' || text[j] == u'-')) {
            exponent += char(text[j].unicode());
            ++j;
        }
        const qsizetype exponentStart = j;
        while (j < n && isAsciiDigit(text[j])) {
            exponent += char(text[j].unicode());
            ++j;
        }
        if (j > exponentStart) {
            mantissa += exponent;
            i = j;
        }
    }
    out = negative ? "-" + mantissa : mantissa;
    return i;
}

// Whether an out-of-range number is too large (true) or too small (false) in magnitude:
// the decimal position of its first significant digit decides.
bool overflows(const std::string& number)
{
    long long position = 0; // power of ten of the first non-zero digit, plus one
    bool seenPoint = false;
    bool seenSignificant = false;
    std::size_t i = (number.front() == '-') ? 1 : 0;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        const char c = number[i];
        if (c == '.') {
            seenPoint = true;
        } else if (!seenSignificant) {
            if (c != '0') {
                seenSignificant = true;
                if (!seenPoint)
                    ++position;
            } else if (seenPoint) {
                --position;
            }
        } else if (!seenPoint) {
            ++position;
        }
    }
    if (!seenSignificant)
        return false;
    long long exponent = 0;
    if (i < number.size()) {
        std::size_t j = i + 1;
        bool negativeExponent = false;
        if (j < number.size() && (number[j] == '+' || number[j] == '-'))
            negativeExponent = number[j++] == '-';
        for (; j < number.size(); ++j) {
            // Saturate: anything this far out is far beyond every floating-point range.
            if (exponent < 1'000'000'000)
                exponent = exponent * 10 + (number[j] - '0');
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    return position + exponent > 0;
}

template <typename T> T convert(const std::string& number)
{
    T value = 0;
    const char* first = number.data();
    const char* last = first + number.size();
    const auto [end, error] = std::from_chars(first, last, value, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        const bool negative = number.front() == '-';
        const T magnitude = overflows(number) ? std::numeric_limits<T>::infinity() : T(0);
        return negative ? -magnitude : magnitude;
    }
    if (error != std::errc() || end != last)
        return 0;
    return value;
}

template <typename T> T leading(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && isAsciiSpace(text[i]))
        ++i;
    std::string number;
    if (scanNumber(text, i, number) == i)
        return 0;
    return convert<T>(number);
}

} // namespace

namespace NumericText {

QString localeDecimalSeparator()
{
    const QString separator = QLocale().decimalPoint();
    return separator.isEmpty() ? QStringLiteral(".") : separator;
}

bool isNumericText(const QString& text)
{
    const QString separator = localeDecimalSeparator();
    for (const QChar c : text) {
        if (!isAsciiDigit(c) && !separator.contains(c))
            return false;
    }
    return true;
}

bool usesLocaleDecimalSeparator(const QString& text)
{
    const QString other =
        localeDecimalSeparator() == u"." ? QStringLiteral(",") : QStringLiteral(".");
    return !text.contains(other);
}

QString applyNumberFieldRule(const QString& text, bool checkSeparator,
                             const QString& ownerSeparator)
{
    QString result = text;
    if (checkSeparator && !usesLocaleDecimalSeparator(result)) {
        showAlert(QString(),
                  QStringLiteral("Please use '") + ownerSeparator +
                      QStringLiteral("' as decimals!"),
                  AlertStyle::Warning);
        result.clear();
    }
    if (!isNumericText(result)) {
        showAlert(QString(), QStringLiteral("Please insert number only!"), AlertStyle::Warning);
        result.clear();
    }
    return result;
}

float leadingFloat(const QString& text)
{
    return leading<float>(text);
}

double leadingDouble(const QString& text)
{
    return leading<double>(text);
}

std::optional<double> wholeNumber(QStringView text)
{
    std::string number;
    if (text.isEmpty() || scanNumber(text, 0, number) != text.size())
        return std::nullopt;
    return convert<double>(number);
}

QString scaledText(qint64 value, int decimals, const QString& separator)
{
    // The magnitude as unsigned: the most negative value has no positive counterpart.
    const quint64 magnitude = value < 0 ? quint64(0) - quint64(value) : quint64(value);
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    if (decimals <= 0)
        return sign + QString::number(magnitude);
    quint64 unit = 1;
    for (int i = 0; i < decimals; ++i)
        unit *= 10;
    return sign + QString::number(magnitude / unit) + separator +
           QStringLiteral("%1").arg(magnitude % unit, decimals, 10, QLatin1Char('0'));
}

QString withDotDecimal(const QString& text, const QString& separator)
{
    if (separator.isEmpty() || separator == u".")
        return text;
    QString result = text;
    return result.replace(separator, QStringLiteral("."));
}

} // namespace NumericText
