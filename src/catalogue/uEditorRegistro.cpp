/*
 * Runs one record edit against an in-memory working copy and later writes the result back. Abrir
 * has to come first, because the later calls rely on the mode, the caller's data set and the open
 * row it leaves in Copia. ClaveDuplicada and EsUltimaFamilia only answer questions, Confirmar
 * posts the working row, and CopiarAlLlamador then carries it to the caller. Columns travel by
 * name in both directions, so the two data sets need not share a layout.
 */
#include "catalogue/uEditorRegistro.h"

#include "catalogue/uCondicionesLista.h"
#include "catalogue/uDefinicionFormulario.h"
#include "core/globales.h"
#include "core/uFormatosNumeros.h"
#include "data/uConsultas.h"

std::string MensajeCodigoDuplicado(const std::string& clave) {
  return "Código '" + clave + "' duplicado en la tabla de datos, por favor ingrese otro.";
}

// The first edit with a problem decides the message, and within one edit an empty required value
// is reported before a red one. A red edit followed by an empty required one therefore gives the
// red message.
std::optional<std::string> RevisarEditsDyn(const std::vector<TEstadoEditDyn>& edits) {
  for (const TEstadoEditDyn& e : edits) {
    if (e.Requerido && e.Vacio) return std::string(kMsgRequeridoDyn);
    if (e.Rojo) return std::string(kMsgRojoDyn);
  }
  return std::nullopt;
}

namespace {

// The caller's current row copied into the working copy's current row by
// same-named columns; values that do not convert stay empty.
void CopiarFila(const TDataSet& origen, TDataSet& destino) {
  // The destination's columns drive the loop: columns found only in the source are ignored, and
  // columns the source lacks keep what they hold.
  for (int i = 0; i < destino.FieldCount(); ++i) {
    TField& d = destino.Fields(i);
    const TField* o = origen.FindField(d.FieldName());
    if (o == nullptr) continue;
    try {
      d.SetValue(o->Value());
    } catch (const std::exception&) {
      d.Clear();
    }
  }
}

std::string Texto(const TDataSet& d, const char* campo) {
  const TField* f = d.FindField(campo);
  return f != nullptr ? f->AsString() : "";
}

}  // namespace

void TEditorRegistro::Abrir(int modo, TDataSet* datos, const std::vector<std::string>& definicion,
                            const std::string& tabla, const std::string& columnaClave) {
  // 1.
  HayInfoRegistro = false;
  if (modo == 1 && datos != nullptr) {
    HayInfoRegistro = true;
    // One missing column is enough to turn the flag off, yet the texts are still read below and a
    // missing column reads as "".
    for (const char* c : {"sOperadorCreacion", "sOperadorModificacion", "fCreacion", "fModificacion"})
      HayInfoRegistro = HayInfoRegistro && datos->FindField(c) != nullptr;
    OperadorCreacion = Texto(*datos, "sOperadorCreacion");
    OperadorModificacion = Texto(*datos, "sOperadorModificacion");
    FechaCreacion = Texto(*datos, "fCreacion");
    FechaModificacion = Texto(*datos, "fModificacion");
  }
  // 3.
  Llamador = datos;
  Modo = modo;
  Tabla = tabla;
  ColumnaClave = columnaClave;
  Cambiado = EliminacionPendiente = false;
  // 4.
  Copia.Close();
  Copia.FieldDefs().clear();
  if (datos != nullptr) {
    for (const TFieldDef& d : datos->FieldDefs()) {
      // Memos become plain strings as well, and both get the width of 256; other types keep their
      // declared size.
      const bool texto = d.DataType == TFieldType::ftString || d.DataType == TFieldType::ftMemo;
      Copia.AddFieldDef(d.Name, texto ? TFieldType::ftString : d.DataType, texto ? 256 : d.Size, d.Required);
    }
    Copia.CreateTable();
    Copia.Open();
    if (datos->Active()) Copia.LoadFromDataSet(*datos, false);
  }
  const bool conFilaDelLlamador = modo == 1 && datos != nullptr && datos->Active() && !datos->IsEmpty();
  auto anexarCopia = [&] {
    Copia.Append();
    CopiarFila(*datos, Copia);
    Copia.Post();
  };
  if (conFilaDelLlamador) anexarCopia();
  // 5.
  if (AplicarTableDefs(definicion, Copia)) {
    Copia.CreateTable();
    // The new columns start with no rows; an edit still works on the
    // caller's row.
    Copia.Open();
    if (conFilaDelLlamador) anexarCopia();
  }
  // Still closed at this point means there was neither a caller data set nor a "TableDef" line.
  if (!Copia.Active()) {
    Copia.CreateTable();
    Copia.Open();
  }
  if (modo == 1 && !Copia.IsEmpty()) {
    // The copy of the caller's row was appended after the loaded rows, so the last row is the one
    // to edit.
    Copia.Last();
    Copia.Edit();
  } else {
    Copia.Append();
  }
}

