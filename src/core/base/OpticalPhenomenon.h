#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

// An optical effect that names a stone where its constants cannot: a star, a cat's eye, a change
// of colour between daylight and lamplight, play of colour... The keys are those the register
// writes for a stone's phenomenon.
enum class OpticalPhenomenon {
    Asterism,
    Chatoyancy,
    ColourChange,
    PlayOfColour,
    Adularescence,
    Labradorescence,
    Aventurescence,
    Iridescence,
};
inline constexpr int opticalPhenomenonCount = 8;

QList<OpticalPhenomenon> opticalPhenomena();
// "asterism", "chatoyancy", "colour_change", "play_of_colour", "adularescence",
// "labradorescence", "aventurescence", "iridescence".
QString opticalPhenomenonKey(OpticalPhenomenon phenomenon);
// A key in any case, with '-' or a blank for '_' ("Colour change", "play-of-colour"), and the
// American "color". Nothing for any other text.
std::optional<OpticalPhenomenon> opticalPhenomenonFromKey(const QString& text);

using PhenomenonSet = std::uint8_t;
constexpr PhenomenonSet phenomenonBit(OpticalPhenomenon phenomenon)
{
    return PhenomenonSet(1u << unsigned(phenomenon));
}
PhenomenonSet phenomenonSet(const QList<OpticalPhenomenon>& phenomena);
// Keys joined by ';' and back; an unknown key makes the whole text fail.
std::optional<QList<OpticalPhenomenon>> opticalPhenomenaFromKeys(const QString& text);
