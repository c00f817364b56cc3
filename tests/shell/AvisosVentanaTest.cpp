// The notices of the main window's header: when the certificate and backup
// notices are due, what the hourly check queues, and the backup notice's
// click.
#include <QLabel>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/uContextoPOS.h"
#include "core/globales.h"
#include "core/uFormatosFecha.h"
#include "data/uConexion.h"
#include "shell/ServiciosPrueba.h"
#include "shell/uActualizador.h"
#include "support/NubePrueba.h"
#include "shell/enlaces/uEnlacesVentanaPrincipal.h"
#include "shell/ventana/uMainAvisos.h"
#include "ui/uKestrovaHeader.h"

namespace {

class AvisosVentana : public ServiciosPrueba {};

TEST_F(AvisosVentana, ElCertificadoSeAnunciaDesdeCatorceDiasAntesYSiempreUnaVezVencido) {
  const TDateTime ahora = CodificarFechaHora(2026, 12, 18, 12, 0, 0);
  const struct {
    double dias;  // expiry minus now
    bool aviso;
  } casos[] = {{-400, true}, {-15, true}, {-10, true}, {0, true}, {14, true}, {14.5, true}, {15, false}, {90, false}};
  for (const auto& c : casos) EXPECT_EQ(CertificadoPorVencer(FechaAISO(ahora + c.dias), ahora), c.aviso) << c.dias;
  EXPECT_FALSE(CertificadoPorVencer("", ahora));
}

TEST_F(AvisosVentana, LaCopiaSeReclamaPasadosTresDias) {
  const TDateTime ahora = CodificarFechaHora(2026, 12, 18, 12, 0, 0);
  EXPECT_TRUE(BackupAtrasado(0, ahora));  // never made
  EXPECT_TRUE(BackupAtrasado(ahora - 3.0 - Segundos(1), ahora));
  EXPECT_FALSE(BackupAtrasado(ahora - 3.0 + Segundos(1), ahora));
}

// A station that never made a backup counts the days from its install (the
// company database's creation): a new one is not told it is days late.
TEST_F(AvisosVentana, SinCopiaSeCuentaDesdeLaInstalacion) {
  const std::string base = ObtenerDirectorioApp() + "instalacion-prueba.db";
  std::filesystem::create_directories(ObtenerDirectorioApp());
  std::ofstream(base) << "x";
  const TDateTime instalada = FechaInstalacion(base);
  if (instalada == 0) GTEST_SKIP() << "el sistema de archivos no da la fecha de creación";
  // faketime moves the clock but not the file system's birth times.
  if (std::getenv("FAKETIME") == nullptr) {
    EXPECT_NEAR(instalada, Now(), Segundos(60));
  }
  EXPECT_EQ(FechaInstalacion(base + ".no-existe"), 0);

  const std::string antes = dmConnection.ArchivoBaseDatos.Get();
  dmConnection.ArchivoBaseDatos = base;
  LocalPOS.NombreUltimoBackup = "";
  EXPECT_DOUBLE_EQ(FechaUltimoBackup(), instalada);
  EXPECT_FALSE(BackupAtrasado(FechaUltimoBackup(), instalada + Segundos(60)));
  EXPECT_TRUE(BackupAtrasado(FechaUltimoBackup(), instalada + 3.5));
  // A backup archive named in the settings but gone: the install again.
  LocalPOS.NombreUltimoBackup = "no-existe.zip";
  EXPECT_DOUBLE_EQ(FechaUltimoBackup(), instalada);
  dmConnection.ArchivoBaseDatos = antes;
  LocalPOS.NombreUltimoBackup = "";
}

TEST_F(AvisosVentana, ElChequeoHorarioEncolaCertificadoYCopiaOLaVersionNueva) {
  auto& a = Servicio<TMainAvisos>();
  QLabel* estado = v_->Header->Estado;
  LocalPOS.safipvto = FechaAISO(ahora_ - 10);
  a.UltimoBackup = [this] { return ahora_ - 3.0 - Segundos(1); };
  a.ComprobarAvisos();
  // Queued: nothing until the main thread serves them, then in order.
  EXPECT_FALSE(estado->isVisibleTo(v_.get()));
  QCoreApplication::processEvents();
  EXPECT_EQ(a.AvisoActual(), TAviso::Backup);
  EXPECT_EQ(estado->text().toStdString(), "Hace mas de 3 días que no se hace copia de seguridad.");
  EXPECT_EQ(estado->toolTip().toStdString(), "Click aquí para hacer copia de seguridad");

  // A newer version takes the backup notice's turn, and waits while another
  // notice is shown.
  EnlacesVentanaPrincipal.HayNuevaVersion = [] { return true; };
  LocalPOS.safipvto = "";
  a.ComprobarAvisos();
  QCoreApplication::processEvents();
  EXPECT_EQ(a.AvisoActual(), TAviso::Backup);
  estado->hide();
  a.ComprobarAvisos();
  QCoreApplication::processEvents();
  EXPECT_EQ(a.AvisoActual(), TAviso::NuevaVersion);
  EXPECT_EQ(estado->text().toStdString(), "Nueva versión disponible para descargar.");
  EXPECT_TRUE(v_->Header->btnActualizaciones->isVisibleTo(v_.get()));

  estado->hide();
  EnlacesVentanaPrincipal.HayNuevaVersion = [] { return false; };
  a.UltimoBackup = [this] { return ahora_; };
  LocalPOS.safipvto = FechaAISO(ahora_ + 20);
  a.ComprobarAvisos();
  QCoreApplication::processEvents();
  EXPECT_FALSE(estado->isVisibleTo(v_.get()));
  LocalPOS.safipvto = FechaAISO(ahora_ + 3);
  a.ComprobarAvisos();
  QCoreApplication::processEvents();
  EXPECT_EQ(estado->text().toStdString(),
            "ATENCIÓN: Su certificado AFIP está por vencer. Renuevelo para seguir facturando.");
  EXPECT_EQ(estado->toolTip().toStdString(), "Configure un nuevo certificado.");
}

// A build without the key that verifies the packages has its updates off
// ("Actualizar" says so): the hourly check then asks no server at all, even
// when the update address would answer a newer version.
TEST_F(AvisosVentana, SinClaveDeActualizacionesElChequeoHorarioNoPreguntaANingunServidor) {
  NubePrueba descargas{true};
  descargas.Responder("GET", "^/descargas/update/update.ini$", 200, "[Kestrova]\nVersion=999.0.0\n", 5);
  LocalPOS.URLActualizaciones = descargas.BaseHost() + "/descargas";
  LocalPOS.CertificadosCAActualizaciones = descargas.CertificadoCA();
  const auto actualizador = ConfigurarActualizador();
  struct Quitar {
    ~Quitar() { EstablecerActualizadorPrincipal(nullptr); }
  } quitar;
  if (actualizador->Activo()) GTEST_SKIP() << "esta compilación trae la clave de las actualizaciones";
  auto& a = Servicio<TMainAvisos>();
  a.UltimoBackup = [this] { return ahora_; };
  LocalPOS.safipvto = "";
  a.ComprobarAvisos();
  QCoreApplication::processEvents();
  EXPECT_TRUE(descargas.Peticiones().empty()) << descargas.Peticiones().dump();
  EXPECT_NE(a.AvisoActual(), TAviso::NuevaVersion);
}

TEST_F(AvisosVentana, ElClicDeLaCopiaPreguntaYSoloUnaCopiaHechaQuitaElAviso) {
  auto& a = Servicio<TMainAvisos>();
  QLabel* estado = v_->Header->Estado;
  int resultado = 2;
  int dialogos = 0;
  EnlacesVentanaPrincipal.MostrarBackup = [&] {
    ++dialogos;
    return resultado;
  };
  a.AvisoBackup();
  const struct {
    int respuesta;  // to the question
    int dialogo;    // the backup dialog's modal result
    int dialogos;   // dialogs opened so far
    bool visible;
  } pasos[] = {{7, 1, 0, true}, {2, 1, 0, true}, {6, 2, 1, true}, {6, 1, 2, false}};
  for (const auto& p : pasos) {
    respuestaTematica_ = p.respuesta;
    resultado = p.dialogo;
    a.AvisoBackupClick();
    EXPECT_EQ(dialogos, p.dialogos);
    EXPECT_EQ(estado->isVisibleTo(v_.get()), p.visible) << p.respuesta << "/" << p.dialogo;
  }
  EXPECT_EQ(cajas_.front(), "Confirmación|¿Hacemos la copia de seguridad ahora?");
}

}  // namespace
