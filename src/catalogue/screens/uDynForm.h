#pragma once
// The record editor TfrmDynForm: a modal window built every time from a
// caller's definition lines (catalogue/uDefinicionFormulario.h) over one row
// of the caller's data set. The logic of the opening, the checks and the
// copy back is TEditorRegistro (catalogue/uEditorRegistro.h); this form
// builds, places and binds the controls, runs the validations, the two price
// calculations, the tax-condition rule and the taxpayer lookup, and asks
// and tells through Mensaje.
//
// Calling pattern: create, build the list, optionally show
// GetBotonPrincipal() ("ELIMINAR"), EditarRegistro, store the row when it
// returns true, free the form. Main thread only.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/uDefinicionFormulario.h"
#include "catalogue/uEditorRegistro.h"
#include "catalogue/uPadronContribuyentes.h"
#include "platform/TkbmMemTable.h"
#include "ui/uFormRegistro.h"
#include "ui/uKestrovaLiteBarras.h"

class QComboBox;
class QTableWidget;
class TBotonSVG;

class TfrmDynForm : public TfrmRegistro {
  Q_OBJECT

 public:
  explicit TfrmDynForm(QWidget* owner = nullptr);
  ~TfrmDynForm() override;

  QToolButton* btnPopup;
  TEditorRegistro Editor;
  TkbmMemTable Estructura;  // the local table's columns (maximum lengths)

  // The themed message box (MessageDlg); tests answer it.
  std::function<int(const std::string& caption, const std::string& mensaje, uint8_t tipo, uint8_t botones)> Mensaje;
  // The toolkit's plain box of the taxpayer lookup's error.
  std::function<void(const std::string& mensaje)> AvisoPlano;
  // The taxpayer registry asked by the lookup.
  TConsultaPadron Padron;
  // Whether repeated codes are refused (NoRepetirCodigos); read at saving.
  std::function<bool()> NoRepetirCodigos;

  // Opens the window on the row (mode 0 new, 1 the current row); true when
  // the user saved, the caller's data set then holding the saved row.
  bool EditarRegistro(int modo, TDataSet* datos, std::vector<std::string>& definicion, const std::string& tabla,
                      const std::string& columnaClave);
  // The opening without the modal show (steps 1 to 7 but the show): tests
  // and the screens drawing show the form themselves, then call Terminar.
  void Preparar(int modo, TDataSet* datos, const std::vector<std::string>& definicion, const std::string& tabla,
                const std::string& columnaClave);
  // Step 8 after the modal loop ended with `resultado`.
  bool Terminar(int resultado);
  TBotonSVG* GetBotonPrincipal() const;

  // A built control by name ("edt", "cb", "dblookupcombobox", "lbl" + column
  // in lower case), or nullptr.
  QWidget* Control(const std::string& nombre) const;
  bool EsRojo(const QLineEdit* e) const;
  bool EsRequerido(const QWidget* w) const;

 public slots:
  void actGrabarExecute();
  void actCancelarExecute();
  void btnEliminarClick();
  void btnPopupClick();
  void swFavoritoChange();

 protected:
  void FormShow() override;
  void reject() override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  struct TEnlace;
  void Construir(const std::vector<std::string>& definicion);
  void ConstruirLinea(const std::string& linea);
  void ConstruirControl(const TFormDef& d);
  void Decoracion(const TFormDef& d);
  void AgregarColumnaGrilla(const std::string& linea);
  void Colocar(const TFormDef& d, QWidget* control, QLabel* etiqueta, bool lookup);
  QLabel* Etiqueta(const TFormDef& d, const std::string& columna, bool requerido);
  void Registrar(QWidget* w);
  void MarcarRojo(QLineEdit* e, bool rojo);
  void Refrescar(const std::string& columna);
  void EscribirNumero(const std::string& columna, const std::string& texto);
  bool Editando() const;
  void ValidarCUIT(QLineEdit* e);
  void AvisarValor0(QLineEdit* e, const std::string& columna);
  void CalcularMargen();
  void CalcularPrecio(QLineEdit* cambiado);
  void BuscarContribuyente();
  void AplicarReglaCondicion(const std::string& condicion);
  double LeerEdit(const char* nombre) const;
  void MostrarNumero(const char* nombre, double valor);
  void Ajustar();

  TColocacion colocacion_;
  std::vector<QPointer<QWidget>> orden_;  // the built widgets in creation order
  std::map<std::string, std::vector<std::function<void()>>> refrescos_;  // column (lower case) -> control refresh
  std::vector<std::unique_ptr<TkbmMemTable>> lookups_;
  QTableWidget* ultimaGrilla_ = nullptr;
  std::string columnaFavorito_;
  std::string nombreIdFiscal_;
};

// The definition of the deletion reasons: the title, the header caption, a
// new id and the company preset, one edit for "sMotivo".
std::vector<std::string> DefinicionMotivoEliminacion(bool nuevo);
// The editor with the deletion reasons' definition over the caller's table
// MotivosEliminacion (key sMotivo): mode 0 a new reason, mode 1 the current
// one with "ELIMINAR" shown. True when saved (the caller stores the row).
bool EditarMotivoEliminacion(TDataSet& motivos, bool nuevo, QWidget* owner);
