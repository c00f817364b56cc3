// The backup box and the purge after it, the copy of the newest archives to
// an injected removable drive, and the restore dialog over archives made by
// the program and by the test.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <QTest>

#include <chrono>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "core/globales.h"
#include "data/uConexion.h"
#include "data/uRespaldo.h"
#include "dialogs/screens/uBackup.h"
#include "dialogs/uRutinasBackup.h"
#include "support/DialogosPrueba.h"
#include "support/TestUtil.h"
#include "BaseDialogos.h"

namespace fs = std::filesystem;

namespace {

// Runs backup, purge, external copy and restore on real files and a real database in the test's
// folders. SetUp leaves one row, 'antes', in Marca, and reading it after a restore tells which
// data the database holds. Drives come from a global list that tests fill through
// EstablecerUnidadesUSB and TearDown empties. The Mostrar functions block while their dialog is
// open, so the handler that clicks in it must be registered before the call. Notices end up in
// mensajes, in order.
class BackupDialogos : public BaseDialogos {
 protected:
  void SetUp() override {
    BaseDialogos::SetUp();
    carpeta = CarpetaDeBackups();
    fs::create_directories(carpeta);
    Sql("CREATE TABLE Marca (v TEXT); INSERT INTO Marca VALUES ('antes')");
  }
  void TearDown() override {
    EstablecerUnidadesUSB({});
    BaseDialogos::TearDown();
  }
  // An archive file `dias` days old.
  void Archivo(const std::string& nombre, int dias, const std::string& contenido = "x") {
    EscribirArchivo(carpeta + nombre, contenido);
    // Set after the write, which would otherwise reset it. With dias = 40 the file is dated 960
    // hours back, whatever stamp its name carries.
    fs::last_write_time(carpeta + nombre, fs::file_time_type::clock::now() - std::chrono::hours(24) * dias);
  }
  bool Existe(const std::string& nombre) const { return fs::exists(carpeta + nombre); }
  std::string carpeta;
};

TEST_F(BackupDialogos, BoxHaceElArchivoYPurgaSoloLosViejosDeLaCuenta) {
  // The four files separate the purge's two conditions, age and account: 40 days goes and 10 days
  // stays, but only for "empresa".
  Archivo("empresa20250101000000.zip", 40);
  Archivo("empresa20251201000000.zip", 10);
  Archivo("otra20250101000000.zip", 40);
  // Also begins with "empresa", but 15 digits follow instead of 14. A plain prefix match would
  // delete another account's archive.
  Archivo("empresa220250101000000.zip", 40);  // the account "empresa2"
  EXPECT_EQ(MostrarBackup(), mrOk);
  EXPECT_TRUE(mensajes.empty());
  // The checks below use this name, so the test stops here if it is malformed.
  ASSERT_TRUE(std::regex_match(LocalPOS.NombreUltimoBackup, std::regex("empresa[0-9]{14}\\.zip")))
      << LocalPOS.NombreUltimoBackup;
  EXPECT_TRUE(Existe(LocalPOS.NombreUltimoBackup));
  // The name is also written to the configuration file, not just kept in memory.
  EXPECT_NE(LeerArchivo(ObtenerDirectorioApp() + "config.json").find(LocalPOS.NombreUltimoBackup), std::string::npos);
  EXPECT_FALSE(Existe("empresa20250101000000.zip"));
  EXPECT_TRUE(Existe("empresa20251201000000.zip"));
  EXPECT_TRUE(Existe("otra20250101000000.zip"));
  EXPECT_TRUE(Existe("empresa220250101000000.zip"));
}

TEST_F(BackupDialogos, BoxQueFallaNoCambiaElUltimoBackup) {
  LocalPOS.NombreUltimoBackup = "empresa20251201000000.zip";
  fs::remove_all(carpeta);
  // A plain file takes the folder's name, so the archive cannot be created. Unlike removed
  // permissions, this also stops a process running as root.
  EscribirArchivo(ObtenerDirectorioApp() + "backup", "no es una carpeta");
  EXPECT_EQ(MostrarBackup(), mrCancel);
  EXPECT_EQ(mensajes, std::vector<std::string>{"Error Guardando el backup."});
  // The earlier name survives, so the settings never point to an archive that was not made.
  EXPECT_EQ(LocalPOS.NombreUltimoBackup, "empresa20251201000000.zip");
}

TEST_F(BackupDialogos, LaPurgaNuncaBorraElMasNuevo) {
  Archivo("empresa20250101000000.zip", 50);
  Archivo("empresa20250201000000.zip", 40);
  // Both files are past 30 days, yet only the 50-day one is deleted and counted. The second call
  // returns 0 because the remaining file, though 40 days old, is the newest.
  EXPECT_EQ(DeleteOldBackups(carpeta, 30, "empresa"), 1);
  EXPECT_TRUE(Existe("empresa20250201000000.zip"));
  EXPECT_EQ(DeleteOldBackups(carpeta, 30, "empresa"), 0);
}

TEST_F(BackupDialogos, CopiaExternaDeLosCuatroMasNuevos) {
  // File 1 is 9 days old and file 6 is 4 days old, so stamps and dates agree on the order and the
  // newest four are 3 to 6.
  for (int i = 1; i <= 6; ++i) Archivo("empresa2025010" + std::to_string(i) + "000000.zip", 10 - i);
  // Newer than all the others: it would take one of the four places if the account were ignored.
  Archivo("otra20250109000000.zip", 1);
  const std::string unidad = CarpetaDePrueba() + "/PENDRIVE";
  fs::create_directories(unidad);
  EstablecerUnidadesUSB({unidad});
  // The path comes back with a closing slash, which the destination built below counts on.
  EXPECT_EQ(PrimeraUnidadUSB(), unidad + "/");
  AlAbrirseDialogoDe<TfrmBackupExterno>([](TfrmBackupExterno& f) {
    EXPECT_EQ(f.lbUnidades->count(), 1);
    EXPECT_TRUE(f.btnCopiar->isEnabled());
    QTest::mouseClick(f.btnCopiar, Qt::LeftButton);
  });
  EXPECT_EQ(MostrarBackupExterno(), mrOk);
  const std::string destino = unidad + "/backup/";
  EXPECT_EQ(mensajes, std::vector<std::string>{"Se han copiado 4 archivo(s) correctamente a la carpeta \"" + destino +
                                               "\"."});
  for (int i = 1; i <= 6; ++i)
    EXPECT_EQ(fs::exists(destino + "empresa2025010" + std::to_string(i) + "000000.zip"), i >= 3) << i;
  EXPECT_FALSE(fs::exists(destino + "otra20250109000000.zip"));
  // The copy keeps the date of the original instead of the time of copying.
  EXPECT_EQ(fs::last_write_time(destino + "empresa20250106000000.zip"),
            fs::last_write_time(carpeta + "empresa20250106000000.zip"));
}

TEST_F(BackupDialogos, CopiaExternaSinUnidadNiArchivos) {
  // A listed drive whose folder does not exist counts as not connected.
  EstablecerUnidadesUSB({CarpetaDePrueba() + "/no-conectada"});
  EXPECT_EQ(PrimeraUnidadUSB(), "");
  // Both archives and drive are missing here, but only the archives are reported: they are checked
  // first. The second call, with an archive present, gets as far as the drive.
  EXPECT_EQ(MostrarBackupExterno(), mrCancel);
  Archivo("empresa20250101000000.zip", 1);
  EXPECT_EQ(MostrarBackupExterno(), mrCancel);
  EXPECT_EQ(mensajes, (std::vector<std::string>{
                          "No se encontraron archivos de backup. Haga un backup con el botón \"Ahora\" y vuelva a "
                          "intentarlo.",
                          "No se encontraron unidades USB conectadas para hacer el backup externo."}));
}

TEST_F(BackupDialogos, RecuperarElMasNuevoOElegido) {
  ASSERT_TRUE(HacerBackup());
  const std::string bueno = carpeta + LocalPOS.NombreUltimoBackup;
  Archivo("empresa20000101000000.zip", 1);  // older stamp, listed last
  Archivo("otra20990101000000.zip", 1);
  // An archive that would write outside the data folder.
  {
    int error = 0;
    zip_t* z = zip_open((carpeta + "empresa20990101000000.zip").c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(z, nullptr);
    static const char kDatos[] = "fuera";
    // The zero leaves the buffer with the caller. libzip reads it only in zip_close, so it must
    // stay valid until then, and the - 1 drops the terminating null.
    zip_source_t* s = zip_source_buffer(z, kDatos, sizeof kDatos - 1, 0);
    ASSERT_GE(zip_file_add(z, "../x", s, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(z), 0);
  }
  // Changed after the backup, so only a restore can bring 'antes' back.
  Sql("UPDATE Marca SET v = 'despues'");
  AlAbrirseDialogoDe<TfrmRecuperarBackup>([&](TfrmRecuperarBackup& f) {
    EXPECT_EQ(f.lblRealm->text().toStdString(), "Recuperar desde backup para empresa: empresa");
    // Four archives are in the folder besides none of another kind, and the one of "otra" is left
    // out.
    ASSERT_EQ(f.lbArchivos->count(), 3);
    // Ordered by the stamp in the name, with 2099 first and 2000 last.
    EXPECT_EQ(f.Archivos[0], carpeta + "empresa20990101000000.zip");
    EXPECT_EQ(f.Archivos[1], bueno);
    EXPECT_TRUE(f.btnRecuperar->isEnabled());
    f.lbArchivos->clearSelection();
    EXPECT_FALSE(f.btnRecuperar->isEnabled());
    // The newest holds "../x": refused, the dialog stays.
    f.lbArchivos->setCurrentRow(0);
    QTest::mouseClick(f.btnRecuperar, Qt::LeftButton);
    EXPECT_TRUE(f.isVisible());
    f.lbArchivos->setCurrentRow(1);
    QTest::mouseClick(f.btnRecuperar, Qt::LeftButton);
  });
  EXPECT_EQ(MostrarRecuperarBackup("empresa"), mrOk);
  // Each attempt leaves two messages, the second being its outcome: index 1 is the refusal and
  // index 3 the success. The size is asserted because both are indexed below.
  ASSERT_EQ(mensajes.size(), 4u);
  EXPECT_EQ(mensajes[1], "No se pudo recuperar desde backup.");
  EXPECT_EQ(mensajes[3], "Se ha recuperado correctamente el backup de \"empresa\" desde \"" + bueno + "\".");
  EXPECT_FALSE(fs::exists(ObtenerDirectorioApp() + "../x"));
  // The folder ends in a slash, so the first parent_path() removes only that and the second one
  // goes up a level.
  EXPECT_FALSE(fs::exists(fs::path(ObtenerDirectorioApp()).parent_path().parent_path() / "x"));
  EXPECT_EQ(Valor("SELECT v FROM Marca"), "antes");
}

// A restore killed at any moment (a crash, a power cut) leaves a database
// that opens with its key and holds either the old rows or the archive's.
TEST_F(BackupDialogos, UnHijoMatadoAMitadDeRecuperarDejaUnaBaseQueAbre) {
  ASSERT_TRUE(HacerBackup());
  const std::string archivo = carpeta + LocalPOS.NombreUltimoBackup;
  // Done before the fork, since an SQLite connection must not be carried into a child process.
  LiberarConexionGlobal();
  // Milliseconds before the kill, spread so that it lands at different points of a restore.
  for (int demora : {0, 2, 5, 10, 20, 40, 80}) {
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      // Repeats without end, so the kill finds a restore under way even after 80 ms, and the child
      // never returns into the test runner.
      for (;;) RestaurarBackup(archivo);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(demora));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Read once the child has been reaped, so nothing else is writing. quick_check answers "ok"
    // when the structure is sound.
    EXPECT_EQ(Valor("PRAGMA quick_check"), "ok") << demora << " ms";
    // The old rows and the archive hold the same value, so either outcome passes and a lost or
    // empty table does not.
    EXPECT_EQ(Valor("SELECT v FROM Marca"), "antes") << demora << " ms";
  }
}

TEST_F(BackupDialogos, RecuperarSinArchivosOfreceSoloElDiscoLocal) {
  EstablecerUnidadesUSB({CarpetaDePrueba() + "/no-conectada"});
  // Shown without blocking, so the test can inspect it directly and needs no handler.
  TfrmRecuperarBackup f("empresa");
  f.show();
  ASSERT_EQ(f.lbUnidades->count(), 1);
  // Each entry is a label, an equals sign and the folder.
  EXPECT_EQ(f.Unidades[0], "Kestrova=" + ObtenerDirectorioApp());
  EXPECT_EQ(f.lbArchivos->count(), 0);
  EXPECT_FALSE(f.btnRecuperar->isEnabled());
}

}  // namespace
