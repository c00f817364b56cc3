#pragma once
// A row of Pedidos: one order (table, counter, delivery or from outside).
// Columns that schema upkeep adds to the local table (sReferencia) are not
// fields: the statements never name them. Other code asks ListaColumnas()
// whether the local table has the newer columns (iorigen, itipopago, ...)
// before using them.
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TPedidos : public TTablaDe<TPedidos> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<std::string> idcliente;
  TNullable<int32_t> imesa;
  TNullable<std::string> fpedido;
  TNullable<std::string> fcarga;
  TNullable<std::string> fanulacion;
  TNullable<Currency> rtotneto;
  TNullable<Currency> rtotdescuento;
  TNullable<Currency> rtotimpuestos;
  TNullable<Currency> rtotbruto;
  TNullable<std::string> scodvendedor;
  TNullable<std::string> scondventa;
  TNullable<std::string> scondpago;
  TNullable<std::string> banulado;
  TNullable<std::string> idvendedor;
  TNullable<int32_t> itipo;
  TNullable<int32_t> iestado;
  TNullable<std::string> sobservacion;
  TNullable<std::string> fpreparacion;
  TNullable<std::string> fenvio;
  TNullable<std::string> fentrega;
  TNullable<std::string> soperadoranulacion;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;
  TNullable<std::string> snombre;
  TNullable<std::string> sdocumento;
  TNullable<std::string> smail;
  TNullable<std::string> sdomicilio;
  TNullable<std::string> stelefono;
  TNullable<int32_t> iorigen;
  TNullable<Currency> rdistanciagps;
  TNullable<int32_t> itipopago;
  TNullable<Currency> rmontopago;
  TNullable<std::string> iddelivery;
  TNullable<std::string> idventa;
  TNullable<int32_t> icomensales;

  static const TDescriptorTabla<TPedidos>& Descriptor();
};
