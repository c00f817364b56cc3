#pragma once
// A row of Ventas: one voucher (invoice, credit note or non-fiscal voucher).
// The checkout stores the sale through it with the plain INSERT and leaves
// updatedon unset so that the next synchronisation uploads the row.
//
// docnro is kept at 64 bits on every path: it holds 11-digit tax ids.
// Other code asks ListaColumnas() whether the local table already has
// idpvcaea and fcaeainformado before naming them in its queries.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TVentas : public TTablaDe<TVentas> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idtipodoc;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idpvcaea;
  TNullable<int32_t> idnumdoc;
  TNullable<std::string> idcliente;
  TNullable<int32_t> doctipo;
  TNullable<int64_t> docnro;
  TNullable<std::string> fdocumento;
  TNullable<std::string> fcarga;
  TNullable<std::string> fanulacion;
  TNullable<std::string> fcancelacion;
  TNullable<std::string> fcaeainformado;
  TNullable<Currency> rtotneto;
  TNullable<Currency> rtotdescuento;
  TNullable<Currency> rtotpromociones;
  TNullable<Currency> rtotimpuestos;
  TNullable<Currency> rtotbruto;
  TNullable<Currency> rtotsaldo;
  TNullable<Currency> rtotrentabilidad;
  TNullable<std::string> scodvendedor;
  TNullable<std::string> scondventa;
  TNullable<std::string> scondpago;
  TNullable<std::string> banulado;
  TNullable<std::string> cae;
  TNullable<std::string> caefchvto;
  TNullable<std::string> sconcepto;
  TNullable<int32_t> idsucursal;
  TNullable<int32_t> iddeposito;
  TNullable<std::string> idnctipodoc;
  TNullable<int32_t> idncpv;
  TNullable<int32_t> idncnumdoc;
  TNullable<Currency> cncdisponible;
  TNullable<int32_t> iaplicstock;
  TNullable<std::string> soperadoranulacion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<int32_t> ipuntosfidelizacion;
  TNullable<std::string> iddelivery;
  TNullable<Currency> rintereses;
  TNullable<int32_t> icomensales;
  TNullable<std::string> scufe;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TVentas>& Descriptor();
};
