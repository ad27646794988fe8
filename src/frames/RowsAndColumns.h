#pragma once

// The shred and speckle styles build their region from runs along the rows and the same runs
// along the columns; the columns are made as the rows of the picture with its axes exchanged.

#include "platform/Region.h"

namespace imagesaver {

// addRuns(extent, along, across, kind, add) adds the runs of one direction through add, in the
// order of their random draws; the rows (extent a, kind kh) come first, then the columns.
template <typename AddRuns>
Region RowsAndColumns(AddRuns addRuns, int a, int b, int w, int h, int kh, int kv) {
    RegionBuilder builder;
    addRuns(a, w, h, kh, [&](const TRect& r) { builder.Add(r); });
    addRuns(b, h, w, kv, [&](const TRect& r) {
        builder.Add(TRect{r.Top, r.Left, r.Bottom, r.Right});
    });
    return builder.Build();
}

} // namespace imagesaver
