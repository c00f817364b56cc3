#pragma once
// The scale screens the main window and the settings form open: the menu's
// "Balanza" (TfrmBalanzaUI over the window's product table and its
// quick-access family filter) and the scale assistant (TfrmWizBalanzas, from
// actBalanzas, actAsistenteDeBalanzas and the settings form's button).
struct TEnlacesBalanzaUI;
class TfrmMain;

// The weighing screen's view of the main window (none: no products).
TEnlacesBalanzaUI EnlacesBalanzaDeVentana(TfrmMain* ventana);

// Adds "TfrmBalanzaUI" and "TfrmWizBalanzas" to the form map
// (AgregarFormulario, shell/enlaces/uEnlacesMenu.h) and installs
// EnlacesConfiguracion.AsistenteBalanzas.
void InstalarEnlacesBalanzas();
