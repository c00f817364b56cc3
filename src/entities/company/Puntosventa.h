#pragma once
// A row of Puntosventa: one point of sale (counter station) of the branch.
// The station's own row is the one whose idpv is the configured number; it
// decides how vouchers are issued (itipo) and holds the tax-authority
// certificate and key (safipcrt, safipkey), which are never logged.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TPuntosventa : public TTablaDe<TPuntosventa> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idsucursal;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idpvcaea;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> slocalidad;
  TNullable<std::string> sprovincia;
  TNullable<std::string> spais;
  TNullable<std::string> sweathercode;
  TNullable<std::string> bactivo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<int32_t> itipo;
  TNullable<std::string> busarpantallaalcliente;
  TNullable<std::string> busarverificadordeprecios;
  TNullable<std::string> busarventaypreventaremota;
  TNullable<Currency> rtopedescuento;
  TNullable<Currency> rlatitud;
  TNullable<Currency> rlongitud;
  TNullable<std::string> safipcrt;
  TNullable<std::string> safipkey;
  TNullable<std::string> bfeenproduccion;
  TNullable<Currency> rporcotrosimpuestos;
  TNullable<std::string> safipvto;
  TNullable<std::string> sqrbindcodigocaja;
  TNullable<std::string> syappydeviceid;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TPuntosventa>& Descriptor();
};
