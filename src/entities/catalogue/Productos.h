#pragma once
// A row of Productos: one product of the catalogue (codes and barcodes, name,
// nine price lists, cost and margin, tax rates, stock figures, family and
// supplier, kitchen printers, and the flags of the sale screen, web shop,
// kiosk and labels). Flags are the text 'T' or 'F'.
//
// The columns from bivaexento on came after the first local databases; the
// INSERT leaves them out while the local table lacks them.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TProductos : public TTablaDe<TProductos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> scodproducto;
  TNullable<std::string> sean;
  TNullable<std::string> sean2;
  TNullable<std::string> surlimage1;
  TNullable<int32_t> idiasdestock;
  TNullable<int32_t> itag;
  TNullable<int32_t> itag2;
  TNullable<std::string> snombre;
  TNullable<Currency> rpreciou;
  TNullable<Currency> rpreciou2;
  TNullable<Currency> rpreciou3;
  TNullable<Currency> rpreciou4;
  TNullable<Currency> rpreciou5;
  TNullable<Currency> rpreciou6;
  TNullable<Currency> rpreciou7;
  TNullable<int32_t> idecimales;
  TNullable<int32_t> iplunumber;
  TNullable<std::string> splutext;
  TNullable<Currency> rcostou;
  TNullable<Currency> rmargenganancia;
  TNullable<Currency> rstock;
  TNullable<Currency> rporciva;
  TNullable<Currency> rporcdgr;
  TNullable<Currency> rvalorimpinterno;
  TNullable<std::string> idproveedor;
  TNullable<std::string> bactivo;
  TNullable<Currency> rstockminimo;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> stipoproducto;
  TNullable<std::string> bfavorito;
  TNullable<int32_t> icanventas;
  TNullable<std::string> sfamilia;
  TNullable<std::string> idfamilia;
  TNullable<Currency> rtopedescuento;
  TNullable<std::string> sdescripcion;
  TNullable<std::string> besfraccionado;
  TNullable<int32_t> ipuntosfidelizacion;
  TNullable<std::string> bpublicarweb;
  TNullable<Currency> rcantunidadesporbulto;
  TNullable<int32_t> icantminimaopcionales;
  TNullable<int32_t> icantmaximaopcionales;
  TNullable<Currency> rcantidadumx;
  TNullable<std::string> sunidadumx;
  TNullable<std::string> sagruparpor;
  TNullable<std::string> boferta;
  TNullable<std::string> brg532923;
  TNullable<std::string> scolor;
  TNullable<std::string> bivaexento;
  TNullable<Currency> rpreciou8;
  TNullable<Currency> rpreciou9;
  TNullable<std::string> sean3;
  TNullable<std::string> sean4;
  TNullable<std::string> sean5;
  TNullable<std::string> bmostrarenkiosco;
  TNullable<std::string> scodproveedor;
  TNullable<int32_t> icantidadopcionales;
  TNullable<std::string> spromocion;
  TNullable<int32_t> idiasvencimiento;
  TNullable<int32_t> idiasconsumopreferente;
  TNullable<std::string> bimprimirfechaenvasado;

  static const TDescriptorTabla<TProductos>& Descriptor();
};
