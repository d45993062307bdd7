/*
 * Passes the command line to SartconvMain and returns its result as exit status.
 */
#include "converter/sartconv.h"

int main(int argc, char** argv) { return SartconvMain(argc, argv); }
