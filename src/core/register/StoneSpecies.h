#pragma once

struct Stone;
class OpticsTable;

// A species taken from the catalogue carries the catalogue's entry (its StoneID) beside the
// name, and the nature the catalogue gives that entry (natural, synthetic, imitation …).
namespace StoneSpecies {

// Sets the stone's nature from the optical data of its catalogue entry, when it has one there
// under the same name; otherwise the nature is left as it was.
void fillNature(Stone& stone, const OpticsTable& optics);

} // namespace StoneSpecies
