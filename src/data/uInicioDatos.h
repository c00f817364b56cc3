#pragma once
// Start-up of the data layer: what the lower layers need from it, set once
// before any thread runs.

// Creates the data module (reads the database key from the installation's
// secrets), gives the settings file its protection of secret keys
// (EncriptarTexto / DesencriptarTexto) and gives the telemetry row its
// writer (a bound INSERT through EjecutarQuery), and the row writers their
// cloud insert/update (InstalarClienteApi). Throws when the secrets
// cannot be read.
void InicializarCapaDatos();

// The telemetry writer alone (tests install it on their own database).
void InstalarEscritorRegistro();
