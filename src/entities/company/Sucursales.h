#pragma once
// A row of Sucursales: the branch the station belongs to (one row locally).
// The Yappy key columns are credentials and are never logged.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TSucursales : public TTablaDe<TSucursales> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> busardeliveryweb;
  TNullable<std::string> busarpickupweb;
  TNullable<Currency> rlatitud;
  TNullable<Currency> rlongitud;
  TNullable<std::string> semail;
  TNullable<Currency> rpreciodelivery;
  TNullable<int32_t> icuadrasdeliverygratis;
  TNullable<std::string> slocalidad;
  TNullable<std::string> sprovincia;
  TNullable<std::string> spais;
  TNullable<std::string> stelefono;
  TNullable<std::string> stelefonosucursal;
  TNullable<int32_t> ipoliticadehorarioweb;
  TNullable<int32_t> icuadrasalcancedelivery;
  TNullable<int32_t> iminutosestimadodeentrega;
  TNullable<Currency> rbonificarenviodesdemonto;
  TNullable<std::string> bnoverproductosconpreciocero;
  TNullable<int32_t> ilistadepreciospredeterminada;
  TNullable<std::string> sleyendacostodeenvio;
  TNullable<Currency> rpedidominimodecompra;
  TNullable<Currency> rpedidominimodetarjeta;
  TNullable<std::string> bciudadobligatoria;
  TNullable<std::string> smailventa;
  TNullable<std::string> smailcaja;
  TNullable<std::string> sqrbindsucursal;
  TNullable<std::string> siniciodeactividades;
  TNullable<std::string> syappyapikey;
  TNullable<std::string> syappysecretkey;
  TNullable<std::string> syappygroupid;
  TNullable<std::string> bclientesobrescribepreciosdesucursal;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TSucursales>& Descriptor();
};
