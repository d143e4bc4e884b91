// The boolean command tests measure areas with the geometry tests' strip
// measure; it is compiled into this program from its one source.
#include "geometry/support/IconAreaCheck.cpp"