void TEditorRegistro::AplicarDefecto(const std::string& columna, const std::string& valor) {
  if (!EsNuevo()) return;
  TField* f = Copia.FindField(columna);
  if (f == nullptr) return;
  try {
    f->SetAsString(valor);
  } catch (const std::exception& e) {
    LogDebug("TfrmDynForm: valor por defecto de " + columna + " ignorado: " + e.what());
  }
}

std::optional<std::string> TEditorRegistro::ClaveDuplicada(bool noRepetirCodigos) const {
  if (!noRepetirCodigos || ColumnaClave.empty() || Llamador == nullptr || !Llamador->Active()) return std::nullopt;
  const TField* clave = Copia.FindField(ColumnaClave);
  const int columna = Llamador->IndiceCampo(ColumnaClave);
  if (clave == nullptr || columna < 0) return std::nullopt;
  const int columnaId = Llamador->IndiceCampo("id");
  const TField* idActual = Llamador->FindField("id");
  const std::string id = Modo == 1 && idActual != nullptr ? idActual->AsString() : "";
  // Both keys pass through the same conversion, so the comparison is between texts: an integer 12
  // equals the text "12". Nulls and other kinds become "", so two empty keys count as equal.
  auto texto = [](const TValor& v) -> std::string {
    if (v.tipo() == TValor::Tipo::Texto) return std::string(v.texto());
    if (v.tipo() == TValor::Tipo::Entero) return std::to_string(v.entero());
    if (v.tipo() == TValor::Tipo::Real) return RealATextoPunto(v.real(), 4);
    return "";
  };
  const std::string valor = texto(clave->Value());
  for (int fila = 0; fila < Llamador->RecordCount(); ++fila) {
    const std::string t = texto(Llamador->ValorEn(fila, columna));
    if (t != valor) continue;
    if (Modo != 1) return MensajeCodigoDuplicado(valor);
    // The row with the same id is the record being edited and does not count. Without an id column
    // both sides are "", so an edit finds no duplicate.
    const std::string otro = columnaId >= 0 ? texto(Llamador->ValorEn(fila, columnaId)) : "";
    if (otro != id) return MensajeCodigoDuplicado(valor);
  }
  return std::nullopt;
}

void TEditorRegistro::Confirmar() {
  if (EliminacionPendiente) {
    // The time is taken once, so both columns receive the same moment. The stamp must precede
    // Post, while the row can still be written.
    const std::string ahora = Reloj ? Reloj() : AhoraISO();
    for (const char* c : {"DeletedOn", "UpdatedOn"})
      if (TField* f = Copia.FindField(c)) f->SetAsString(ahora);
  }
  EliminacionPendiente = false;
  if (Copia.State() == TDataSetState::dsEdit || Copia.State() == TDataSetState::dsInsert) Copia.Post();
  Cambiado = false;
}

void TEditorRegistro::Descartar() {
  if (Copia.State() == TDataSetState::dsEdit || Copia.State() == TDataSetState::dsInsert) Copia.Cancel();
}

bool TEditorRegistro::EsUltimaFamilia() const {
  if (Tabla != "Familias") return false;
  const int vivas = ObtenerValorTablaInt("Count(1)", "Familias", "DeletedOn IS NULL");
  // A count equal to kSinValorEntero answers false, so it does not block the deletion.
  return vivas != kSinValorEntero && vivas <= 1;
}

void TEditorRegistro::CopiarAlLlamador() {
  if (Llamador == nullptr) return;
  if (!Llamador->Active()) Llamador->Open();
  // An edit relies on the caller's cursor still being on the row that Abrir copied. An empty
  // caller gets an appended row even in mode 1.
  if (Modo == 1 && !Llamador->IsEmpty())
    Llamador->Edit();
  else
    Llamador->Append();
  CopiarFila(Copia, *Llamador);
  Llamador->Post();
}
