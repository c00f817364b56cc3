#pragma once
// What the sale-line editor computes, with no widget: the typed value of
// the quantity, the unit price and the discount, the quick actions, the
// comment, and the option groups and add-ons of the line's product. The
// dialog (sale/screens/uEditarRenglon.h) owns one TEdicionRenglon, turns
// keys and clicks into its calls and shows what it answers; tests drive it
// directly.
//
// Working copies: Preparar copies the line's own option and add-on lists
// into Opcionales and Adicionales, and every "-" or "+" changes only those
// copies. Only Aceptar writes them back into the line (and turns the
// add-ons into sale lines); a cancel leaves the line exactly as it was.
//
// Amounts, quantities and percentages are Currency. Option counts are whole
// numbers (halves to the even number).
//
// Errors: a failed read of the option or add-on rows raises Exception with
// its message; the caller shows it and the editor is not shown.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Currency.h"
#include "sale/uProductoOpcional.h"
#include "sale/uRengVentas.h"

class TVentaEnCurso;

// The no-row marker of the one-value lookups (a missing limit).
inline constexpr int32_t kSinLimiteOpcional = -99999999;

// The money text of the editor: `decimales` decimals (none when 0 or less),
// the integer digits grouped in threes with `miles` when there are four or
// more of them. A `miles` that is missing or equal to `decimal` becomes "."
// when `decimal` is "," and "," otherwise.
std::string FormatearImporte(Currency valor, int decimales, char decimal = ',', char miles = '.');

// One option group of the edited line's product.
class TGrupoOpcional {
 public:
  TGrupoOpcional(std::string nombre, int32_t minima, int32_t maxima, int32_t orden, std::string origen);

  std::string Nombre;
  int32_t CantMinima;  // negative: no least total
  int32_t CantMaxima;  // 0 or less: no greatest total
  std::vector<std::unique_ptr<TProductoOpcional>> Opciones;
  std::vector<TProductoOpcional*> Elegidos;  // not owned
  int32_t Orden;
  std::string Origen;  // "configurado en opcionales" or "heredado del padre"

  int CantidadElegida() const;
  bool EsValido() const;
  bool PuedeAgregar() const;
  // The correction text; empty when there is nothing to correct.
  std::string MensajeError() const;
  // The header of the group's rows ("Salsas (seleccione 2)").
  std::string Encabezado() const;
  // The option of this group with the id, or nullptr.
  TProductoOpcional* Opcion(const std::string& idProducto) const;
};

// One row read for the edited product from Productosextendido.
struct TFilaExtension {
  std::string id, idProducto, idProductoExtendido, sNombre, sAgruparPor, sFamilia, sTipoProducto;
  int32_t iCantMinimaOpcionales = kSinLimiteOpcional, iCantMaximaOpcionales = kSinLimiteOpcional;
  int32_t iOrden = 999;
  double rCantidad = 0;
  bool bEsFraccionado = false;
};

// The option ("O") or add-on ("A") rows of a product from the local
// database, the product id bound. Options by family order and name, add-ons
// by name; extension products without a family are left out.
std::vector<TFilaExtension> CargarFilasExtension(const std::string& idProducto, char tipo);

// One quick-action button.
struct TAccionRapida {
  std::string Caption;
  int32_t Valor100 = 0;  // the value times 100
  bool Visible = true;
};

class TEdicionRenglon {
 public:
  TEdicionRenglon();
  ~TEdicionRenglon();
  TEdicionRenglon(const TEdicionRenglon&) = delete;
  TEdicionRenglon& operator=(const TEdicionRenglon&) = delete;

  // ---- Set by the caller before showing, read after.
  Currency Cantidad, Precio, PorcDescuento;
  // The line's discount cap (its TopDiscount), read as the line reads it:
  // 0 allows no discount, 100 or more leaves it free.
  Currency DescuentoMaximo = Currency::FromInt(100);
  bool EsFraccionado = true;
  bool ModoActualizar = false;
  bool EditarCantidades = false, EditarPrecioUnitario = false;
  std::string IdRenglonEditado, IdProducto, NombreProducto, Comentario;
  int32_t CantMinimaOpcionales = kSinLimiteOpcional, CantMaximaOpcionales = kSinLimiteOpcional;
  int SeccionInicial = 0;
  // The line's own lists; only Aceptar writes into them.
  std::vector<std::unique_ptr<TProductoOpcional>>* OpcionalesLinea = nullptr;
  std::vector<std::unique_ptr<TProductoOpcional>>* AdicionalesLinea = nullptr;
  // The add-on lines of the sale under the edited line: their units count
  // as chosen add-ons of the products the line's list does not hold.
  std::vector<const TRengVentas*> LineasAdicionales;
  // Which section buttons the caller shows (index TSeccionRenglon).
  bool SeccionVisible[6] = {true, true, true, true, false, false};
  // The locale's separators and the company's money decimals.
  char SeparadorDecimal = ',', SeparadorMiles = '.';
  int Decimales = 2;

