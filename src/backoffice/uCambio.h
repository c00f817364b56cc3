#pragma once
// The exchange ticket's barcode: which voucher it was printed for.
//
// A code that starts with "0" has at least 12 digits: the type digit at
// position 2, the point of sale at 3 to 6 and the number from 7 to the end;
// any other code has exactly 13: the type at 1, the point of sale at 2 to 5,
// the number at 6 to 13. Type digits: 0 NCP, 1 FCA, 2 FCB, 3 FCC, 4 FCM,
// 5 NCA, 6 NCB, 7 NCC, 8 NCM, 9 PSP.
#include <string>

#include "backoffice/uVerVentas.h"

// The voucher of the code, or the refusal in `error` ("El código debe tener
// 12 dígitos o más." / "El código debe tener 13 dígitos.").
TVentaBuscada LeerCodigoCambio(const std::string& codigo, std::string& error);
