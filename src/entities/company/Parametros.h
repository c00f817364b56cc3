#pragma once
// A row of Parametros: the working parameters of one point of sale. Four of
// its flags are REAL numbers, bforzarloginalcerrarcaja is the text "T"/"F".
#include <cstdint>
#include <string>

#include "entities/utabla.h"

class TParametros : public TTablaDe<TParametros> {
 public:
  TNullable<std::string> id;
  TNullable<std::string> idempresa;
  TNullable<int32_t> idpv;
  TNullable<std::string> smarcafiscal;
  TNullable<std::string> smodelofiscal;
  TNullable<int32_t> bagruparproductosidenticos;
  TNullable<int32_t> bpuedeeditarpreciounitario;
  TNullable<int32_t> bpuedeeditarcantidad;
  TNullable<int32_t> bpermitecantidadesnegativas;
  TNullable<int32_t> idclientegenerico;
  TNullable<std::string> sformatofecha;
  TNullable<std::string> sversion;
  TNullable<int32_t> isegundosentresincro;
  TNullable<std::string> fultimocalculodestock;
  TNullable<std::string> bforzarloginalcerrarcaja;
  TNullable<std::string> soperadorcreacion;
  TNullable<std::string> fcreacion;
  TNullable<std::string> soperadormodificacion;
  TNullable<std::string> fmodificacion;
  TNullable<std::string> insertedon;
  TNullable<std::string> updatedon;
  TNullable<std::string> deletedon;

  // The columns in the order of the table's CREATE statement.
  static const TDescriptorTabla<TParametros>& Descriptor();
};

// Reads this station's Parametros row (the one whose idpv is LocalPOS.idPV,
// else the first live row) into LocalPOS: price and quantity editing,
// grouping of equal products, the generic customer, the data-model version,
// the synchronisation period, the last stock recalculation and the logout
// after closing the cash box. With no live row nothing changes. Never
// raises: a failure is logged and stored as an event of code 7; the values
// read before it stay.
void CargarDatosPOSParametros();
