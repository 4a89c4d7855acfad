/*
 * Divides the frame's width among the channel panels, and each panel's height and width among its
 * sensor cells.
 */
#include "measure/GridGeometry.h"

#include <algorithm>

namespace grid {

Geometry compute(int channels, int sensors) {
    Geometry g;
    const int c = std::min(channels, kGroups);
    const int s = std::max(sensors, 1);
    if (c >= 1) {
        g.panelWidth = (kFrameWidth - 1000) / float(channels);
        // The 1000 units kept back from the panels become equal gaps, one more than the channels:
        // 4 channels give 200 each.
        const double gap = 1000.0 / (channels + 1);
        for (int i = 0; i < c; ++i) {
            const float left =
                i == 0 ? float(gap) : float(gap + (g.panelWidth + g.panelLefts[i - 1]));
            g.panelLefts.push_back(left);
        }
    }
    g.step = s >= kRowsPerColumn ? kPanelHeight / 21 : kPanelHeight / float(s + 1);
    // Rounds up: kRowsPerColumn sensors fill one column, one more opens a second.
    g.columns = std::max((s - 1) / kRowsPerColumn + 1, 1);
    g.columnWidth = g.panelWidth / float(g.columns);
    return g;
}

float firstCellTop(int group) {
    if (group == 4 || group == 9) return 360;
    if (group == 7) return 240;
    return 300;
}

} // namespace grid
