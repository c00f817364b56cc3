#pragma once
// The window's "Nuevo Cliente (F3)" and the login's restore from backup, as
// the composition root installs them.
#include <string>

class TfrmMain;

// Binds the window's action "actMainNuevoCliente" (made by the menu): the
// customer editor on the window's customers table (EnlacesVenta.NuevoCliente),
// then the customer current in that table becomes the sale's and the product
// entry takes the focus.
void ConectarNuevoCliente(TfrmMain& ventana);

// True when `clave` is the password of the user "admin" of `cuenta`: the
// cloud login decides when it answers; only when it cannot be reached the
// account's local operators (an active admin whose password digest matches).
bool AdministradorVerificado(const std::string& cuenta, const std::string& clave);

// The login's restore (EnlacesShell.RecuperarBackup) for the current
// account: asks the account admin's password and, only when it is right,
// opens TfrmRecuperarBackup.
void RecuperarBackupComoAdministrador();
