// The login's dialogs: the supervisor login on the local operator table,
// the password change against the cloud stand-in, and the point-of-sale
// choice of the first start.
#include <QComboBox>

#include "core/globales.h"
#include "core/uArchivoConfiguracion.h"
#include "core/uContextoPOS.h"
#include "data/uConexion.h"
#include "entities/company/uOperadores.h"
#include "platform/TkbmMemTable.h"
#include "shell/ShellPrueba.h"
#include "shell/uChangePass.h"
#include "shell/uLoginPermisos.h"
#include "shell/uSeleccionarPV.h"
#include "support/DialogosPrueba.h"
#include "sync/uEnlacesSincro.h"
#include "ui/uMessageDlg.h"

namespace {

// Fixture that points the session at a copied demo company and adds an inactive operator, so that
// the cases can be refused for separate reasons: wrong password, inactive user, unknown name, or
// an account other than the current one.
class Supervisor : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    CopiarEmpresaDemo();
    // The session of the logged-in operator: the demo account.
    CuentaActual = "demo";
    dmConnection.ArchivoBaseDatos = ObtenerDirectorioApp() + "demo";
    // The dialog opens with this user already typed in, which the first check of the next test
    // relies on.
    LocalPOS.lastuser = "admin@demo";
    // An inactive operator beside the demo's admin.
    Sql("CREATE TEMP TABLE otro AS SELECT * FROM Operadores WHERE sOperador = 'admin'; "
        "UPDATE otro SET id = 'op-2', sOperador = 'baja', bActivo = 'F', sClave = '" +
        DigestoClave("baja") + "'; INSERT INTO Operadores SELECT * FROM otro;");
  }
};

// The check is called directly instead of through the button, so one form serves all the cases and
// the dialog's result plays no part.
TEST_F(Supervisor, SoloUnOperadorActivoDeLaCuentaActualConSuClave) {
  TfrmLoginPermisos f;
  EXPECT_EQ(f.edtUsuario->text(), "admin@demo");
  struct Caso {
    const char* usuario;
    const char* clave;
    bool aceptado;
    const char* error;
  };
  // "admin@DEMO" passes while the password "Admin" fails: the account is compared without regard
  // to case, the password with it. The name with quotes has to end as an unknown user, which shows
  // that quotes in the entry are matched as text. A user without an @ gets the same answer as one
  // of another account.
  const Caso casos[] = {
      {"admin@demo", "admin", true, ""},
      {"admin@DEMO", "admin", true, ""},
      {"admin@demo", "Admin", false, "Password incorrecto."},
      {"baja@demo", "baja", false, "El usuario está inactivo."},
      {"nadie@demo", "admin", false, "No se puede validar el usuario. Revise el nombre de usuario ingresado."},
      {"admin' OR '1'='1@demo", "admin", false,
       "No se puede validar el usuario. Revise el nombre de usuario ingresado."},
      // Another account's operator proves nothing here, even with a database.
      {"admin@otra", "admin", false, "Ingrese el usuario con la cuenta actual (usuario@demo)."},
      {"admin", "admin", false, "Ingrese el usuario con la cuenta actual (usuario@demo)."},
  };
  for (const Caso& c : casos) {
    // Starts with a text in it, so the accepted cases prove that the method empties it; an empty
    // start would hide a method that leaves it untouched.
    std::string error = "previo";
    EXPECT_EQ(f.VerificoOperadorLocal(c.usuario, c.clave, error), c.aceptado) << c.usuario;
    EXPECT_EQ(error, c.error) << c.usuario;
  }
}

// The deleted operator counts as unknown, not as a wrong password. For "cajero" the password
// "vieja" is refused and "nueva" accepted, so an older row of the same name must not answer.
TEST_F(Supervisor, SoloLaFilaVivaMasNuevaYSinReleerLaConfiguracion) {
  Sql(SqlOperadoresRecreados());
  // Values of the session that the settings file does not hold yet (the
  // settings form accepted them, the offline mode was turned on).
  ASSERT_TRUE(TArchivoConfiguracion().GuardarConfig());
  // Set after the save, so the file still holds the earlier values. A login that loaded the
  // settings again would overwrite these two and fail the last checks.
  LocalPOS.offline = true;
  LocalPOS.AnchoLineaImpresora = 57;
  TfrmLoginPermisos f;
  const struct {
    const char *usuario, *clave, *error;
  } casos[] = {
      {"borrado@demo", "borrado", "No se puede validar el usuario. Revise el nombre de usuario ingresado."},
      {"cajero@demo", "vieja", "Password incorrecto."},
      {"cajero@demo", "nueva", ""},
  };
  for (const auto& c : casos) {
    std::string error;
    // An empty expected error stands for an accepted login, so the table needs no separate flag.
    EXPECT_EQ(f.VerificoOperadorLocal(c.usuario, c.clave, error), *c.error == '\0') << c.usuario << " " << c.clave;
    EXPECT_EQ(error, c.error);
  }
  EXPECT_TRUE(LocalPOS.offline);
  EXPECT_EQ(LocalPOS.AnchoLineaImpresora, 57);
}

