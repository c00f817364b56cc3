#pragma once
// The promotion list (TfrmListPromociones, "Listado de Promociones"): the
// list pattern over ConsultaListPromociones (catalogue/uListPromociones.h)
// with the kind, "Mostrar solamente activas" and "Mostrar solamente
// vigentes" (the promotions valid now) filters, and the promotion editor
// (TfrmNuevaPromocion) for a new or the current promotion. "Nueva" needs
// INSERT and "Editar" UPDATE on "Promociones".
#include <string>

#include "catalogue/screens/uFormListaMaestra.h"
#include "catalogue/uListPromociones.h"

class QComboBox;

extern std::string CampoFiltroListPromociones;

class TfrmListPromociones : public TfrmListaMaestra {
  Q_OBJECT

 public:
  explicit TfrmListPromociones(QWidget* owner = nullptr);

  TkbmMemTable Promociones;
  TkbmMemTable& sqlqyPromociones = Resultado;
  QCheckBox *chkTipo, *chkActivas, *chkVigentes;
  QComboBox* cbTipo;
  QAction *actNuevaPromocion, *actEditarPromocion;
  // Opens the editor on the id ("" new); true when it saved. Default:
  // TfrmNuevaPromocion made, themed, its EsNueva set, CargarPromocion.
  std::function<bool(const std::string& id)> EditarPromocion;

  void MostrarLista() override { MostrarPromociones(); }
  void MostrarPromociones();
  void AcomodarInterfazAlOperador();
  void actNuevaPromocionExecute();
  void actEditarPromocionExecute();
  void bbtnExportarClick();
  TFiltrosPromociones EstadoFiltros() const;

 protected:
  void FormShow() override;
};

int AbrirListPromociones(QWidget* owner);
