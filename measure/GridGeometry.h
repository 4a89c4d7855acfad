// Where the value grid's panels and cells go, in twips. Pure arithmetic, so
// the layouts can be checked without building a window.
#pragma once

#include <vector>

namespace grid {

constexpr int kGroups = 10;
constexpr int kRowsPerColumn = 20;
constexpr float kFrameWidth = 15375; // the grid's container
constexpr float kPanelHeight = 6315; // every group panel
constexpr float kPanelTop = 0;
constexpr float kPanelDesignWidth = 1395;
constexpr float kCellLeft = 420;
constexpr float kLabelOffset = 300; // a label stands this far left of its cell

struct Geometry {
    std::vector<float> panelLefts; // one per visible panel
    float panelWidth = kPanelDesignWidth;
    float step = 0; // row step
    int columns = 1;
    float columnWidth = 0;

    // Position of cell k >= 1 (cell 0 keeps its design top).
    float cellTop(int k) const { return float(k % kRowsPerColumn) * step + step; }
    float cellLeft(int k) const { return float(k / kRowsPerColumn) * columnWidth + kCellLeft; }
};

// C visible groups of S cells each. C above the ten groups shows ten;
// S below 1 is taken as 1 so nothing divides by zero.
Geometry compute(int channels, int sensors);

// Design top of the first cell of group g (1..10).
float firstCellTop(int group);

} // namespace grid
