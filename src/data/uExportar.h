#pragma once
// Export of the rows of an open data set to a spreadsheet file, for every
// list the back office lets the user save.
#include <string>
#include <vector>

class TDataSet;

// Writes the visible rows of `dataset` to `archivo`, one sheet whose first row
// names the columns and whose further rows hold one data set row each, with
// the `columnas` (data set field names) in that order. The format follows the
// file name's extension, compared ignoring case:
//   ".xlsx"  Office Open XML workbook;
//   ".ods"   OpenDocument spreadsheet;
//   ".csv"   UTF-8 text (with a byte order mark, so spreadsheet programs
//            read the accents right), comma-separated, every field quoted,
//            lines ended by CR LF.
// Numbers, dates and flags keep their kind in the workbooks; null values are
// empty cells. The data set is moved to its first row before the export and
// is left there. An existing file is replaced whole, and only once the new
// one is complete: a failed export leaves it as it was.
// Raises Exception for a column the data set does not have ("Campo no
// encontrado: <name>", before anything is written), for any other extension
// (".xls" included: that binary format is not written), and for a file that
// cannot be written.
void ExportarDatasetAPlanilla(TDataSet& dataset, const std::string& archivo, const std::vector<std::string>& columnas);
// The same with the workbook's sheet named `nombreHoja` (the other form names
// it "Hoja1").
void ExportarDatasetAPlanilla(TDataSet& dataset, const std::string& archivo, const std::vector<std::string>& columnas,
                              const std::string& nombreHoja);
