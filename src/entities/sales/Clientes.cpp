/*
 * Ties each column of the Clientes table to a member of TClientes, and loads a row by walking that
 * list. CargarDesdeDataset takes the columns from Descriptor(), looks up the field of the same
 * name in the data set and hands the pair to CargarColumna, stepping in itself for two columns. A
 * column added to the list is therefore looked up in the data set as well, with no change to the
 * loop.
 */
#include "entities/sales/Clientes.h"

#include <string_view>

const TDescriptorTabla<TClientes>& TClientes::Descriptor() {
  // Built on the first call and kept until the program ends, so later calls share one read-only
  // list.
  static const TDescriptorTabla<TClientes> d{"Clientes", "id", {
      {"id", "TEXT(36)", true, &TClientes::id},
      {"idempresa", "TEXT(36)", true, &TClientes::idempresa},
      {"scodcliente", "TEXT(13)", true, &TClientes::scodcliente},
      {"srazonsocial", "TEXT(150)", true, &TClientes::srazonsocial},
      {"snombrefantasia", "TEXT(100)", false, &TClientes::snombrefantasia},
      {"sdomicilio", "TEXT(200)", false, &TClientes::sdomicilio},
      {"scondicioniva", "TEXT(25)", false, &TClientes::scondicioniva},
      {"scuit", "TEXT(25)", false, &TClientes::scuit},
      {"sdocumento", "TEXT(15)", false, &TClientes::sdocumento},
      {"slocalidad", "TEXT(50)", false, &TClientes::slocalidad},
      {"stelefono", "TEXT(50)", false, &TClientes::stelefono},
      {"semail", "TEXT(250)", false, &TClientes::semail},
      {"bcredito", "TEXT(1)", false, &TClientes::bcredito},
      {"rlimitecredito", "REAL", false, &TClientes::rlimitecredito},
      {"bfavorito", "TEXT(1)", false, &TClientes::bfavorito},
      {"icanventas", "REAL", false, &TClientes::icanventas},
      {"bactivo", "TEXT(1)", false, &TClientes::bactivo},
      {"soperadorcreacion", "TEXT(50)", false, &TClientes::soperadorcreacion},
      {"fcreacion", "TEXT(36)", false, &TClientes::fcreacion},
      {"soperadormodificacion", "TEXT(50)", false, &TClientes::soperadormodificacion},
      {"fmodificacion", "TEXT(36)", false, &TClientes::fmodificacion},
      {"insertedon", "TEXT(36)", false, &TClientes::insertedon},
      {"updatedon", "TEXT(36)", false, &TClientes::updatedon},
      {"deletedon", "TEXT(36)", false, &TClientes::deletedon},
      {"ilistadeprecios", "REAL", false, &TClientes::ilistadeprecios},
      {"rtopedescuento", "REAL", true, &TClientes::rtopedescuento},
      {"idtipocliente", "TEXT(36)", false, &TClientes::idtipocliente},
      {"bfidelizar", "TEXT(1)", false, &TClientes::bfidelizar},
      {"sprovincia", "TEXT(50)", false, &TClientes::sprovincia},
      {"rcoeficientedgr", "REAL", false, &TClientes::rcoeficientedgr},
      {"idvendedor", "TEXT(36)", false, &TClientes::idvendedor},
      {"sadicional", "TEXT(100)", false, &TClientes::sadicional},
      {"scolor", "TEXT(7)", false, &TClientes::scolor},
  }};
  return d;
}

void TClientes::CargarDesdeDataset(const TDataSet& ds, bool nulosComoVacios) {
  for (const auto& c : Descriptor().columnas) {
    const std::string_view nombre = c.nombre;
    if (nombre == "idvendedor") {
      // The one optional column: a data set without it loads it as null.
      const TField* campo = ds.FindField(c.nombre);
      // FindField can give a null pointer, so it is tested before it is dereferenced; a field that
      // is present loads like the other columns.
      if (campo) {
        CargarColumna(c, *campo, nulosComoVacios);
      } else if (nulosComoVacios) {
        idvendedor = std::string();
      }
      continue;
    }
    const TField& campo = ds.FieldByName(c.nombre);
    // This test has to come before the general load, which would otherwise handle the null itself.
    // With nulosComoVacios set, a null gives "1" while a stored 3 goes on to CargarColumna;
    // without it, a null goes there too.
    if (nombre == "ilistadeprecios" && campo.IsNull() && nulosComoVacios) {
      // A customer without a price list buys at price list 1.
      ilistadeprecios = std::string("1");
      continue;
    }
    CargarColumna(c, campo, nulosComoVacios);
  }
}
