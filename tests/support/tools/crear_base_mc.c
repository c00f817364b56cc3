/*
 * crear_base_mc: writes an encrypted SQLite database the way an independent
 * program would, configuring the cipher through the library's C API instead
 * of SQL statements, so the tests can prove that our connections open files
 * they did not write themselves.
 *
 *   crear_base_mc <archivo> <clave> <texto>
 *
 * Cipher AES-128-CBC without the legacy page layout, keyed with <clave>;
 * table Datos(id INTEGER PRIMARY KEY, texto TEXT) holding the row (1, <texto>).
 * Exit status 0 on success; otherwise the reason goes to standard error.
 */
#include <sqlite3.h>
#include <stdio.h>
#include <string.h>

static int fallar(sqlite3* db, const char* paso) {
  fprintf(stderr, "crear_base_mc: %s: %s\n", paso, db ? sqlite3_errmsg(db) : "sin conexión");
  sqlite3_close(db);
  return 1;
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "uso: crear_base_mc <archivo> <clave> <texto>\n");
    return 2;
  }
  sqlite3* db = NULL;
  if (sqlite3_open_v2(argv[1], &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, NULL) != SQLITE_OK)
    return fallar(db, "abrir");

  const int cifrado = sqlite3mc_cipher_index("aes128cbc");
  if (cifrado <= 0) return fallar(db, "cifrado aes128cbc desconocido");
  if (sqlite3mc_config(db, "cipher", cifrado) != cifrado) return fallar(db, "elegir cifrado");
  if (sqlite3mc_config_cipher(db, "aes128cbc", "legacy", 0) != 0) return fallar(db, "legacy");
  if (sqlite3_key_v2(db, "main", argv[2], (int)strlen(argv[2])) != SQLITE_OK) return fallar(db, "clave");

  sqlite3_stmt* st = NULL;
  if (sqlite3_exec(db, "CREATE TABLE Datos(id INTEGER PRIMARY KEY, texto TEXT);", NULL, NULL, NULL) != SQLITE_OK)
    return fallar(db, "crear tabla");
  if (sqlite3_prepare_v2(db, "INSERT INTO Datos(id, texto) VALUES (1, ?1);", -1, &st, NULL) != SQLITE_OK)
    return fallar(db, "preparar");
  sqlite3_bind_text(st, 1, argv[3], -1, SQLITE_TRANSIENT);
  const int rc = sqlite3_step(st);
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fallar(db, "insertar");
  if (sqlite3_close(db) != SQLITE_OK) return fallar(db, "cerrar");
  return 0;
}
