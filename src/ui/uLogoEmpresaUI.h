#pragma once
// The shared company-logo image of the screens: empty at start, replaced
// when the company data brings a logo, shown by the main window and the A4
// reports. Any thread may replace or read it.
#include <QImage>
#include <string>

// A copy of the logo (a null image while there is none).
QImage LogoEmpresa();
// Reads the image file into the shared logo; a file that is no image leaves
// the logo as it was and is logged.
void CargarLogoEmpresaUI(const std::string& archivo);
// Back to no logo (at program end).
void LiberarLogoEmpresa();
