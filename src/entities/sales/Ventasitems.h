#pragma once
// A row of VentasItems: one line of a sale (Ventas.id in idventa). The
// statements spell the table "Ventasitems"; SQLite ignores the case of
// table names.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TVentasitems : public TTablaDe<TVentasitems> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idventa;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idnumlinea;
  TNullable<std::string> idtipodoc;
  TNullable<int32_t> idpv;
  TNullable<int32_t> idnumdoc;
  TNullable<std::string> idproducto;
  TNullable<Currency> rcantidad;
  TNullable<Currency> rpreciou;
  TNullable<Currency> rneto;
  TNullable<Currency> rdescuentos;
  TNullable<Currency> rpromociones;
  TNullable<Currency> rimpuestos;
  TNullable<Currency> rporciva;
  TNullable<Currency> rporcdgr;
  TNullable<Currency> rvalorimpinterno;
  TNullable<Currency> rporcotrosimpuestos;
  TNullable<Currency> rtotal;
  TNullable<std::string> sconcepto;
  TNullable<Currency> rcostou;
  TNullable<std::string> idpromocion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<Currency> rvalorpercepiva;
  TNullable<Currency> rvalordgr;
  TNullable<Currency> rvaloriva;
  TNullable<std::string> scomentario;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TVentasitems>& Descriptor();
};