TEST_F(Supervisor, EsperaEntreFallosYLaCruzDevuelveDos) {
  TfrmLoginPermisos f;
  std::vector<int32_t> esperas;
  std::vector<std::function<void()>> finales;
  // Replaces the timer: the wait is only recorded and its ending kept, so the test decides when
  // the time is up and no real seconds pass.
  f.Espera->Temporizador = [&](int32_t ms, std::function<void()> fin) {
    esperas.push_back(ms);
    finales.push_back(std::move(fin));
  };
  f.edtPassword->setText("mala");
  f.btnEntrarClick();
  EXPECT_TRUE(AlgunaCaja("Permisos|Password incorrecto."));
  EXPECT_FALSE(f.btnEntrar->isEnabled());
  f.btnEntrarClick();  // ignored while waiting
  EXPECT_EQ(esperas.size(), 1u);
  // Calling the kept function plays the end of the wait, which is what enables the button again.
  finales.back()();
  EXPECT_TRUE(f.btnEntrar->isEnabled());
  f.btnEntrarClick();
  finales.back()();
  // Two failures give two waits, 2000 ms and then the double, 4000 ms. The click made during the
  // first wait added none.
  EXPECT_EQ(esperas, (std::vector<int32_t>{2000, 4000}));
  EXPECT_EQ(f.result(), 0);
  f.edtPassword->setText("admin");
  f.btnEntrarClick();
  EXPECT_EQ(f.result(), 1);

  // A fresh form, because f already holds its result. Closing the window gives 2, which a caller
  // can tell from the 1 of an accepted login and the 0 of a dialog still undecided.
  TfrmLoginPermisos g;
  g.show();
  g.close();
  EXPECT_EQ(g.result(), 2);
}

// ---------------------------------------------------------------------------

class CambioClave : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    nube_ = std::make_unique<NubePrueba>();
    nube_->ApuntarLocalPOS();
    LocalPOS.sEMail = "admin@demo.com";
    LocalPOS.TokenAPI = "token-de-la-sesion";
  }
  // Sets the three entries through their inner Edit: the current password, the new one and its
  // repetition, in that order.
  void Llenar(TfrmChangePass& f, const char* a, const char* n, const char* r) {
    f.edtOldPassword->Edit->setText(a);
    f.edtNewPassword->Edit->setText(n);
    f.edtNewPassword2->Edit->setText(r);
  }
  // The body that counts as success. The refused one below has the same shape and differs only in
  // its two numbers, 0 instead of 1.
  static constexpr const char* kExito = R"({"passwordChange":{"affectedRows":1,"count":1,"rows":[]}})";
};

TEST_F(CambioClave, LineasDeLosDatosIncompletos) {
  struct Caso {
    const char *a, *n, *r, *lineas;
  };
  // Blanks count as empty, so three spaces give the same lines as no text. Two blank entries are
  // equal and add no line about a mismatch, while "Abc" against "abc" does, as case matters.
  const Caso casos[] = {
      {"", "", "", "- Contraseña Actual\n- Contraseña Nueva\n- Repetir Contraseña\n"},
      {"x", "   ", "   ", "- Contraseña Nueva\n- Repetir Contraseña\n"},
      {"x", "Abc", "abc", "- La Contraseña nueva no coincide con su segundo ingreso.\n"},
  };
  for (const Caso& c : casos) {
    // The boxes belong to the fixture and would add up over the cases; the check for exactly one
    // needs an empty list.
    cajas_.clear();
    TfrmChangePass f;
    Llenar(f, c.a, c.n, c.r);
    EXPECT_FALSE(f.DatosCompletos());
    ASSERT_EQ(cajas_.size(), 1u);
    EXPECT_EQ(cajas_[0], std::string("Información: |Verifique los datos ingresados\n") + c.lineas);
  }
  // DatosCompletos looks at the entries only: after all three cases the cloud has received no
  // change.
  EXPECT_TRUE(nube_->Peticiones("*", "updatePassword").empty());
}

TEST_F(CambioClave, SoloLaRespuestaExactaEsExito) {
  struct Caso {
    int estado;
    std::string cuerpo;
    const char* mensaje;  // empty: success
  };
  // Status 200 is not enough: with no affected row the change counts as failed and the form gives
  // its own text. With status 500 the message inside the body is passed on behind a prefix.
  const Caso casos[] = {
      {200, R"({"passwordChange":{"affectedRows":0,"count":0,"rows":[]}})",
       "No se pudo realizar el cambio intente nuevamente"},
      {500, R"({"error":{"message":"base caida"}})", "Error en el servidor: base caida"},
      {200, kExito, ""},
  };
  for (const Caso& c : casos) {
    cajas_.clear();
    // Set again in each case, because a success replaces it with the new password.
    LocalPOS.lastpass = "admin";
    TfrmChangePass f;
    Llenar(f, "admin", "nueva", "nueva");
    nube_->Responder("*", "updatePassword", c.estado, c.cuerpo);
    // The stand-in keeps the old password: the new login is answered here.
    nube_->Responder("POST", "Users/login", 200, R"({"id":"token-nuevo","ttl":7200,"userId":1})");
    f.actGrabarExecute();
    if (*c.mensaje == '\0') {
      // A success also renews the session: the form logs in again with the new password, so the
      // stored password and the token both have to be the new ones, and no box appears.
      EXPECT_EQ(f.result(), 1);
      EXPECT_EQ(LocalPOS.lastpass, "nueva");
      EXPECT_EQ(LocalPOS.TokenAPI.Get(), "token-nuevo");
      EXPECT_TRUE(cajas_.empty());
    } else {
      EXPECT_EQ(f.result(), 0) << c.mensaje;
      EXPECT_TRUE(AlgunaCaja(std::string("Información: |Ocurrio el siguiente error: \n") + c.mensaje)) << c.mensaje;
      // The entries keep their text for another attempt.
      EXPECT_EQ(f.edtNewPassword->Edit->text(), "nueva");
      EXPECT_EQ(LocalPOS.lastpass, "admin");
    }
  }
}

