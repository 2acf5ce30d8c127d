#include "ui/home/HomeControls.h"

namespace {
constexpr int WeightMode = 0;
constexpr int GemstoneMode = 1;
constexpr int DictionaryMode = 2;
constexpr int ReportMode = 3;
constexpr int IdentifyMode = 6;
constexpr int StonesMode = 7;
} // namespace

HomeControls homeControlsFor(int mode, bool connected, bool manualEntry)
{
    if (manualEntry && !connected) {
        HomeControls controls = homeControlsFor(mode, true);
        controls.topStripEnabled = mode == DictionaryMode || mode == StonesMode;
        controls.status.connectEnabled = true;
        controls.status.disconnectEnabled = false;
        return controls;
    }

    HomeControls controls;
    // Estimating needs the gauge; the dictionary never does, and the report table can be read,
    // saved and printed without it.
    // The register, like the dictionary, is read and edited without it.
    const bool withoutGauge = mode == DictionaryMode || mode == StonesMode;
    controls.sideMenuEnabled = connected || withoutGauge;
    controls.topStripEnabled = connected || withoutGauge;
    controls.detailEnabled = connected || withoutGauge || mode == ReportMode;

    // Identify follows the gemstone estimator's rules; its Record adds its own result.
    const bool identifying = mode == IdentifyMode;
    if (identifying)
        mode = GemstoneMode;
    StatusPanelControls& status = controls.status;
    status.connectEnabled = !connected;
    status.disconnectEnabled = connected;
    status.clearAllEnabled = connected;
    // Report belongs to the weight estimator and Record to the gemstone estimator; elsewhere
    // Report stays in view, disabled, and Record is hidden.
    status.reportVisible = mode != GemstoneMode;
    status.reportEnabled = connected && mode == WeightMode;
    status.recordVisible = mode == GemstoneMode;
    status.recordEnabled = connected && mode == GemstoneMode;
    status.recordIdentifies = identifying;
    return controls;
}
