#include "NumberOption.h"

#include <QRegularExpression>

namespace NumberOption {

std::optional<double> read(const QString& option, const QString& text, QString& problem, Zero zero)
{
    static const QRegularExpression plain(QStringLiteral("^(\\d+(\\.\\d*)?|\\.\\d+)$"));
    if (!plain.match(text).hasMatch()) {
        problem = QStringLiteral("--%1: \"%2\" is not a number").arg(option, text);
        return std::nullopt;
    }
    const double value = text.toDouble();
    if (value < 0 || (value == 0 && zero == Zero::Refused)) {
        problem = QStringLiteral("--%1: \"%2\" must be positive").arg(option, text);
        return std::nullopt;
    }
    return value;
}

} // namespace NumberOption
