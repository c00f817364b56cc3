#pragma once
// Single-instance guard: keeps a second copy of the program from working on
// the same company account on this computer unnoticed.
//
// Each account has one lock file in the application data folder, named after
// the account with the extension ".lck". Its first line is the account, "|"
// and the process id of the copy that holds it (for acme and 4711:
// "acme|4711"). The guard decides nothing by itself: the login asks it and
// puts the question to the user.
#include <string>

class TUnicaInstancia {
 public:
  // The account that names the lock file; empty means that this copy holds
  // no lock and that LiberarBloqueo does nothing. Set by the login.
  std::string Nombre;

  // True when another live copy of this program holds the account's lock.
  // When the lock is missing, stale (its process ended, or the process id now
  // belongs to another program) or already ours, this copy's lock is written
  // and the answer is False. A lock of another account, an unusable process
  // id or an older lock file without "|" that does not start with the account
  // also answer False and are left alone; an older lock file that starts with
  // the account answers True.
  // Taking the lock is atomic: of several copies started at the same moment
  // exactly one gets False. Raises on a read or write error, on a lock file
  // without any line and on an account name that cannot name a file.
  bool HayOtraInstancia();

  // Deletes the account's lock file, whoever holds it. False when Nombre is
  // empty or the file could not be deleted; never raises.
  bool LiberarBloqueo();

  // Full path of the account's lock file.
  std::string ArchivoBloqueo() const;
};
