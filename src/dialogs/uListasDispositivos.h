#pragma once
// The companion devices of the local REST server as the approval dialog
// lists them: waiting devices (pending_devices), approved and rejected ones
// (whitelist by status); approving or rejecting a waiting device and
// removing a known one. Every write and delete binds the MAC address.
#include <cstdint>
#include <string>
#include <vector>

// One list entry; the three lists use it alike.
struct TWhitelist {
  std::string macAddress;
  std::string device_name;
  int64_t date_added = 0;
  int64_t last_seen = 0;
  std::string app_type;
  std::string app_version;
  std::string status;  // "authorized", "rejected", "pending"
  int64_t rejected_at = 0;
};

struct TListasDispositivos {
  std::vector<TWhitelist> Pendientes;
  std::vector<TWhitelist> Asociados;
  std::vector<TWhitelist> Rechazados;
};

// Both tables read whole: whitelist rows by status ("authorized",
// "rejected"; any other status is not listed), every pending_devices row with
// status "pending", its name being the device's name or, when that is empty,
// maker + " " + model, and its first contact as date_added.
TListasDispositivos CargarListas();

// Milliseconds since 1970-01-01 UTC, now.
int64_t AhoraMilisegundosUnix();

// Approval of a waiting device: its whitelist row inserted or updated by MAC
// (added and seen now; "authorized" without a rejection time, or "rejected"
// with it), then its pending row removed. False when the write failed (the
// pending row then stays).
bool ResolverDispositivo(const TWhitelist& pendiente, bool autorizar);

// "Delete From whitelist/pending_devices where macAddress=?" with the MAC
// bound. False on failure (logged).
bool EliminarDeWhitelist(const std::string& mac);
bool EliminarDePendientes(const std::string& mac);
// What the delete button removes: a waiting device from both tables, an
// approved or rejected one from whitelist only.
void EliminarDispositivo(const TWhitelist& entrada);