TEST_F(CambioClave, SiElNuevoLoginFallaVuelveAlLoginSinTerminar) {
  TfrmChangePass f;
  Llenar(f, "admin", "nueva", "nueva");
  // The change itself goes through and only the login after it is refused, so from here on the new
  // password is the valid one.
  nube_->Responder("*", "updatePassword", 200, kExito);
  nube_->Responder("POST", "Users/login", 401, R"({"error":{"message":"login failed","code":"LOGIN_FAILED"}})", 6);
  f.actGrabarExecute();
  // Two logins were tried; the program is still here, back to the login.
  EXPECT_EQ(nube_->Peticiones("POST", "Users/login").size(), 2u);
  // A result of its own, so that the caller can tell "go back to the login" from the plain success
  // of 1.
  EXPECT_EQ(f.result(), kResultadoVolverAlLogin);
  EXPECT_EQ(LocalPOS.TokenAPI.Get(), "login failed");
  EXPECT_EQ(LocalPOS.lastpass, "nueva");
  EXPECT_TRUE(AlgunaCaja("Inicie sesión nuevamente"));
}

// ---------------------------------------------------------------------------

class PuntoDeVenta : public ShellPrueba {
 protected:
  void SetUp() override {
    ShellPrueba::SetUp();
    pv_.AddFieldDef("IDSUCURSAL", TFieldType::ftInteger);
    pv_.AddFieldDef("idPV", TFieldType::ftInteger);
    pv_.AddFieldDef("sDescripcion", TFieldType::ftString, 100);
    pv_.CreateTable();
    // Points 3 and 4 share the description "Caja", so only their position in the list separates
    // them for the user.
    pv_.AppendRecord({TValor::Entero(1), TValor::Entero(3), TValor::Texto("Caja")});
    pv_.AppendRecord({TValor::Entero(1), TValor::Entero(4), TValor::Texto("Caja")});
    pv_.AppendRecord({TValor::Entero(2), TValor::Entero(7), TValor::Texto("Salón")});
    // Leaves the cursor on the last row, number 7. The dialog has to move it to return 3; starting
    // on the first row, that check would pass without any move.
    pv_.Last();
  }
  TkbmMemTable pv_;
};

TEST_F(PuntoDeVenta, LaPrimeraQuedaElegidaYOkDevuelveSuPunto) {
  QStringList entradas;
  // Registered before the call, because SelectorPuntoDeVenta returns only when the dialog has
  // closed; the function runs while it is open.
  AlAbrirseDialogo([&](QDialog& d) {
    auto& f = static_cast<TfrmSeleccionarPV&>(d);
    for (int i = 0; i < f.dblcbPuntosVenta->count(); ++i) entradas << f.dblcbPuntosVenta->itemText(i);
    EXPECT_EQ(f.dblcbPuntosVenta->currentIndex(), 0);
    Tecla(d, Qt::Key_F10);
  });
  ASSERT_TRUE(EnlacesSincro.SelectorPuntoDeVenta(pv_));
  EXPECT_EQ(entradas, QStringList({"Caja", "Caja", "Salón"}));
  // The return value tells only whether a choice was made. Which one it was is read from the
  // table's cursor, left on the chosen row.
  EXPECT_EQ(pv_.FieldByName("idPV").AsInteger(), 3);

  // Two entries with one description are told apart by their number.
  AlAbrirseDialogo([](QDialog& d) {
    auto& f = static_cast<TfrmSeleccionarPV&>(d);
    f.dblcbPuntosVenta->setCurrentIndex(1);
    // The handler of the choice is called by hand after the index is set. Index 1 is the second
    // "Caja", number 4.
    f.dblcbPuntosVentaSelect();
    Tecla(d, Qt::Key_Return);
  });
  ASSERT_TRUE(EnlacesSincro.SelectorPuntoDeVenta(pv_));
  EXPECT_EQ(pv_.FieldByName("idPV").AsInteger(), 4);

  AlAbrirseDialogo([](QDialog& d) { Tecla(d, Qt::Key_Escape); });
  EXPECT_FALSE(EnlacesSincro.SelectorPuntoDeVenta(pv_));
}

}  // namespace
