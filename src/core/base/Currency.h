#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// Money is kept in whole minor units of its currency, and each currency has its own number of
// them: a yen has none (JPY 1500 is 1500), a euro cent is a hundredth (EUR 12.50 is 1250), a
// Bahraini fils a thousandth (BHD 1.250 is 1250). The exponents are those of ISO 4217.
namespace Currency {

// The currency codes of ISO 4217 in use, in alphabetical order.
QStringList codes();
// The code as ISO 4217 writes it ("jpy" → "JPY"); nothing for a code not in the list.
std::optional<QString> known(const QString& code);
// The number of decimals of the currency's minor unit: 0 for JPY, 2 for EUR, 3 for BHD; 2 for a
// code not in the list (and for none), the most common exponent.
int exponent(const QString& code);

// Whole minor units as an amount with the currency's decimals and "." between: 1250 is "12.50"
// in EUR, "1250" in JPY, "1.250" in BHD.
QString amountText(qint64 minor, const QString& code);
// An amount with "." decimals (no more than the currency has) as whole minor units: "12.5" is
// 1250 in EUR, "1500" is 1500 in JPY, "1.25" is 1250 in BHD. Nothing for any other text:
// "12.345" in EUR, "1500.5" in JPY, "1e3", "12,50".
std::optional<qint64> readAmount(const QString& text, const QString& code);

} // namespace Currency
