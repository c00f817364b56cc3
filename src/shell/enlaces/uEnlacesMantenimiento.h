#pragma once
// The maintenance dialogs installed in their hooks, called once by
// InstalarEnlaces (uEnlacesArranque.h) after the menu's screens: the change
// list at the first show and from its command, the Wi-Fi dialog, the data
// deletion and re-sync dialogs (opened by name, "TfrmBorrarDatos" and
// "TfrmSincronismo", as the system panel's tools page does), the kiosk exit
// countdown and the login's wipe box.
void InstalarEnlacesMantenimiento();
