#pragma once
// The product table of the main window as the sale benchmarks need it: the
// columns product entry reads (and any more a benchmark asks for), one row
// per product "prod-<i>" with code "C<i>" and a 13-digit barcode, and the
// indexes the main window builds on it.
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <string>

#include "platform/TkbmMemTable.h"

// The barcode of product i.
inline std::string EanBench(int i) {
  char b[16];
  std::snprintf(b, sizeof b, "779%010d", i);
  return b;
}

// Products `desde` to `hasta` (both included); `fila` sets the rest of each
// row (price, VAT, the extra columns) before it is posted. `numero`, when
// given, says which product the i-th row holds (rows i = desde..hasta in
// table order), so a benchmark can place its products across the table.
inline void CatalogoBench(TkbmMemTable& productos, int desde, int hasta, std::initializer_list<const char*> textos,
                          std::initializer_list<const char*> reales,
                          const std::function<void(TkbmMemTable&, int)>& fila,
                          const std::function<int(int)>& numero = {}) {
  const TFieldType T = TFieldType::ftString, R = TFieldType::ftFloat;
  for (const char* c : {"id", "sCodProducto", "sNombre", "sEan", "sEan2", "sEan3", "sEan4", "sEan5", "sTipoProducto",
                        "bActivo", "DeletedOn", "bEsFraccionado"})
    productos.AddFieldDef(c, T, 100);
  for (const char* c : textos) productos.AddFieldDef(c, T, 100);
  for (const char* c : {"rPrecioU", "rStock", "rPorcIVA", "rPorcDGR"}) productos.AddFieldDef(c, R);
  for (const char* c : reales) productos.AddFieldDef(c, R);
  productos.CreateTable();
  productos.Open();
  for (int fi = desde; fi <= hasta; ++fi) {
    const int i = numero ? numero(fi) : fi;
    const std::string n = std::to_string(i);
    productos.Append();
    productos.FieldByName("id").SetAsString("prod-" + n);
    productos.FieldByName("sCodProducto").SetAsString("C" + n);
    productos.FieldByName("sNombre").SetAsString("Producto " + n);
    productos.FieldByName("sEan").SetAsString(EanBench(i));
    productos.FieldByName("sTipoProducto").SetAsString("P");
    productos.FieldByName("bActivo").SetAsString("T");
    productos.FieldByName("bEsFraccionado").SetAsString("F");
    productos.FieldByName("rStock").SetAsFloat(1000);
    fila(productos, i);
    productos.Post();
  }
  productos.AddIndex("ixdID", "id", ixPrimary);
  productos.AddIndex("ixsCodProducto", "sCodProducto");
  for (const char* e : {"sEan", "sEan2", "sEan3", "sEan4", "sEan5"})
    productos.AddIndex(std::string("ix") + e, e, ixCaseInsensitive);
  productos.UpdateIndexes();
}
