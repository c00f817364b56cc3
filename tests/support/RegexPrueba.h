#pragma once
// <regex> for the tests. GCC 12 at -O1 (the sanitizer builds) warns that the
// library's own regex automaton may copy a std::function before setting it
// (-Wmaybe-uninitialized inside <bits/regex_automaton.h>, a false positive
// of the library, not of the test). The warning is turned off for the
// library's lines only; include this header before anything else that
// brings in <regex>.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
