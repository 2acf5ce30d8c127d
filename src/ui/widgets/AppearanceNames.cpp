#include "ui/widgets/AppearanceNames.h"

#include <QComboBox>
#include <QCoreApplication>

#include <array>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("AppearanceNames", text);
}

} // namespace

namespace AppearanceNames {

QString name(ColourFamily family)
{
    static constexpr std::array<const char*, colourFamilyCount> names{
        QT_TRANSLATE_NOOP("AppearanceNames", "Colourless"),
        QT_TRANSLATE_NOOP("AppearanceNames", "White"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Grey"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Black"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Brown"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Red"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Orange"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Yellow"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Green"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Blue"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Violet"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Purple"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Pink"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Multicoloured"),
    };
    return tr(names[std::size_t(family)]);
}

QString name(OpticalPhenomenon phenomenon)
{
    static constexpr std::array<const char*, opticalPhenomenonCount> names{
        QT_TRANSLATE_NOOP("AppearanceNames", "Asterism"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Chatoyancy"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Colour change"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Play of colour"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Adularescence"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Labradorescence"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Aventurescence"),
        QT_TRANSLATE_NOOP("AppearanceNames", "Iridescence"),
    };
    return tr(names[std::size_t(phenomenon)]);
}

void fillColours(QComboBox* box, const QString& none)
{
    box->addItem(none);
    for (ColourFamily family : colourFamilies())
        box->addItem(name(family), colourFamilyKey(family));
}

void fillPhenomena(QComboBox* box, const QString& none)
{
    box->addItem(none);
    for (OpticalPhenomenon phenomenon : opticalPhenomena())
        box->addItem(name(phenomenon), opticalPhenomenonKey(phenomenon));
}

} // namespace AppearanceNames
