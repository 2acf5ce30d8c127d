#pragma once

// What the status panel's buttons show for one state of the home screen: the home screen works
// it out in one place and the panel applies it as a whole.
struct StatusPanelControls
{
    bool connectEnabled = true;
    bool disconnectEnabled = false;
    bool clearAllEnabled = false;
    bool reportVisible = false;
    bool reportEnabled = false;
    bool recordVisible = false;
    bool recordEnabled = false;
    // Record adds the Identify tool's result rather than the gemstone estimator's.
    bool recordIdentifies = false;

    friend bool operator==(const StatusPanelControls&, const StatusPanelControls&) = default;
};
