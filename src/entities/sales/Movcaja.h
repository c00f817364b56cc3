#pragma once
// A row of MovCaja: one money movement booked in a box, with a signed amount
// (money in positive, money out negative). The checkout books one per payment
// line of a sale. Columns added to older local tables (icuotas..sterminal,
// scodcliente) are written only when ListaColumnas() has them.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TMovcaja : public TTablaDe<TMovcaja> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idcaja;
  TNullable<int32_t> idpv;
  TNullable<std::string> fmovimiento;
  TNullable<Currency> rimporte;
  TNullable<Currency> rsaldodisponible;
  TNullable<std::string> stipomovcaja;
  TNullable<std::string> idventa;
  TNullable<std::string> idcompra;
  TNullable<std::string> bmovimientoauto;
  TNullable<std::string> sobservacion;
  TNullable<std::string> scondpago;
  TNullable<std::string> fanulacion;
  TNullable<std::string> banulado;
  TNullable<std::string> idtipomovcaja;
  TNullable<std::string> soperadoranulacion;
  TNullable<std::string> srefpago;
  TNullable<std::string> idcliente;
  TNullable<std::string> idcuotasxcondpago;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<int32_t> icuotas;
  TNullable<std::string> starjeta;
  TNullable<std::string> sestado;
  TNullable<std::string> facreditacion;
  TNullable<Currency> rmontoacreditado;
  TNullable<Currency> rcomision;
  TNullable<Currency> rimpuestos;
  TNullable<std::string> slast4digits;
  TNullable<std::string> scodcliente;
  TNullable<std::string> slote;
  TNullable<std::string> scupon;
  TNullable<std::string> sterminal;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TMovcaja>& Descriptor();
};
