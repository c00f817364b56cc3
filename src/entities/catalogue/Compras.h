#pragma once
// A row of Compras: one voucher received from a supplier (purchase invoice,
// delivery note, quote or credit note) with its identity, dates, totals,
// terms, stock flag and annulment, confirmation and reception data.
// iaplicstock is the stock sign (1 purchase, -1 credit note). The REAL
// identity columns and the sign are integers; cncdisponible is money.
//
// frecepcion and srefcompra came after the first local databases; the
// INSERT leaves them out while the local table lacks them.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TCompras : public TTablaDe<TCompras> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idsucursal;
  TNullable<std::string> idproveedor;
  TNullable<std::string> idtipodoc;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idnumdoc;
  TNullable<std::string> fdocumento;
  TNullable<std::string> fcarga;
  TNullable<std::string> fvencimiento;
  TNullable<std::string> fcontable;
  TNullable<std::string> fanulacion;
  TNullable<std::string> fcancelacion;
  TNullable<Currency> rtotneto;
  TNullable<Currency> rtotdescuento;
  TNullable<Currency> rtotimpuestos;
  TNullable<Currency> rtotbruto;
  TNullable<std::string> scondventa;
  TNullable<Currency> rtotsaldo;
  TNullable<std::string> scondpago;
  TNullable<std::string> banulado;
  TNullable<std::string> bafectarstock;
  TNullable<std::string> cae;
  TNullable<std::string> caefchvto;
  TNullable<std::string> soperadoranulacion;
  TNullable<std::string> idnctipodoc;
  TNullable<int32_t> idncpv;
  TNullable<int32_t> idncnumdoc;
  TNullable<Currency> cncdisponible;
  TNullable<int32_t> iaplicstock;
  TNullable<std::string> bconfirmado;
  TNullable<std::string> fconfirmado;
  TNullable<std::string> soperadorconfirmacion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> frecepcion;
  TNullable<std::string> srefcompra;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TCompras>& Descriptor();
};
