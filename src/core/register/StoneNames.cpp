#include "core/register/StoneNames.h"

#include "core/base/Shape.h"

#include <QCoreApplication>

#include <array>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("StoneNames", text);
}

template <size_t N> QString pick(const std::array<const char*, N>& names, int index)
{
    return index >= 0 && size_t(index) < N ? tr(names[size_t(index)]) : QString();
}

// Keys and screen names of an enumeration's choices, in order.
template <typename Enum, typename Name> QList<std::pair<QString, QString>> pairs(Name nameOf)
{
    QList<std::pair<QString, QString>> choices;
    for (Enum value : StoneFields::enumValues<Enum>())
        choices.append({StoneFields::key(value), nameOf(value)});
    return choices;
}

QList<std::pair<QString, QString>> choices(StoneField field)
{
    const auto named = [](auto value) { return StoneNames::name(value); };
    if (StoneFields::isSource(field))
        return pairs<MeasureSource>(named);
    switch (field) {
    case StoneField::Shape:
        return pairs<ShapeType>([](ShapeType shape) { return shapeDisplayName(shape); });
    case StoneField::CuttingStyle:
        return pairs<CuttingStyle>(named);
    case StoneField::SpeciesSource:
        return pairs<SpeciesSource>(named);
    case StoneField::SpeciesNature:
        return pairs<SpeciesNature>(named);
    case StoneField::Transparency:
        return pairs<Transparency>(named);
    case StoneField::Phenomenon:
        return pairs<Phenomenon>(named);
    case StoneField::Treatment:
        return pairs<Treatment>(named);
    case StoneField::OpticCharacter:
        return pairs<StoneOptic>(named);
    case StoneField::SgMethod:
        return pairs<SgMethod>(named);
    default:
        return {};
    }
}

// "Semi-transparent", "semi transparent" → "semi_transparent".
QString asKey(const QString& text)
{
    QString key = text.trimmed().toLower();
    key.replace(u' ', u'_').replace(u'-', u'_');
    return key;
}

} // namespace

