#pragma once
// A row of Cajas: one shift of one point of sale, from its opening to its
// closing (fcierre stays unset while the box is open).
//
// rcanventaseliminadas counts deleted sale lines but is a money field like
// the other r columns, so it is written with four decimals ("3.0000"). The
// cash closing asks ListaColumnas() for the later total columns
// (rtotmercadopago, rtotpagar20..24, ...) before it writes them.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TCajas : public TTablaDe<TCajas> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idpv;
  TNullable<std::string> finicio;
  TNullable<std::string> fcierre;
  TNullable<Currency> rsaldoinicial;
  TNullable<Currency> rentradas;
  TNullable<Currency> rsalidas;
  TNullable<Currency> rtotefectivo;
  TNullable<Currency> rtottarjetas;
  TNullable<Currency> rtotmercadopago;
  TNullable<Currency> rtotgiftcards;
  TNullable<Currency> rtotacredito;
  TNullable<Currency> rtotmovcaja;
  TNullable<Currency> rdiferencia;
  TNullable<Currency> rajustecaja;
  TNullable<Currency> rsaldofinal;
  TNullable<std::string> soperadorapertura;
  TNullable<std::string> sobsajustecaja;
  TNullable<std::string> soperadorcierre;
  TNullable<Currency> rtotventaseliminadas;
  TNullable<Currency> rcanventaseliminadas;
  TNullable<Currency> rtottransferencias;
  TNullable<Currency> rtotcheques;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<Currency> rtotpagar20;
  TNullable<Currency> rtotpagar21;
  TNullable<Currency> rtotpagar22;
  TNullable<Currency> rtotpagar23;
  TNullable<Currency> rtotpagar24;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TCajas>& Descriptor();
};
