// tal_lang.ini, the custom language file, read over the label tables.
#include <QString>

#include "core/testi.hpp"
#include "support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const auto folder = fuzz::enter_data_folder();
    fuzz::write_data_file("../tal_lang.ini", std::span<const std::uint8_t>(data, size));
    soral::load_builtin(2);
    soral::load_custom(QString::fromStdString(folder.string()));
    return 0;
}
