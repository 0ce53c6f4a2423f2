// The dimension drawing of a fan as the drawing window shows it and the
// reports print it: the series' metafile and the 25 dimension values from
// the fan's archive record, in the unit system in force.
#pragma once

#include <QString>
#include <array>

#include "core/fan_result.hpp"
#include "drawing/emf_picture.hpp"

namespace soral {

struct FanDrawing {
    QString title;    // the drawing window's caption
    QString name;     // the fan
    QString archive;  // its series archive ("AAA-B1")
    EmfPicture picture;                 // null when the series has no drawing
    std::array<QString, 25> values;     // empty when the fan's record was not found
};

// A selected fan's drawing; its record number is found and kept in `fan`
// when it is 0.
FanDrawing fan_drawing(FanResultRec& fan);
// A catalogue model's drawing, its record looked up by name.
FanDrawing model_drawing(const QString& model_name);

}  // namespace soral
