// Simple generated pictures for the catalogue: 24-bit Windows bitmaps.
#pragma once

#include <string>

#include "expand.hpp"

namespace talvero::datakit {

// The bytes of a .bmp file showing the series' kind of fan.
std::string series_picture(const SeriesData& series);
// The bytes of logo.bmp.
std::string logo_picture();

}  // namespace talvero::datakit

namespace talvero::datakit {

// The bytes of the series' dimension drawing, an enhanced metafile: front
// and side outline of the fan with the dimension letters of the drawing
// window's table.
std::string series_drawing(const SeriesData& series);

}  // namespace talvero::datakit
