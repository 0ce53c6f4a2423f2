// The program's one printer: File > Printer Setup changes it, every report
// prints on it, so a choice made once holds for the whole run.
#pragma once

class QPrinter;

namespace soral {

QPrinter& program_printer();

}  // namespace soral
