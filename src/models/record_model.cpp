#include "record_model.h"

#include "utils/json_value.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

QString RecordModel::getStringValue(const QString &key) const
{
    return JsonValue::text(m_data.value(key));
}

bool RecordModel::getBoolValue(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    switch (v.type()) {
    case QJsonValue::Bool:
        return v.toBool();
    case QJsonValue::Double:
        return v.toDouble() != 0.0;
    case QJsonValue::String: {
        const QString s = v.toString();
        return !(s.isEmpty() || s == QLatin1String("0") || s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0);
    }
    default:
        return false;
    }
}

int RecordModel::getIntValue(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (v.isDouble()) {
        // Casting a number outside int's range is undefined, so such a number reads as 0.
        const double d = v.toDouble();
        constexpr double below = double(std::numeric_limits<int>::min()) - 1.0;
        constexpr double above = double(std::numeric_limits<int>::max()) + 1.0;
        if (!(d > below && d < above))
            return 0;
        return static_cast<int>(d);
    }
    if (v.isBool())
        return v.toBool() ? 1 : 0;
    return getStringValue(key).toInt();
}

double RecordModel::getDoubleValue(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (v.isDouble())
        return v.toDouble();
    if (v.isBool())
        return v.toBool() ? 1.0 : 0.0;
    return getStringValue(key).toDouble();
}

QJsonArray RecordModel::getListValue(const QString &key) const
{
    const QJsonValue v = m_data.value(key);
    if (v.isArray())
        return v.toArray();
    if (v.isUndefined() || v.isNull())
        return {};
    return QJsonArray{v};
}