  // ---- State of the editor.
  TSeccionRenglon Seccion = TSeccionRenglon::srCantidad;
  int TipoDescuento = 0;  // 0 percentage, 1 amount
  std::string TextoIngresado;
  bool IngresoIniciado = false;
  Currency PrecioOriginal;
  std::vector<std::unique_ptr<TGrupoOpcional>> Grupos;                  // in display order
  std::vector<std::unique_ptr<TProductoOpcional>> EntradasAdicionales;  // one per add-on row, by name
  // The working copies of the line's lists.
  std::vector<std::unique_ptr<TProductoOpcional>> Opcionales, Adicionales;

  // Where the rows come from (empty: CargarFilasExtension).
  std::function<std::vector<TFilaExtension>(const std::string& idProducto, char tipo)> LeerFilas;

  // ---- Showing: working copies, PrecioOriginal, groups and add-on rows,
  // the section buttons of options and add-ons, the first section;
  // SeccionInicial back to 0. Raises when the rows cannot be read.
  void Preparar();
  // The quick comments from the comments catalogue (at most eight).
  static std::vector<std::string> CargarComentariosRapidos();

  // ---- Sections.
  void CambiarSeccion(TSeccionRenglon s);
  std::string TituloVentana() const;

  // ---- Typed entry (the keypad and the keyboard); each does nothing
  // outside Cantidad, Precio and Descuento.
  void AgregarDigito(char d);
  void AgregarSeparadorDecimal();
  void BorrarUltimoCaracter();
  void CambiarSigno();
  Currency ObtenerDescuentoMaximo() const;

  // ---- What the title panel shows.
  std::string Titulo() const;
  std::string ValorGrande() const;
  std::string LineaInformacion() const;  // empty: hidden

  // ---- Quick actions, + and -, discount type.
  std::string CaptionAccionesRapidas() const;
  std::vector<TAccionRapida> AccionesRapidas() const;
  void AccionRapida(int32_t valor100);
  void Mas();
  void Menos();
  void CambiarTipoDescuento(int tipo);

  // ---- Comments: the text joined by ", ".
  static std::string AgregarAComentario(const std::string& actual, const std::string& texto);

  // ---- Options and add-ons.
  // The count shown for an option or add-on row.
  int CantidadOpcion(const TProductoOpcional& opcion) const;
  TGrupoOpcional* GrupoDe(const std::string& idProducto) const;
  void CambiarCantidadOpcional(const std::string& idProducto, int paso);
  void CambiarCantidadAdicional(const std::string& idProducto, int paso);
  int CantidadAdicional(const std::string& idProducto) const;
  // The text of the "Opcionales incompletos" box; empty when every group
  // is within its limits.
  std::string ValidarOpcionales() const;
  bool TodosLosGruposValidos() const;

  // ---- Accept: false with the validation text in `error` when a group is
  // outside its limits (nothing written). Otherwise the options are written
  // into the line and, with a sale, the add-on lines are rebuilt; the line's
  // add-on list is empty afterwards.
  bool Aceptar(TVentaEnCurso* venta, std::string& error);
  // Cancel: the working copies back to what the line holds.
  void Cancelar();

  // Each add-on line added by Aceptar (the screen nests its row).
  std::function<void(TRengVentas& adicional)> AlAgregarAdicional;

 private:
  void ReiniciarIngreso();
  void AplicarTextoIngresado();
  Currency TextoANumero(const std::string& texto) const;
  Currency PorcentajeDesdeImporte(Currency importe) const;
  Currency ImporteDesdePorcentaje() const;
  bool SeccionNumerica() const;
  void CopiarDeLinea();
  void AgruparOpcionalesConPrioridad(const std::vector<TFilaExtension>& filas);
  void CargarAdicionales(const std::vector<TFilaExtension>& filas);
  void EscribirOpcionalesEnLinea();
  void ProcesarAdicionales(TVentaEnCurso& venta);
  std::vector<TFilaExtension> Filas(char tipo) const;
};