namespace StoneNames {

std::optional<QString> choiceKey(StoneField field, const QString& given)
{
    const QString wanted = asKey(given);
    for (const auto& [key, name] : choices(field)) {
        if (wanted == key || given.trimmed().compare(name, Qt::CaseInsensitive) == 0 ||
            wanted == asKey(name))
            return key;
    }
    return std::nullopt;
}

QStringList choiceKeys(StoneField field)
{
    QStringList keys;
    for (const auto& [key, name] : choices(field))
        keys << key;
    return keys;
}

QString name(StoneField field)
{
    static constexpr std::array<const char*, stoneFieldCount> names{
        QT_TRANSLATE_NOOP("StoneNames", "Number"),
        QT_TRANSLATE_NOOP("StoneNames", "Created"),
        QT_TRANSLATE_NOOP("StoneNames", "Changed"),
        QT_TRANSLATE_NOOP("StoneNames", "Measured by"),
        QT_TRANSLATE_NOOP("StoneNames", "Length (mm)"),
        QT_TRANSLATE_NOOP("StoneNames", "Length taken by"),
        QT_TRANSLATE_NOOP("StoneNames", "Width (mm)"),
        QT_TRANSLATE_NOOP("StoneNames", "Width taken by"),
        QT_TRANSLATE_NOOP("StoneNames", "Depth (mm)"),
        QT_TRANSLATE_NOOP("StoneNames", "Depth taken by"),
        QT_TRANSLATE_NOOP("StoneNames", "Minimum diameter (mm)"),
        QT_TRANSLATE_NOOP("StoneNames", "Minimum diameter taken by"),
        QT_TRANSLATE_NOOP("StoneNames", "Maximum diameter (mm)"),
        QT_TRANSLATE_NOOP("StoneNames", "Maximum diameter taken by"),
        QT_TRANSLATE_NOOP("StoneNames", "Shape"),
        QT_TRANSLATE_NOOP("StoneNames", "Cutting style"),
        QT_TRANSLATE_NOOP("StoneNames", "Species"),
        QT_TRANSLATE_NOOP("StoneNames", "Catalogue entry"),
        QT_TRANSLATE_NOOP("StoneNames", "Nature"),
        QT_TRANSLATE_NOOP("StoneNames", "Variety"),
        QT_TRANSLATE_NOOP("StoneNames", "Species from"),
        QT_TRANSLATE_NOOP("StoneNames", "Identify score"),
        QT_TRANSLATE_NOOP("StoneNames", "Readings identified"),
        QT_TRANSLATE_NOOP("StoneNames", "Colour"),
        QT_TRANSLATE_NOOP("StoneNames", "Colour family"),
        QT_TRANSLATE_NOOP("StoneNames", "Transparency"),
        QT_TRANSLATE_NOOP("StoneNames", "Phenomenon"),
        QT_TRANSLATE_NOOP("StoneNames", "Treatment"),
        QT_TRANSLATE_NOOP("StoneNames", "Treatment note"),
        QT_TRANSLATE_NOOP("StoneNames", "R.I. low"),
        QT_TRANSLATE_NOOP("StoneNames", "R.I. high"),
        QT_TRANSLATE_NOOP("StoneNames", "Birefringence"),
        QT_TRANSLATE_NOOP("StoneNames", "Optic character"),
        QT_TRANSLATE_NOOP("StoneNames", "S.G."),
        QT_TRANSLATE_NOOP("StoneNames", "S.G. found by"),
        QT_TRANSLATE_NOOP("StoneNames", "Hardness"),
        QT_TRANSLATE_NOOP("StoneNames", "Fluorescence LW"),
        QT_TRANSLATE_NOOP("StoneNames", "Fluorescence SW"),
        QT_TRANSLATE_NOOP("StoneNames", "Estimated weight (ct)"),
        QT_TRANSLATE_NOOP("StoneNames", "Refined range from (ct)"),
        QT_TRANSLATE_NOOP("StoneNames", "Refined range to (ct)"),
        QT_TRANSLATE_NOOP("StoneNames", "Weight by scale (ct)"),
        QT_TRANSLATE_NOOP("StoneNames", "Price per carat"),
        QT_TRANSLATE_NOOP("StoneNames", "Price total"),
        QT_TRANSLATE_NOOP("StoneNames", "Currency"),
        QT_TRANSLATE_NOOP("StoneNames", "Comments"),
        QT_TRANSLATE_NOOP("StoneNames", "Attachments"),
    };
    return pick(names, int(field));
}

QString name(StoneColumn column)
{
    static constexpr std::array<const char*, stoneColumnCount> names{
        QT_TRANSLATE_NOOP("StoneNames", "Number"),
        QT_TRANSLATE_NOOP("StoneNames", "Created"),
        QT_TRANSLATE_NOOP("StoneNames", "Species"),
        QT_TRANSLATE_NOOP("StoneNames", "Variety"),
        QT_TRANSLATE_NOOP("StoneNames", "Shape"),
        QT_TRANSLATE_NOOP("StoneNames", "Weight (ct)"),
        QT_TRANSLATE_NOOP("StoneNames", "Colour"),
        QT_TRANSLATE_NOOP("StoneNames", "Treatment"),
        QT_TRANSLATE_NOOP("StoneNames", "Measured by"),
    };
    return pick(names, int(column));
}

QString name(MeasureSource value)
{
    static constexpr std::array<const char*, 2> names{QT_TRANSLATE_NOOP("StoneNames", "Typed"),
                                                      QT_TRANSLATE_NOOP("StoneNames", "Gauge")};
    return pick(names, int(value));
}

QString name(CuttingStyle value)
{
    static constexpr std::array<const char*, 9> names{
        QT_TRANSLATE_NOOP("StoneNames", "Brilliant"), QT_TRANSLATE_NOOP("StoneNames", "Step"),
        QT_TRANSLATE_NOOP("StoneNames", "Mixed"),     QT_TRANSLATE_NOOP("StoneNames", "Rose"),
        QT_TRANSLATE_NOOP("StoneNames", "Cabochon"),  QT_TRANSLATE_NOOP("StoneNames", "Carved"),
        QT_TRANSLATE_NOOP("StoneNames", "Bead"),      QT_TRANSLATE_NOOP("StoneNames", "Tumbled"),
        QT_TRANSLATE_NOOP("StoneNames", "Other"),
    };
    return pick(names, int(value));
}

QString name(SpeciesSource value)
{
    static constexpr std::array<const char*, 2> names{QT_TRANSLATE_NOOP("StoneNames", "Chosen"),
                                                      QT_TRANSLATE_NOOP("StoneNames", "Identify")};
    return pick(names, int(value));
}

QString name(SpeciesNature value)
{
    static constexpr std::array<const char*, 5> names{
        QT_TRANSLATE_NOOP("StoneNames", "Natural"),   QT_TRANSLATE_NOOP("StoneNames", "Synthetic"),
        QT_TRANSLATE_NOOP("StoneNames", "Imitation"), QT_TRANSLATE_NOOP("StoneNames", "Treated"),
        QT_TRANSLATE_NOOP("StoneNames", "Cultured"),
    };
    return pick(names, int(value));
}

QString name(Transparency value)
{
    static constexpr std::array<const char*, 5> names{
        QT_TRANSLATE_NOOP("StoneNames", "Transparent"),
        QT_TRANSLATE_NOOP("StoneNames", "Semi-transparent"),
        QT_TRANSLATE_NOOP("StoneNames", "Translucent"),
        QT_TRANSLATE_NOOP("StoneNames", "Semi-translucent"),
        QT_TRANSLATE_NOOP("StoneNames", "Opaque"),
    };
    return pick(names, int(value));
}

QString name(Phenomenon value)
{
    static constexpr std::array<const char*, 10> names{
        QT_TRANSLATE_NOOP("StoneNames", "None"),
        QT_TRANSLATE_NOOP("StoneNames", "Chatoyancy"),
        QT_TRANSLATE_NOOP("StoneNames", "Asterism"),
        QT_TRANSLATE_NOOP("StoneNames", "Colour change"),
        QT_TRANSLATE_NOOP("StoneNames", "Play of colour"),
        QT_TRANSLATE_NOOP("StoneNames", "Adularescence"),
        QT_TRANSLATE_NOOP("StoneNames", "Labradorescence"),
        QT_TRANSLATE_NOOP("StoneNames", "Aventurescence"),
        QT_TRANSLATE_NOOP("StoneNames", "Iridescence"),
        QT_TRANSLATE_NOOP("StoneNames", "Other"),
    };
    return pick(names, int(value));
}

QString name(Treatment value)
{
    static constexpr std::array<const char*, 9> names{
        QT_TRANSLATE_NOOP("StoneNames", "None indicated"),
        QT_TRANSLATE_NOOP("StoneNames", "Heated"),
        QT_TRANSLATE_NOOP("StoneNames", "Oiled/resin filled"),
        QT_TRANSLATE_NOOP("StoneNames", "Glass filled"),
        QT_TRANSLATE_NOOP("StoneNames", "Diffused"),
        QT_TRANSLATE_NOOP("StoneNames", "Irradiated"),
        QT_TRANSLATE_NOOP("StoneNames", "Coated"),
        QT_TRANSLATE_NOOP("StoneNames", "Other"),
        QT_TRANSLATE_NOOP("StoneNames", "Not determined"),
    };
    return pick(names, int(value));
}

QString name(StoneOptic value)
{
    static constexpr std::array<const char*, 8> names{
        QT_TRANSLATE_NOOP("StoneNames", "Isotropic"),
        QT_TRANSLATE_NOOP("StoneNames", "Uniaxial"),
        QT_TRANSLATE_NOOP("StoneNames", "Uniaxial positive"),
        QT_TRANSLATE_NOOP("StoneNames", "Uniaxial negative"),
        QT_TRANSLATE_NOOP("StoneNames", "Biaxial"),
        QT_TRANSLATE_NOOP("StoneNames", "Biaxial positive"),
        QT_TRANSLATE_NOOP("StoneNames", "Biaxial negative"),
        QT_TRANSLATE_NOOP("StoneNames", "Aggregate"),
    };
    return pick(names, int(value));
}

QString name(SgMethod value)
{
    static constexpr std::array<const char*, 3> names{
        QT_TRANSLATE_NOOP("StoneNames", "Hydrostatic"),
        QT_TRANSLATE_NOOP("StoneNames", "Estimated from dimensions"),
        QT_TRANSLATE_NOOP("StoneNames", "Typed"),
    };
    return pick(names, int(value));
}

} // namespace StoneNames
