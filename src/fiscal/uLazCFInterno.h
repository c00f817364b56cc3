#pragma once
// Shared by the source files of TLazCF: the control bytes of the frames and
// the small helpers every operation uses.
#include <cstdint>
#include <string>

namespace lazcf {

inline constexpr char SOH = 0x01, STX = 0x02, ETX = 0x03, EOT = 0x04, ENQ = 0x05, ACK = 0x06, TAB = 0x09, LF = 0x0A,
                      CR = 0x0D, DC2 = 0x12, NAK = 0x15, SYN = 0x16, ESC = 0x1B, FS = 0x1C;

// Two bytes as one text ("\x08\x30").
inline std::string B(char a, char b) { return std::string{a, b}; }
inline std::string B(char a) { return std::string(1, a); }

// A command as it reads in a message: the text itself when printable, else
// its bytes in hexadecimal.
std::string NombreComando(const std::string& comando);

// The text as an integer; `porDefecto` when it is not one.
int32_t EnteroODefecto(const std::string& texto, int32_t porDefecto);

}  // namespace lazcf
