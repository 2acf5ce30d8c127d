#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Rules for number texts typed by the user or delivered by the gauge. Numbers are kept as text
// with the locale's decimal separator and converted only when something is computed.
namespace NumericText {

// The current locale's decimal separator (QLocale()), "." when it has none. Read afresh per call.
QString localeDecimalSeparator();

// True when every character is a digit or a character of the locale's decimal separator.
// The empty text is numeric; several separators pass.
bool isNumericText(const QString& text);

// True when the text does not contain the other separator ("," under a "." locale, "." otherwise).
bool usesLocaleDecimalSeparator(const QString& text);

// The number-field rule: with checkSeparator, a text using the other separator raises
// "Please use '<ownerSeparator>' as decimals!"; a non-numeric text raises "Please insert number
// only!". Either alert (empty title, warning style) empties the text. Returns the text to keep.
QString applyNumberFieldRule(const QString& text, bool checkSeparator,
                             const QString& ownerSeparator);

// Leading-number reading: skips leading white space, then reads an optional sign, digits, an
// optional "." with digits and an optional exponent as far as they go; 0 when the text does not
// start with a number. "." is the only decimal point. Never uses the C locale functions.
float leadingFloat(const QString& text);
double leadingDouble(const QString& text);

// Whole-number reading: the value when the entire text is one decimal number (no surrounding
// white space, nothing after it), otherwise nothing.
std::optional<double> wholeNumber(QStringView text);

// Replaces every occurrence of separator by "." (the callers' step before reading a number).
QString withDotDecimal(const QString& text, const QString& separator);

// A whole number of the decimals' units (thousandths of a carat, a currency's minor units) as a
// decimal text with that many decimals, exactly (no double between): (1234, 3) is "1.234",
// (-500, 3) "-0.500", (1500, 0) "1500", (125, 2, ",") "1,25". The one writer of carats and
// money.
QString scaledText(qint64 value, int decimals, const QString& separator = QStringLiteral("."));

} // namespace NumericText
