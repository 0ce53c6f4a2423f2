#include "shell/printer.hpp"

#include <QPrinter>

namespace soral {

QPrinter& program_printer()
{
    // Created at first use, after QApplication exists; lives until exit.
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

}  // namespace soral
