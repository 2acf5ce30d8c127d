#pragma once

#include "ui/home/StatusPanelControls.h"

// Which parts of the home screen take input, for the tool on screen and the gauge's state.
// The one place of the enabling rules: the home screen applies the result as a whole whenever
// the tool or the connection changes.
struct HomeControls
{
    bool sideMenuEnabled = false;
    bool topStripEnabled = false;
    bool detailEnabled = false;
    StatusPanelControls status;

    friend bool operator==(const HomeControls&, const HomeControls&) = default;
};

// mode: 0 weight estimator, 1 gemstone estimator, 2 dictionary, 3 report, 6 identify.
// manualEntry is the user's "Type measurements without the gauge": the tools then take input as
// if the gauge were connected, all but the reading panel, which has nothing to show without it.
HomeControls homeControlsFor(int mode, bool connected, bool manualEntry = false);
