/*
 * Turns short product rows into an in-memory table that a dialog can search, and separately offers
 * a fixture that fixes the sale settings for each test. A test lists its rows, has the table
 * defined and filled from them, and hands that table to the dialog.
 */
#pragma once
// A product table shaped like the main window's Productos, for the sale-side
// dialogs' tests, and the settings those dialogs read, put back afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/uContextoPOS.h"
#include "platform/TkbmMemTable.h"

// The defaults describe an active product with three different prices, so a row needs to state
// only what its test is about.
struct FilaProducto {
  std::string id, codProducto, codigo, ean, ean2, nombre, tipo = "P";
  double precio = 100, precio2 = 110, precio3 = 120;
  std::string activo = "T";
};

// AppendRecord takes values by position, so their order must match the field definitions: ten text
// fields, then four numbers. DeletedOn stays null and the stock is 5 in each row.
inline void DefinirTablaProductos(TkbmMemTable& t, const std::vector<FilaProducto>& filas) {
  for (const char* c : {"id", "sCodProducto", "sCodigo", "sEan", "sEan2", "sNombre", "sTipoProducto",
                        "bEsFraccionado", "bActivo", "DeletedOn"})
    t.AddFieldDef(c, TFieldType::ftString, 100);
  for (const char* c : {"rPrecioU", "rPrecioU2", "rPrecioU3", "rStock"}) t.AddFieldDef(c, TFieldType::ftFloat);
  t.CreateTable();
  for (const FilaProducto& f : filas)
    t.AppendRecord({TValor::Texto(f.id), TValor::Texto(f.codProducto), TValor::Texto(f.codigo), TValor::Texto(f.ean),
                    TValor::Texto(f.ean2), TValor::Texto(f.nombre), TValor::Texto(f.tipo), TValor::Texto("F"),
                    TValor::Texto(f.activo), TValor(), TValor::Real(f.precio), TValor::Real(f.precio2),
                    TValor::Real(f.precio3), TValor::Real(5)});
  // Appending leaves the cursor on the last row; the table is handed over at its first.
  t.First();
}

// The settings the searches, keypads and tables list read.
class AjustesDialogosVenta : public ::testing::Test {
 protected:
  void SetUp() override {
    // The whole record is saved, so tests may change other settings too.
    g_ = LocalPOS;
    LocalPOS.CodeBarIncio = "20";
    LocalPOS.CodeBarContiene = 0;
    LocalPOS.CodeBarFormato = 1;
    LocalPOS.CodeBarDecimales = 2;
    LocalPOS.CodeBarCodigoDeSuma = "99998";
    LocalPOS.sSimboloMoneda = "$";
    LocalPOS.bNoVerProductosConPrecioCero = false;
    LocalPOS.iCantidadListasDePrecios = 1;
    LocalPOS.iCantidadDecimales = 2;
  }
  void TearDown() override { LocalPOS = g_; }

 private:
  TrecPOS g_;
};
