#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

// The colour family a stone is seen in: the broad hue a gemmologist names first, before any
// test. A stone may show two (bicolour, pleochroic, colour change). Stored and typed by its key;
// the screens name it through their own translated names.
enum class ColourFamily {
    Colourless,
    White,
    Grey,
    Black,
    Brown,
    Red,
    Orange,
    Yellow,
    Green,
    Blue,
    Violet,
    Purple,
    Pink,
    Multicoloured,
};
inline constexpr int colourFamilyCount = 14;

// Every family, in declaration order (for choosers and help texts).
QList<ColourFamily> colourFamilies();
// "colourless", "white", …, "multicoloured": the key files and the command line use.
QString colourFamilyKey(ColourFamily family);
// A key in any case, surrounding blanks ignored; the American spellings "colorless", "gray" and
// "multicolored" are taken too. Nothing for any other text.
std::optional<ColourFamily> colourFamilyFromKey(const QString& text);

// A set of colour families as bits, for matching many stones fast.
using ColourFamilySet = std::uint16_t;
constexpr ColourFamilySet colourBit(ColourFamily family)
{
    return ColourFamilySet(1u << unsigned(family));
}
ColourFamilySet colourFamilySet(const QList<ColourFamily>& families);
// Keys joined by ';' ("green;red") and back; an unknown key makes the whole text fail.
QString colourFamilyKeys(const QList<ColourFamily>& families);
std::optional<QList<ColourFamily>> colourFamiliesFromKeys(const QString& text);
