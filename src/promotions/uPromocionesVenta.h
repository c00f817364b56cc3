#pragma once
// The promotions engine bound to one sale in progress: what the sale's
// AplicarPromociones hook runs. Each pass takes the promotions of the
// window's in-memory table Promociones as they are now (a synchronisation
// may have changed them; while its rows are not changed, the promotions
// read for the last pass serve again), the sale's table, price list,
// customer and checkout state, and runs
// TMotorPromociones::AplicarPromociones with the sale's
// AplicandoPromociones set, so product entry and the line handlers stay
// quiet meanwhile. Main thread only.
//
// The customer promotion of an affiliate's sale weighs the payment lines
// of the collection screen (ListaTarjetas, sale/uTarjetas.h): every pass
// takes them as they are then, with the affiliate code CodigoAfiliado gives.
//
// Failures: a promotions table that cannot be read leaves the previous
// promotions in force and raises with the reason; an error of the pass
// itself passes on as the engine raises it.
#include <functional>
#include <memory>
#include <string>

class TDataSet;
struct TContextoPromociones;
class TMotorPromociones;
class TVentaEnCurso;

class TPromocionesVenta {
 public:
  // `promociones` is the in-memory copy of Promociones (nullptr: read the
  // local table on every pass); `clientes` the customers positioned on the
  // sale's customer (nullptr: no customer). All outlive this object.
  TPromocionesVenta(TVentaEnCurso& venta, TDataSet* promociones, TDataSet* clientes);
  ~TPromocionesVenta();

  TPromocionesVenta(const TPromocionesVenta&) = delete;
  TPromocionesVenta& operator=(const TPromocionesVenta&) = delete;

  TVentaEnCurso& Venta() { return venta_; }
  TMotorPromociones& Motor();
  // What the last pass read of the sale.
  const TContextoPromociones& Contexto() const;

  // The affiliate code of the sale at the mutual-credit service. Empty
  // function or text: no affiliate.
  std::function<std::string()> CodigoAfiliado;

  // One whole pass over the sale.
  void AplicarPromociones();
  // The sale was cleared: the payment-medium state of the engine back to
  // its start.
  void LimpiarVenta();
  // Whether the best customer promotion (kind 0) valid now exists for the
  // sale's customer (ObtenerMejorPromocionTipo0).
  bool HayPromocionCliente();
  // The customer promotion's factor back to 1 and its amount to 0.
  void ReiniciarPromocionCliente();

 private:
  // The engine and what it reads, kept apart so this header does not bring
  // the engine's types into its users.
  struct Estado;
  void PrepararContexto();

  TVentaEnCurso& venta_;
  TDataSet* promociones_;
  TDataSet* clientes_;
  std::unique_ptr<Estado> e_;
};
