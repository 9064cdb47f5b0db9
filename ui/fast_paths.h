// SPDX-License-Identifier: GPL-3.0-or-later
// Copyright The 2D Trelmaris Simulation contributors

#pragma once

// The painting short cuts, each on unless a benchmark turns it off to measure what it buys
// (bench/sustained_run --without). Each puts the same pixels as the stock Qt painting it
// stands in for. Given to the windows when they are made (TProgramWindows).
struct TFastPaths {
    bool CellPainter = true;  // grid_cell_delegate.h, for the style's delegate and grid lines
    bool GlyphTiles = true;   // glyph_tiles.h, for one glyph run a cell
    bool CaptionTiles = true;  // auto_size_label.h and step_box.h, for Qt drawing the status
                               // line's caption and the step box's text
    bool FrameCopy = true;    // frame_copy_style.h, for the style drawing the step box's frame
    bool BodiesOnPicture = true;  // orbit_picture.h (TImage::DrawOver), for Qt painting the
                                  // markers and planet pictures as child controls
};
