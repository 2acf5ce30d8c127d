#include "NumberOption.h"

#include <QRegularExpression>

#include <cmath>

namespace NumberOption {

std::optional<double> number(const QString& option, const QString& text, QString& problem)
{
    static const QRegularExpression form(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)"));
    bool ok = false;
    const double value = form.match(text).hasMatch() ? text.toDouble(&ok) : 0.0;
    if (!ok || !std::isfinite(value)) {
        problem = QStringLiteral("--%1: \"%2\" is not a number").arg(option, text);
        return std::nullopt;
    }
    return value;
}

std::optional<double> positive(const QString& option, const QString& text, QString& problem)
{
    const std::optional<double> value = number(option, text, problem);
    if (value && !(*value > 0)) {
        problem = QStringLiteral("--%1: \"%2\" must be positive").arg(option, text);
        return std::nullopt;
    }
    return value;
}

} // namespace NumberOption
