// The product code list (TAL_INI.INI) and the product description files
// (.PRD) as the program keeps them: the selectable series and the catalogue
// tree of families, series and models.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/global.hpp"

namespace soral {

inline constexpr int kMaxCodes = 100;
inline constexpr int kMaxFamilies = 50;
inline constexpr int kMaxSeries = 50;
inline constexpr int kProductRecordLength = 30;

// Comma-separated items: leading blanks skipped, an item ends at a comma or a
// line end, an item that begins with a double quote runs to the closing quote.
QStringList read_items(const QByteArray& text);

// The model entries ("name,code") of a .PRD file's contents: records 3 onward
// of the whole 30-byte records.
QStringList read_models(const QByteArray& prd);

struct ProductTables {
    bool ok = false;
    QString title;    // on failure: the title and text to show before ending
    QString message;
    std::vector<ProductEntry> products;
    std::vector<FamilyEntry> families;
};

// Reads TAL_INI.INI and the .PRD file of every series from `data_dir`.
ProductTables read_product_tables(const QString& data_dir);

// Into g().product_list and g().catalog; false (after telling the user) when
// the application has to end.
bool read_product_list();

}  // namespace soral
