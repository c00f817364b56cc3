// Returns the constant 0 and reads or changes no state.
int Tema() { return 0; }
