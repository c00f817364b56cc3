#pragma once
// A row of Clientes: one customer of the company (invoice data, address and
// contact, current account, price list and discount cap, seller).
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TClientes : public TTablaDe<TClientes> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scodcliente;
  TNullable<std::string> srazonsocial;
  TNullable<std::string> snombrefantasia;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> scondicioniva;
  TNullable<std::string> scuit;
  TNullable<std::string> sdocumento;
  TNullable<std::string> slocalidad;
  TNullable<std::string> stelefono;
  TNullable<std::string> semail;
  TNullable<std::string> bcredito;
  TNullable<Currency> rlimitecredito;
  TNullable<std::string> bfavorito;
  TNullable<int32_t> icanventas;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  // The number of the price list carried as text in a REAL column: written
  // as a quoted literal, which the column's affinity stores as the number.
  TNullable<std::string> ilistadeprecios;
  TNullable<Currency> rtopedescuento;
  TNullable<std::string> idtipocliente;
  TNullable<std::string> bfidelizar;
  TNullable<std::string> sprovincia;
  TNullable<Currency> rcoeficientedgr;
  // Optional when loading from a data set: an older query may lack it.
  TNullable<std::string> idvendedor;
  TNullable<std::string> sadicional;
  TNullable<std::string> scolor;

  // The pattern's loading, with the table's two exceptions: with
  // nulosComoVacios a null ilistadeprecios becomes "1" (price list 1), and
  // a data set without an idvendedor field loads as if it were null.
  void CargarDesdeDataset(const TDataSet& ds, bool nulosComoVacios) override;

  static const TDescriptorTabla<TClientes>& Descriptor();
};
