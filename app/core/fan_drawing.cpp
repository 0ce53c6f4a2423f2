/*
 * Builds a FanDrawing from a fan's name, the series metafile found beside its archive and, when
 * its archive record is found, the dimension values derived from the record's 91 parameters.
 */
#include "core/fan_drawing.hpp"

#include "core/catalogue_logic.hpp"
#include "core/fan_archive.hpp"
#include "core/global.hpp"
#include "core/testi.hpp"

namespace soral {

namespace {

std::array<float, 91> parameters_of(const FanRecordBuffer& record)
{
    std::array<float, 91> f{};
    for (int i = 0; i < 91; ++i) f[static_cast<std::size_t>(i)] = record.parameter(i);
    return f;
}

FanDrawing drawing_of(const QString& name, const FanRecordBuffer* record)
{
    FanDrawing d;
    d.name = name;
    d.title = txt(Txt::drawing, -1) + name;
    d.archive = archive_name(name);
    d.picture = EmfPicture::from_file(archive_file(d.archive, QStringLiteral(".emf")));
    if (record) d.values = catalogue::dimension_values(parameters_of(*record), g().imperial);
    return d;
}

}  // namespace

FanDrawing fan_drawing(FanResultRec& fan)
{
    // Passes the shared record buffer only after load_fan_data succeeded, so a failed load shows
    // no earlier fan's dimensions.
    return drawing_of(fan.name, load_fan_data(fan) ? &fan_record() : nullptr);
}

FanDrawing model_drawing(const QString& model_name)
{
    const auto record = find_fan_record(model_name);
    return drawing_of(model_name, record ? &*record : nullptr);
}

}  // namespace soral
