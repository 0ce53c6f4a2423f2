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
