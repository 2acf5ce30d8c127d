/*
 * Builds one Stone with every field set away from its default, for register tests to store, reload
 * and compare. It sets the values that a copy or round trip is most likely to mangle. These
 * include non-ASCII letters, an emoji, embedded quotes, a newline and a comma in text fields. They
 * also include integer weights and prices, two colour families and an attachment whose stored name
 * is 64 hex digits plus an extension.
 */
#pragma once

#include "core/register/Stone.h"

#include <QDateTime>

// A stone with every field set, none to its default: what must survive every store and file.
inline Stone everyFieldStone()
{
    Stone stone;
    // The non-ASCII letters and the dash test text encoding.
    stone.measuredBy = QStringLiteral("Bench 2 – Åsa");
    stone.length = {8.12, MeasureSource::Gauge};
    stone.width = {6.05, MeasureSource::Gauge};
    stone.depth = {4.1, MeasureSource::Gauge};
    stone.minDiameter = {6.04, MeasureSource::Gauge};
    stone.maxDiameter = {8.13, MeasureSource::Gauge};
    stone.shape = ShapeType::Oval;
    stone.cuttingStyle = CuttingStyle::Mixed;
    stone.species = QStringLiteral("Corundum");
    stone.speciesId = QStringLiteral("17");
    stone.speciesNature = SpeciesNature::Natural;
    // The embedded double quotes must survive quoting in files.
    stone.variety = QStringLiteral("Sapphire, \"padparadscha\"");
    stone.speciesSource = SpeciesSource::Identify;
    stone.identifyScore = 0.875;
    stone.identifyReadings = QStringLiteral("RI 1.762-1.770; SG 4.00");
    stone.colour = QStringLiteral("pinkish orange");
    stone.colourFamilies = {ColourFamily::Pink, ColourFamily::Orange};
    stone.transparency = Transparency::SemiTransparent;
    stone.phenomenon = Phenomenon::Asterism;
    stone.treatment = Treatment::Heated;
    // An embedded newline must not split a record.
    stone.treatmentNote = QStringLiteral("low temperature,\nno residue");
    stone.riLow = 1.762;
    stone.riHigh = 1.770;
    stone.birefringence = 0.008;
    stone.opticCharacter = StoneOptic::UniaxialNegative;
    stone.sg = 4.0;
    stone.sgMethod = SgMethod::Hydrostatic;
    stone.hardness = 9;
    stone.fluorescenceLw = QStringLiteral("strong orange-red");
    stone.fluorescenceSw = QStringLiteral("weak");
    // Weights are whole integers, as the Mct names show, with a refined low and high around the
    // estimate.
    stone.estimatedWeightMct = 2051;
    stone.refinedLowMct = 1930;
    stone.refinedHighMct = 2090;
    stone.scaleWeightMct = 2047;
    // Prices are integers in minor units, with the currency held apart.
    stone.pricePerCaratMinor = 125000;
    stone.priceTotalMinor = 255875;
    stone.currency = QStringLiteral("EUR");
    // The emoji lies outside the Basic Multilingual Plane.
    stone.comments = QStringLiteral("Ceylon parcel 7; window at culet 🙂");
    // The stored name is 64 hex digits plus an extension; the display name carries a comma and a
    // space.
    stone.attachments = {
        {QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef.jpg"),
         QStringLiteral("front, lit.jpg")}};
    return stone;
}
