#pragma once
// Glue to the SQLite3 Multiple Ciphers library compiled into the program.
#include <string>

struct sqlite3;

// Registers on the connection the SQL function "wxsqlite3_config" (one to
// three arguments) as an alias of the library's "sqlite3mc_config", so that
// cipher statements written for the older name do what they say. Throws
// Exception when the function cannot be registered.
void RegistrarAliasCifrado(sqlite3* db);

// Version texts of the linked library ("3.53.2", "SQLite3 Multiple Ciphers 2.3.5").
std::string VersionSQLite();
std::string VersionCifrado();
