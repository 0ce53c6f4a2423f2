// Texts of the basket, the offer request and the print dialog that the
// label tables do not hold, in the five built-in languages (English for the
// custom language).
#pragma once

#include <QString>

namespace soral::offer {

enum class Extra {
    basket_full,         // a 51st fan
    accessories_cut,     // a model with more than 10 accessories
    no_printer,          // Print without an installed printer
    save_pdf,            // button: save the report as a PDF file
    preview,             // button: print preview
    pdf_files,           // file dialog filter
    pdf_failed,          // the PDF file could not be written
    no_window,           // the window a report reads from is not open
};

QString extra(Extra which);

}  // namespace soral::offer
