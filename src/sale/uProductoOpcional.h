#pragma once
// The option and add-on entries of a sale line and the record of a
// promotion that spans several lines.
//
// TProductoOpcional is one option (kept in the line's Opcionales) or add-on
// (Adicionales) chosen for a line; an entry may carry its own options and
// add-ons. A withdrawn entry (bEliminar) stays in its list and every reader
// skips it. TPromocionMultiRenglon is filled by the promotions engine: it
// gathers the matching lines (not owned) and CalcularAplicaciones derives
// how many times the promotion applies.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Currency.h"

class TRengVentas;

class TProductoOpcional {
 public:
  TProductoOpcional(std::string Nombre, std::string idProducto, std::string idProductoTablaProductos,
                    std::string TipoProducto, double Cantidad, std::string TextoAdicional, std::string Familia,
                    std::string AgruparPor, int32_t CantMinima, int32_t CantMaxima);
  // The working copy the line editor keeps: a new entry from the source's
  // data (no nested entries, TextoAdicional empty, the flags as constructed).
  static std::unique_ptr<TProductoOpcional> Copiar(const TProductoOpcional& origen);

  std::vector<std::unique_ptr<TProductoOpcional>> Adicionales;
  std::vector<std::unique_ptr<TProductoOpcional>> Opcionales;
  bool CantidadEditable = false;
  bool bEsFraccionado = false;
  std::string idProducto;
  std::string idProductoTablaProductos;
  int32_t CantMaxima = 0;
  int32_t CantMinima = 0;
  std::string AgruparPor;
  std::string Familia;
  std::string Nombre;
  std::string TextoAdicional;
  std::string TipoProducto;

  bool bEliminar() const { return eliminar_; }
  void SetbEliminar(bool v) { eliminar_ = v; }
  int32_t iOrden() const { return orden_; }
  void SetiOrden(int32_t v) { orden_ = v; }
  // Units chosen; a new value is taken only while CantidadEditable.
  double Cantidad() const { return cantidad_; }
  void SetCantidad(double v) {
    if (v != cantidad_ && CantidadEditable) cantidad_ = v;
  }

 private:
  bool eliminar_ = false;
  int32_t orden_ = 0;
  double cantidad_ = 0;
};

class TPromocionMultiRenglon {
 public:
  int32_t TipoReferencia = 0;
  std::string Referencia;
  std::string idPromocion;
  std::string Descripcion;
  std::string LeyendaTicket;
  std::string MediosPago;
  int32_t CantidadRequerida = 0;
  Currency MontoBonificacion;
  Currency PorcentajeBonificacion;
  bool AplicaSobreElPrecio = false;
  int32_t CantidadAcumulada = 0;
  int32_t Veces = 0;
  int32_t UnidadesBonificadas = 0;
  Currency MontoTotal;
  Currency MontoPorUnidad;
  std::vector<TRengVentas*> Lineas;  // not owned

  // Adds the whole units of a matching line to CantidadAcumulada.
  void AcumularUnidades(Currency cantidad);
  // Veces, UnidadesBonificadas and, with a fixed amount, MontoTotal and
  // MontoPorUnidad. False when the record is to be discarded
  // (CantidadRequerida below 1, or fewer units than required).
  bool CalcularAplicaciones();
};
