// The line comment dialog driven offscreen: typed and picked comments, the
// keys that accept and cancel, and what the caller gets back.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>

#include <string>
#include <vector>

#include "orders/screens/urengcomentarios.h"
#include "sale/uAccesoRapido.h"
#include "support/AplicacionPrueba.h"
#include "support/DialogosPrueba.h"

namespace {

// Replaces the ElegirComentario hook with one that hands out picks_ in order, so the pick button
// gives a known comment without its own screen.
class RengComentarios : public testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<AplicacionPrueba<QApplication>>();
    EnlacesAccesoRapido.ElegirComentario = [this](std::string& c) {
      // An empty list answers false and leaves c alone, as when nothing is picked.
      if (picks_.empty()) return false;
      c = picks_.front();
      picks_.erase(picks_.begin());
      return true;
    };
  }
  void TearDown() override {
    // The hook holds this fixture's pointer, so it must not outlive it.
    EnlacesAccesoRapido.ElegirComentario = nullptr;
    app_.reset();
  }
  // Runs the dialog on `comentario` with `paso` done inside it.
  bool Editar(std::string& comentario, std::function<void(TfrmRengComentarios&)> paso) {
    // Set before the call, because EditarComentarioRenglon returns only once the dialog has
    // closed; paso therefore has to end by closing it.
    AlAbrirseDialogo([paso](QDialog& d) {
      auto* f = qobject_cast<TfrmRengComentarios*>(&d);
      // A fatal assertion leaves only this lambda, not the test; paso is then not run on a null
      // pointer.
      ASSERT_NE(f, nullptr);
      paso(*f);
    });
    return EditarComentarioRenglon("Comentario de Item", "Ingrese un comentario para el Item:", comentario);
  }
  std::unique_ptr<AplicacionPrueba<QApplication>> app_;
  std::vector<std::string> picks_;
};

TEST_F(RengComentarios, ElComentarioEscritoYElElegidoSeUnenConComa) {
  picks_ = {"bien cocido"};
  std::string c;
  std::string titulo, cabecera;
  EXPECT_TRUE(Editar(c, [&](TfrmRengComentarios& f) {
    titulo = f.windowTitle().toStdString();
    cabecera = f.Header->Caption();
    EXPECT_TRUE(f.Footer->Eliminar->isHidden());
    QTest::keyClicks(f.edtComentario->Edit, "sin sal");
    f.btnImpresorasRed->click();
    EXPECT_EQ(f.edtComentario->Edit->text().toStdString(), "sin sal, bien cocido");
    Tecla(f, Qt::Key_F10);
  }));
  EXPECT_EQ(c, "sin sal, bien cocido");
  EXPECT_EQ(titulo, "Comentario de Item");
  EXPECT_EQ(cabecera, "Ingrese un comentario para el Item:");
  // Into an empty edit the picked comment alone; nothing picked changes
  // nothing.
  picks_ = {"sin hielo"};
  std::string d;
  EXPECT_TRUE(Editar(d, [](TfrmRengComentarios& f) {
    f.btnImpresorasRed->click();
    // picks_ held one entry, so this second press gets false and the text stays "sin hielo" with
    // no comma added.
    f.btnImpresorasRed->click();
    Tecla(f, Qt::Key_Return);
  }));
  EXPECT_EQ(d, "sin hielo");
}

TEST_F(RengComentarios, TeclasYBotones) {
  struct Caso {
    const char* nombre;
    std::function<void(TfrmRengComentarios&)> paso;
    bool aceptado;
    std::string queda;
  };
  const std::vector<Caso> casos = {
      {"Esc cancela", [](TfrmRengComentarios& f) {
         // The typed text is dropped: the caller's string stays "sin sal" because only accepting
         // writes it.
         QTest::keyClicks(f.edtComentario->Edit, " y mas");
         Tecla(f, Qt::Key_Escape);
       }, false, "sin sal"},
      {"CANCELAR cancela", [](TfrmRengComentarios& f) { f.Footer->Cancelar->click(); }, false, "sin sal"},
      {"GUARDAR acepta", [](TfrmRengComentarios& f) { f.Footer->Guardar->click(); }, true, "sin sal"},
      {"Enter acepta", [](TfrmRengComentarios& f) { Tecla(f, Qt::Key_Enter); }, true, "sin sal"},
      {"vaciado guarda vacío", [](TfrmRengComentarios& f) {
         // An emptied edit is still an acceptance: true with "", not a cancel.
         f.edtComentario->Edit->clear();
         Tecla(f, Qt::Key_F10);
       }, true, ""},
  };
  // Each case starts again from "sin sal". GUARDAR and CANCELAR both leave that text, so the
  // returned bool is what tells them apart.
  for (const Caso& c : casos) {
    std::string comentario = "sin sal";
    EXPECT_EQ(Editar(comentario, c.paso), c.aceptado) << c.nombre;
    EXPECT_EQ(comentario, c.queda) << c.nombre;
  }
}

}  // namespace
