#include "core/register/StoneSpecies.h"

#include "core/catalogue/StoneOptics.h"
#include "core/register/Stone.h"
#include "core/register/StoneFields.h"

void StoneSpecies::fillNature(Stone& stone, const OpticsTable& optics)
{
    if (stone.speciesId.isEmpty())
        return;
    if (const StoneOptics* row = optics.find(stone.speciesId, stone.species)) {
        if (const auto nature = StoneFields::enumFromKey<SpeciesNature>(row->origin))
            stone.speciesNature = nature;
    }
}
